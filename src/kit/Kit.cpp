/*
 * Fills a kit's pads from one constant table and turns a pad and zone into a slot number among the
 * sounds. The two meet in FirstSound, which the default fill sets and SoundSlot reads.
 */
#include "kit/Kit.h"

#include <stdexcept>
#include <string>

namespace zb6 {

const TOneBasedArray<TDefaultPad, PadCount>& DefaultPadTable() {
  static const TOneBasedArray<TDefaultPad, PadCount> table = [] {
    TOneBasedArray<TDefaultPad, PadCount> rows;
    const TDefaultPad values[PadCount] = {
        {"kick1", 35, 0},    {"kick2", 36, 0},  {"snare1", 38, 0},  {"snare2", 40, 0},
        {"rim shot", 37, 0}, {"clap", 39, 0},   {"closeHH", 42, 1}, {"pedalHH", 44, 1},
        {"openHH", 46, 1},   {"tom hi", 50, 0}, {"tom m1", 48, 0},  {"tom m2", 47, 0},
        {"tom lo", 45, 0},   {"tom st", 43, 0}, {"crash1", 49, 0},  {"crash2", 57, 0},
        {"ride", 51, 0},     {"cup", 53, 0},
    };
    // The literal rows count from 0 and the table from 1: pad 1 takes kick1, pad 18 takes cup.
    for (int pad = 1; pad <= PadCount; ++pad) rows[pad] = values[pad - 1];
    return rows;
  }();
  return table;
}

void TKit::DefaultFill() {
  DefaultFillNamesAndKeys();
  DefaultFillGroupsAndZones();
}

void TKit::DefaultFillNamesAndKeys() {
  for (int pad = 1; pad <= PadCount; ++pad) {
    Pads[pad].Name = std::string(DefaultPadTable()[pad].Name);
    Pads[pad].RootKey = DefaultPadTable()[pad].RootKey;
  }
}

void TKit::DefaultFillGroupsAndZones() {
  for (int pad = 1; pad <= PadCount; ++pad) {
    Pads[pad].Group = DefaultPadTable()[pad].Group;
    Pads[pad].Zones = 1;
    // Reserves a full block per pad although one zone is in use: pad 2 starts at ZonesPerPad + 1.
    Pads[pad].FirstSound = ZonesPerPad * (pad - 1) + 1;
  }
  CurrentPad = 1;
}

void TKit::EmptyFileNames() {
  for (TSound& sound : Sounds) {
    sound.FileName.clear();
    sound.Path.clear();
    sound.LevelDb = 0;
  }
}

// The limit is ZonesPerPad, not the pad's own Zones, so unused zones also get a slot; zone 1 gives
// FirstSound itself.
int TKit::SoundSlot(int pad, int zone) const {
  if (zone < 1 || zone > ZonesPerPad)
    throw std::out_of_range("zone " + std::to_string(zone) + " outside 1.." +
                            std::to_string(ZonesPerPad));
  return Pads[pad].FirstSound + zone - 1;
}

}  // namespace zb6
