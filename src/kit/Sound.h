#pragma once

#include <cstdint>
#include <string>

namespace zb6 {

// One sound slot: the sample of one zone of one pad.
struct TSound {
  // Without directory; empty means the zone has no sample.
  std::string FileName;
  // Pad and zone selected at the last transfer into this slot. Nothing reads them and the kit
  // file does not hold them; a reset keeps them.
  std::int32_t Pad = 0;
  std::int32_t Zone = 0;

  friend bool operator==(const TSound&, const TSound&) = default;
};

}  // namespace zb6
