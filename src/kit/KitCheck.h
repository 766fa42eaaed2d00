#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Kit.h"
#include "kit/SampleFacts.h"

namespace zb6 {

// One thing the whole-kit check found.
struct TKitFinding {
  // 1..18, or 0 for the kit as a whole (the sample directory and copyright texts).
  int Pad = 0;
  // 1..4, or 0 for the whole pad.
  int Zone = 0;
  // A refusing finding is what a save refuses ("Cannot save the kit: " and Text); the others
  // only warn.
  bool Refuses = false;
  // "pad 3, zone 2: the sample sn_soft.wav is missing"
  std::string Text;

  friend bool operator==(const TKitFinding&, const TKitFinding&) = default;
};

// The texts the designed window starts with. The file writes them as typed; the check warns that
// they were never filled in.
inline constexpr std::string_view InitialSampleDirectoryText = "type in directory";
inline constexpr std::string_view InitialCopyrightText = "jorin vasko";

// What the check knows of the file at a path; another unit reads it from the file's header.
using TSampleFactsLookup = std::function<TSampleFacts(const std::string& path)>;

// The check that Kit > Check kit and every save run. Only zones 1..Zones of each pad count; a pad
// none of whose counted zones has a sample is unused and not reported. Findings, pad by pad (the
// kit as a whole first), within a pad the pad itself before its zones:
//   - a pad left out of the kit file: some but not all counted zones hold a sample, or a zone
//     count outside 1..4 (warns);
//   - a used pad whose root key an earlier used pad has too, since MIDI cannot play them apart
//     (warns);
//   - a counted zone whose sample was not found (empty Path) or that the lookup says does not
//     play (warns);
//   - a sample whose rate, channel count or bit depth (with float or integer) differs from the
//     kit's usual format: the one most counted zones with a playing sample share, ties going to
//     the one that comes first in pad and zone order (warns);
//   - a text the kit file cannot hold, with the save's wording: the sample directory and copyright
//     texts, and the pad name and file names of a pad that will be written (refuses); the same
//     for a left-out pad only warns, since the save does not write it.
// A kit with nothing to report gives an empty list. The first refusing finding is the message
// the save gives for the same kit and texts.
std::vector<TKitFinding> CheckKit(const TKit& kit, std::string_view sampleDirectory,
                                  std::string_view copyright, const TSampleFactsLookup& facts);

// What a plain save (the kit file alone, without copies of its samples) adds to the check: where
// the instrument will not find the samples of the file it writes. Warnings of the kit as a
// whole (Pad 0), in this order:
//   - the sample directory or copyright text still the window's initial text;
//   - the samples of the written pads that were found are not all in one folder, or that folder
//     is not one the lookup of an opened kit looks in for `kitFile` (beside it, or the folder the
//     sample directory names), naming them. Without `kitFile` only the first.
std::vector<TKitFinding> CheckSampleLocations(const TKit& kit, std::string_view sampleDirectory,
                                              std::string_view copyright,
                                              const std::string& kitFile);

// The heading a finding is listed under when a save asks about the findings, in this order:
// "Pads left out of the kit file", "Pads that share a key", "Missing samples" (also those that do
// not play), "Mixed formats", "Texts the kit file cannot hold", "Initial texts", "Samples the
// instrument will not find".
std::string_view KitFindingGroup(const TKitFinding& finding);
inline constexpr std::string_view KitFindingGroups[] = {
    "Pads left out of the kit file", "Pads that share a key",  "Missing samples",
    "Mixed formats",                 "Texts the kit file cannot hold", "Initial texts",
    "Samples the instrument will not find"};

// Whether any finding refuses the save.
bool RefusesSave(const std::vector<TKitFinding>& findings);

// The findings as the check's list shows them, one line each: a refusing one as the save states
// it ("Cannot save the kit: pad 3: the pad name contains a comma"), the others as they are.
std::vector<std::string> KitCheckLines(const std::vector<TKitFinding>& findings);

}  // namespace zb6
