#pragma once

#include <cstdint>
#include <string>

namespace zb6 {

// One pad of the kit. Texts are UTF-8 in memory; the writer converts them for the file.
struct TPad {
  std::string Name;
  std::int32_t RootKey = 0;
  // Whatever the zone-count control reports, which may briefly lie outside 1..4 while the user
  // types; the writer skips such a pad.
  std::int32_t Zones = 0;
  std::int32_t Group = 0;
  // Index in Sounds of the zone-1 slot; set by the default fill, never changed afterwards.
  std::int32_t FirstSound = 0;

  friend bool operator==(const TPad&, const TPad&) = default;
};

}  // namespace zb6
