#pragma once
// The kit as the mixer plays it: per pad its key, group and zones, each zone's decoded sample
// and level. Made from the kit on the caller's thread (decoding through the cache), then handed
// to the mixer whole, so a hit on the mixer's thread never waits for a file.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "kit/Kit.h"
#include "player/Sample.h"

namespace zb6 {

class SampleCache;

struct TPlayerZone {
  std::shared_ptr<const TSample> Sample;  // null: the zone has no sample, or it cannot be read
  float Gain = 1.0f;                      // linear
  float Peak = 0.0f;                      // the sample's largest |value|
};

struct TPlayerPad {
  int RootKey = 0;
  int Group = 0;
  int Zones = 0;  // 0: the pad plays nothing
  std::array<TPlayerZone, ZonesPerPad> Zone{};  // zone 1 at [0]
};

struct TPlayerKit {
  std::array<TPlayerPad, PadCount> Pads{};  // pad 1 at [0]
  int VelocitySensitivity = kDefaultVelocitySensitivity;  // percent, see HitGain
};

struct TKitProblem {
  int Pad = 0;
  int Zone = 0;
  std::string Path;
  std::string Reason;
};

// Decodes every zone's sample (TSound::Path) through the cache; each zone plays at its level
// (TSound::LevelDb) and the kit at its velocity sensitivity. A sample that cannot be read leaves
// its zone silent and is listed in `problems`; a pad with a zone count outside 1..4 plays
// nothing.
std::shared_ptr<const TPlayerKit> MakePlayerKit(const TKit& kit, SampleCache& cache,
                                                std::vector<TKitProblem>* problems = nullptr);

}  // namespace zb6
