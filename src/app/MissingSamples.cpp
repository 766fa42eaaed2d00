/*
 * Finds samples whose sound has no path: one scan counts them over all sounds that have a file
 * name, the other lists them for the zones in use on complete pads only.
 */
#include "app/MissingSamples.h"

#include "kit/KitFileText.h"

namespace zb6 {

int MissingSampleCount(const TKit& kit) {
  int missing = 0;
  for (const TSound& sound : kit.Sounds)
    if (!sound.FileName.empty() && sound.Path.empty()) ++missing;
  return missing;
}

std::string MissingSamplesText(int missing) {
  // Nothing missing gives empty text. Otherwise the leading space lets the sentence follow another
  // one, as in " 1 sample is missing; …".
  if (missing == 0) return {};
  return " " + std::to_string(missing) + (missing == 1 ? " sample is" : " samples are") +
         " missing; File > Locate samples\u2026 can look for " + (missing == 1 ? "it." : "them.");
}

std::vector<std::string> MissingSavedSamples(const TKit& kit) {
  std::vector<std::string> lines;
  for (int pad = 1; pad <= PadCount; ++pad) {
    if (!IsCompletePad(kit, pad)) continue;
    for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone) {
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      if (sound.Path.empty())
        lines.push_back("pad " + std::to_string(pad) + ", zone " + std::to_string(zone) + ": " +
                        sound.FileName);
    }
  }
  return lines;
}

}  // namespace zb6
