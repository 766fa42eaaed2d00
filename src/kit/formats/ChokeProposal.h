#pragma once
// Which instruments of an imported kit cut each other off where the source does not say: the
// hi-hats together (a closed hat stops the open one ringing), and an instrument named as
// another's choke ("Splash Choke") with that one. What the source says is kept as it is.

#include <string>
#include <vector>

#include "kit/formats/ImportedKit.h"

namespace zb6 {

// `names[i]` is the name `instruments[i]` is classified by. Hats without a choke set of the
// source's get one set together, and a group index no set of the source prefers; a hat that
// has one brings the others into it. Needs two hats or more.
void ProposeChokeSets(std::vector<TImportedInstrument>& instruments,
                      const std::vector<std::string>& names);

}  // namespace zb6
