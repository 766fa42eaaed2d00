#pragma once

#include <cstdint>
#include <string>

namespace zb6 {

// One sound slot: the sample of one zone of one pad.
struct TSound {
  // Without directory, as the kit file holds it; empty means the zone has no sample.
  std::string FileName;
  // Pad and zone selected at the last transfer into this slot. Nothing reads them and the kit
  // file does not hold them; a reset keeps them.
  std::int32_t Pad = 0;
  std::int32_t Zone = 0;

  // Where the sample is on this machine, a full path: recorded when a file is put into the zone,
  // or found by looking for FileName after a kit is opened. Empty with a FileName: the sample is
  // missing. The kit file does not hold it.
  std::string Path;

  // The level the zone plays its sample at, in dB relative to the sample as recorded (0: as
  // recorded); it belongs to the sample and moves with it. The kit file cannot hold it: the
  // editor remembers it with the kit file (see SampleMemory), and a copy may have it applied.
  double LevelDb = 0;

  friend bool operator==(const TSound&, const TSound&) = default;
};

}  // namespace zb6
