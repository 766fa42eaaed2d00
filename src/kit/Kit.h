#pragma once

#include <cstdint>
#include <string_view>

#include "kit/OneBasedArray.h"
#include "kit/Pad.h"
#include "kit/Sound.h"

namespace zb6 {

inline constexpr int PadCount = 18;
inline constexpr int ZonesPerPad = 4;
inline constexpr int SoundCount = PadCount * ZonesPerPad;
// How much a hit's velocity changes its loudness within its zone, in percent (see HitGain in the
// player): 0 plays every velocity of a zone alike, 100 is the curve SFZ players use by default.
inline constexpr int kMinVelocitySensitivity = 0;
inline constexpr int kMaxVelocitySensitivity = 100;
inline constexpr int kDefaultVelocitySensitivity = 100;

// One row of the default kit: names and General MIDI percussion keys.
struct TDefaultPad {
  std::string_view Name;
  std::int32_t RootKey;
  std::int32_t Group;
};

const TOneBasedArray<TDefaultPad, PadCount>& DefaultPadTable();

// The kit and the selection. The window's handlers and the writer read and assign the fields
// directly; the members below are the kit's own operations. A fresh instance is the kit at program
// load: empty pads, empty slots, CurrentPad 0, CurrentSound 1.
struct TKit {
  TOneBasedArray<TPad, PadCount> Pads;
  TOneBasedArray<TSound, SoundCount> Sounds;
  std::int32_t CurrentPad = 0;
  std::int32_t CurrentSound = 1;
  // A setting of the editor's playing, like the zones' levels: the kit file cannot hold it, so it
  // is remembered with the kit file (see SampleMemory).
  std::int32_t VelocitySensitivity = kDefaultVelocitySensitivity;

  // The whole default fill. It leaves Sounds alone.
  void DefaultFill();
  // Its first piece: names and keys of pads 1..18. The window relabels its pad buttons between
  // the two pieces.
  void DefaultFillNamesAndKeys();
  // Its second piece: groups, zone counts, first slots, and pad 1 selected.
  void DefaultFillGroupsAndZones();

  // Empties the file names (and paths) of all slots, keeping their Pad and Zone.
  void EmptyFileNames();

  // Index in Sounds of zone `zone` (1..4) of pad `pad` (1..18), counted from the pad's FirstSound.
  int SoundSlot(int pad, int zone) const;

  friend bool operator==(const TKit&, const TKit&) = default;
};

}  // namespace zb6
