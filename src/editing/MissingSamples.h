#pragma once
// Zones whose sample is named but was not found on this machine, as the status line and the
// commands that need every sample tell them.

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// Zones with a file name and no known path, in the whole kit.
int MissingSampleCount(const TKit& kit);

// " 3 samples are missing; File > Locate samples… can look for them." (with its leading blank),
// or empty for none.
std::string MissingSamplesText(int missing);

// The zones the kit file holds whose sample is missing, one line each ("pad 3, zone 2:
// sn_soft.wav"), in pad and zone order.
std::vector<std::string> MissingSavedSamples(const TKit& kit);

}  // namespace zb6
