#pragma once

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// An imported kit and the report the window lists beside it.
struct TImportResult {
  TKit Kit;
  // The level the source plays each zone's sample at, relative to the sample as recorded, in
  // dB (-inf: silent), by the kit's sound slot; 0 for slots the import left empty. The kit file
  // cannot hold it: it is the zone's level for the document to keep beside the kit.
  TOneBasedArray<double, SoundCount> ZoneLevelDb{};
  // What became what: one line per pad, and one per choke group.
  std::vector<std::string> Mapped;
  // Everything of the source that the kit does not hold or holds otherwise: instruments beyond
  // 18, layers beyond 4, round robins, missing samples, settings without a counterpart, and per
  // pad what changes its sound (velocity split, level, pan, tuning), names made safe for the kit
  // file, keys shared by several pads.
  std::vector<std::string> NotMapped;
};

}  // namespace zb6
