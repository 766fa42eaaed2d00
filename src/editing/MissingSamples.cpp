/*
 * Reports zones that name a sample file but have no path for it, as a count and its sentence for
 * the whole kit, and as one line per zone for complete pads.
 */
#include "editing/MissingSamples.h"

#include "kit/KitFileText.h"

namespace zb6 {

int MissingSampleCount(const TKit& kit) {
  int missing = 0;
  for (const TSound& sound : kit.Sounds)
    if (!sound.FileName.empty() && sound.Path.empty()) ++missing;
  return missing;
}

std::string MissingSamplesText(int missing) {
  if (missing == 0) return {};
  // Appended rather than "literal" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  std::string text = " ";
  text += std::to_string(missing);
  // For 1 the text reads " 1 sample is missing; ..." and ends in "it."
  text += missing == 1 ? " sample is" : " samples are";
  text += " missing; File > Locate samples\u2026 can look for ";
  text += missing == 1 ? "it." : "them.";
  return text;
}

std::vector<std::string> MissingSavedSamples(const TKit& kit) {
  std::vector<std::string> lines;
  for (int pad = 1; pad <= PadCount; ++pad) {
    // Incomplete pads are skipped, so this list can be shorter than MissingSampleCount, which
    // walks every sound of the kit.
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
