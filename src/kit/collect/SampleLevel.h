#pragma once
// Zone levels applied to copies of the samples, for a kit whose copies go where the level cannot
// follow (the instrument's kit file, another sampler).

#include <string>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// Decodes `source`, multiplies every sample by the level `levelDb` (-inf: silence) in double
// precision and writes the result to `target` as a WAV of the source's depth (8, 16, 24 or 32-bit
// integer, float or double; a lossy or 16-bit codec as 16 bit, other encodings as 24 bit), its
// rate and channels, integers clipped at full scale. Returns the peak after the level in dBFS
// (-inf for silence), whatever the output could hold. Throws std::runtime_error saying what
// failed.
double WriteSampleWithLevel(const std::string& source, const std::string& target, double levelDb);

struct TLevelsApplied {
  // The kit with a copy at its level for every zone the kit file holds with a level and a sample:
  // its Path the copy's, its FileName the copy's name (".wav"), its level 0. Other zones as they
  // were.
  TKit Kit;
  // Zones whose copy peaks above full scale: "pad 2, zone 3 (tom_soft.wav) at +9.5 dB peaks at
  // +3.4 dBFS".
  std::vector<std::string> Clipping;
  int Applied = 0;
};

// The zones with a level other than 0 and a sample, of pads the kit file holds.
int ZonesWithLevels(const TKit& kit);

// Writes the copies into `folder` (one subfolder per zone, so that names never collide).
TLevelsApplied ApplyZoneLevels(const TKit& kit, const std::string& folder);

}  // namespace zb6
