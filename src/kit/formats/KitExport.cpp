/*
 * Turns the complete pads of a kit into plain records for the writers of other samplers, and
 * collects in `report` what they will miss. Sample paths come from the caller's locator and are
 * then made relative to the export folder, so the records depend on where the file will be
 * written.
 */
#include "kit/formats/KitExport.h"

#include <filesystem>

#include "kit/KitFileText.h"
#include "kit/VelocityZones.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

std::string Reference(const std::string& located, const std::string& folder) {
  // Works on the text alone: with `folder` /kits/out, /kits/snd/a.wav becomes ../snd/a.wav.
  // Different drives have no relative form, which gives an empty path.
  const fs::path sample = fs::path(located).lexically_normal();
  const fs::path relative = sample.lexically_relative(folder);
  return (relative.empty() ? sample : relative).generic_string();
}

}  // namespace

std::string RecordedSamplePath(const TSound& sound) {
  return sound.Path;
}

std::vector<TExportedPad> PadsForExport(const TKit& kit, const std::string& folder,
                                        const TSampleLocator& locate,
                                        std::vector<std::string>& report) {
  std::vector<TExportedPad> pads;
  for (int pad = 1; pad <= PadCount; ++pad) {
    const TPad& record = kit.Pads[pad];
    const std::string label = "pad " + std::to_string(pad) + " \"" + record.Name + "\"";
    if (!IsCompletePad(kit, pad)) {
      // A wholly empty pad is skipped without a word. The search covers ZonesPerPad slots, not
      // just record.Zones, so a sample beyond the zones in use still gets the pad reported.
      bool holdsAny = false;
      for (int zone = 1; zone <= ZonesPerPad; ++zone)
        holdsAny = holdsAny || !kit.Sounds[kit.SoundSlot(pad, zone)].FileName.empty();
      if (holdsAny)
        report.push_back(label + " left out: not every one of its " + std::to_string(record.Zones) +
                         " zones holds a sample");
      continue;
    }
    TExportedPad& exported = pads.emplace_back();
    exported.Pad = pad;
    exported.Name = record.Name;
    exported.Key = record.RootKey;
    exported.Group = record.Group;
    // Zones count from 1 here, and both arrays are indexed by that number.
    const TVelocityZones velocities = VelocityZonesFor(record.Zones);
    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      const std::string located = locate(sound);
      if (located.empty())
        report.push_back(label + ", zone " + std::to_string(zone) + ": " + sound.FileName +
                         " was not found on this machine; written by its bare name");
      exported.Zones.push_back({velocities.ZoneLow[zone], velocities.ZoneHigh[zone],
                                located.empty() ? sound.FileName : Reference(located, folder),
                                sound.LevelDb});
    }
  }
  return pads;
}

}  // namespace zb6
