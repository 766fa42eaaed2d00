/*
 * Copies one pad's record and its four zones out of a kit and back, so a pad can be taken or
 * restored whole.
 */
#include "document/PadState.h"

namespace zb6 {

TPadState PadStateOf(const TKit& kit, int pad) {
  TPadState state{kit.Pads[pad], {}};
  for (int zone = 1; zone <= ZonesPerPad; ++zone)
    state.Zone(zone) = kit.Sounds[kit.SoundSlot(pad, zone)];
  return state;
}

void SetPadState(TKit& kit, int pad, const TPadState& state) {
  kit.Pads[pad] = state.Pad;
  for (int zone = 1; zone <= ZonesPerPad; ++zone)
    kit.Sounds[kit.SoundSlot(pad, zone)] = state.Zone(zone);
}

}  // namespace zb6
