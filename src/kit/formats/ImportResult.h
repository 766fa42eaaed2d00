#pragma once

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// An imported kit and the report the window lists beside it.
struct TImportResult {
  TKit Kit;
  // What became what: one line per pad, and one per choke group.
  std::vector<std::string> Mapped;
  // Everything of the source that the kit does not hold: instruments beyond 18, layers beyond 4,
  // round robins, missing samples, settings without a counterpart.
  std::vector<std::string> NotMapped;
};

}  // namespace zb6
