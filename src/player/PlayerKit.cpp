/*
 * Turns a kit as edited into the form the mixer plays: pads, zones and sounds counted from 1 land
 * in arrays counted from 0, decibels become linear gain, and file paths become decoded samples. A
 * zone without a sample is reported and the loop goes on, so one bad file does not silence the
 * rest.
 */
#include "player/PlayerKit.h"

#include <algorithm>
#include <cmath>

#include "player/SampleCache.h"

namespace zb6 {

std::shared_ptr<const TPlayerKit> MakePlayerKit(const TKit& kit, SampleCache& cache,
                                                std::vector<TKitProblem>* problems) {
  auto player = std::make_shared<TPlayerKit>();
  player->VelocitySensitivity = kit.VelocitySensitivity;
  for (int pad = 1; pad <= PadCount; ++pad) {
    const TPad& source = kit.Pads[pad];
    TPlayerPad& target = player->Pads[static_cast<std::size_t>(pad - 1)];
    target.RootKey = source.RootKey;
    target.Group = source.Group;
    // Leaves Zones at 0, while the key and group copied above stay.
    if (source.Zones < 1 || source.Zones > ZonesPerPad) continue;
    target.Zones = source.Zones;
    for (int zone = 1; zone <= source.Zones; ++zone) {
      const int slot = kit.SoundSlot(pad, zone);
      if (slot < 1 || slot > SoundCount) continue;
      const TSound& sound = kit.Sounds[slot];
      // Neither name nor path means an empty slot, which is no problem to report.
      if (sound.FileName.empty() && sound.Path.empty()) continue;
      TPlayerZone& out = target.Zone[static_cast<std::size_t>(zone - 1)];
      // 0 dB gives 1.0, and -6 dB gives about 0.501.
      out.Gain = static_cast<float>(std::pow(10.0, sound.LevelDb / 20.0));
      std::string error;
      if (sound.Path.empty())
        error = "the sample was not found";
      else
        out.Sample = cache.Get(sound.Path, error);
      if (out.Sample)
        for (const float value : out.Sample->Frames) out.Peak = std::max(out.Peak, std::fabs(value));
      if (!out.Sample && problems != nullptr)
        problems->push_back({pad, zone, sound.Path.empty() ? sound.FileName : sound.Path, error});
    }
  }
  return player;
}

}  // namespace zb6
