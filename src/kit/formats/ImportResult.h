#pragma once

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// An imported kit and the report the window lists beside it.
struct TImportResult {
  // Each zone's LevelDb is the level the source plays its sample at (-inf: silent).
  TKit Kit;
  // What became what: one line per pad, and one per choke group.
  std::vector<std::string> Mapped;
  // Everything of the source that the kit does not hold or holds otherwise: instruments beyond
  // 18, layers beyond 4, round robins, missing samples, settings without a counterpart, and per
  // pad what changes its sound (velocity split, level, pan, tuning), names made safe for the kit
  // file, keys shared by several pads.
  std::vector<std::string> NotMapped;
};

}  // namespace zb6
