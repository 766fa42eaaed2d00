#pragma once
// The list "Order by loudness" shows before anything changes: for each pad, its zones as the
// proposal would leave them with the measured values, or why the pad stays as it is. No toolkit.

#include <string>
#include <vector>

#include "analysis/KitLoudnessOrder.h"
#include "kit/Kit.h"

namespace zb6 {

struct TLoudnessOrderList {
  // A heading line per pad ("pad 3 snare1: new order"), then one indented line per zone.
  std::vector<std::string> Lines;
  // Pads the proposal reorders; pads already in order; pads that cannot be ordered.
  int ToReorder = 0;
  int InOrder = 0;
  int Unorderable = 0;
};

TLoudnessOrderList LoudnessOrderList(const TKit& kit,
                                     const std::vector<TPadLoudnessProposal>& proposals);

}  // namespace zb6
