#pragma once

#include <array>

#include "kit/Kit.h"

namespace zb6 {

// Everything the kit holds for one pad: its record and its four zones, whatever its zone count.
struct TPadState {
  TPad Pad;
  std::array<TSound, ZonesPerPad> Zones;

  // Zone `zone` (1..4).
  TSound& Zone(int zone) { return Zones.at(static_cast<std::size_t>(zone - 1)); }
  const TSound& Zone(int zone) const { return Zones.at(static_cast<std::size_t>(zone - 1)); }

  friend bool operator==(const TPadState&, const TPadState&) = default;
};

TPadState PadStateOf(const TKit& kit, int pad);
void SetPadState(TKit& kit, int pad, const TPadState& state);

}  // namespace zb6
