#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// Hydrogen plays a hit at an amplitude in proportion to its velocity (velocity 64 at -6 dB) and a
// kit cannot say otherwise. Of the kit's velocity curves this one plays velocity 64 at -6 dB too
// ((1 - s) + s/4 = 1/2): what a Hydrogen import takes, and what a Hydrogen export is measured by.
inline constexpr int kHydrogenVelocitySensitivity = 67;

// Where a zone's sample is on this machine, as a full path; empty when it is not known.
using TSampleLocator = std::function<std::string(const TSound&)>;

// The locator that takes the path the zone recorded when its sample was put there.
std::string RecordedSamplePath(const TSound& sound);

struct TExportResult {
  // The file written.
  std::string Path;
  // What the other sampler will not get as the kit has it: pads left out, samples not found,
  // names changed.
  std::vector<std::string> Report;
  // The user cancelled the copy of the samples: nothing was written.
  bool Cancelled = false;
};

// One pad as both writers write it.
struct TExportedZone {
  int Low = 0;
  int High = 0;
  // The sample relative to the exported file's folder, "/" separated; absolute when it has no
  // relative form, the bare file name when the locator does not know the sample.
  std::string Reference;
  // The zone's level (TSound::LevelDb): 0 when the sample plays as it is, as when the level was
  // applied to a copy.
  double LevelDb = 0;
};

struct TExportedPad {
  int Pad = 0;
  std::string Name;
  int Key = 0;
  int Group = 0;
  std::vector<TExportedZone> Zones;  // zone 1, the loudest, first
};

// The pads that are exported: those whose Zones is 1..4 and whose every zone holds a sample, as
// the kit file writer takes them. A pad holding some samples but not all is reported.
std::vector<TExportedPad> PadsForExport(const TKit& kit, const std::string& folder,
                                        const TSampleLocator& locate,
                                        std::vector<std::string>& report);

}  // namespace zb6
