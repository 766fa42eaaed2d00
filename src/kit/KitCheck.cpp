/*
 * Examines a kit in memory and reports what it finds as TKitFinding texts, changing nothing in the
 * kit. CheckKit walks the pads in order, gathers the zones whose samples play, then compares their
 * formats and sorts the findings by pad and zone. CheckSampleLocations separately compares the
 * folders of the samples a save would write with the places an opened kit searches.
 * KitFindingGroup sorts findings under headings by searching their text, so a wording changed in
 * one of the checks must be changed there too.
 */
#include "kit/KitCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>

#include "kit/KitFileFields.h"
#include "kit/KitFileText.h"
#include "kit/SampleSearch.h"

namespace zb6 {

namespace {

// A sample's format as the check compares it.
struct TFormat {
  int SampleRate = 0;
  int Channels = 0;
  // 0 means the file has no bit depth to state; FormatText then says "compressed" and leaves Float
  // out.
  int BitDepth = 0;
  bool Float = false;

  // All four fields count, so 24-bit integer and 24-bit float are two formats even at the same
  // rate and channel count.
  friend bool operator==(const TFormat&, const TFormat&) = default;
};

std::string FormatText(const TFormat& format) {
  std::string text = std::to_string(format.SampleRate) + " Hz, " + ChannelsText(format.Channels);
  if (format.BitDepth == 0)
    text += ", compressed";
  else
    text += ", " + std::to_string(format.BitDepth) + "-bit" + (format.Float ? " float" : "");
  return text;
}

// A counted zone whose sample has a path and usable facts. CheckKit gathers these in pad and zone
// order, which CheckFormats relies on to settle ties.
struct TPlayingZone {
  int Pad = 0;
  int Zone = 0;
  std::string FileName;
  TFormat Format;
};

std::string ZoneWord(int pad, int zone) {
  return "pad " + std::to_string(pad) + ", zone " + std::to_string(zone);
}

// "zone 2", "zones 2 and 3", "zones 1, 2 and 4"
std::string ZoneList(const std::vector<int>& zones) {
  std::string text = zones.size() == 1 ? "zone " : "zones ";
  for (std::size_t i = 0; i < zones.size(); ++i) {
    // The word before the last item is " and ", before the others a comma: zones 1, 2, 4 give "1",
    // then ", 2", then " and 4".
    if (i > 0) text += i + 1 == zones.size() ? " and " : ", ";
    text += std::to_string(zones[i]);
  }
  return text;
}

void CheckFormats(const std::vector<TPlayingZone>& zones, std::vector<TKitFinding>& findings) {
  // Kit order, so that the first format reaching the highest count wins a tie.
  std::vector<std::pair<TFormat, int>> counts;
  for (const TPlayingZone& zone : zones) {
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [&](const auto& entry) { return entry.first == zone.Format; });
    if (found == counts.end())
      counts.emplace_back(zone.Format, 1);
    else
      ++found->second;
  }
  // One format has nothing to differ from. This also returns for an empty list, so max_element
  // below always has an element to point to.
  if (counts.size() < 2) return;
  const TFormat usual =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        // max_element with a strict comparison keeps the first of equal counts. If formats A and B
        // are each used by three zones and A came first, A is the usual one and the three zones of
        // B are reported.
        return a.second < b.second;
      })->first;
  // With only two formats every other sample has the usual one.
  const std::string others = counts.size() == 2 ? "the rest of the kit is " : "most of the kit is ";
  for (const TPlayingZone& zone : zones)
    if (!(zone.Format == usual))
      findings.push_back({zone.Pad, zone.Zone, false,
                          ZoneWord(zone.Pad, zone.Zone) + ": the sample " + zone.FileName + " is " +
                              FormatText(zone.Format) + "; " + others + FormatText(usual)});
}

std::string NameList(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// The folders the written samples are in, each with the samples' names in kit order.
using TSampleFolders = std::vector<std::pair<std::filesystem::path, std::vector<std::string>>>;

void AddTo(TSampleFolders& folders, const std::string& path, const std::string& fileName) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  // Resolving links and dots makes two spellings of one folder compare equal, so they are not
  // reported as two folders. The error code overload keeps a file-system problem from throwing out
  // of the check.
  const fs::path folder = fs::weakly_canonical(fs::path(path).parent_path(), ignored);
  auto at = std::find_if(folders.begin(), folders.end(),
                         [&](const auto& entry) { return entry.first == folder; });
  // insert may move the vector's storage, so its returned iterator replaces the old one. Inserting
  // at the end keeps the folders in kit order.
  if (at == folders.end()) at = folders.insert(at, {folder, {}});
  // A file used by several zones is named once in the message.
  if (std::find(at->second.begin(), at->second.end(), fileName) == at->second.end())
    at->second.push_back(fileName);
}

// Where the instrument, or this editor on another machine, will not find the samples.
void CheckSampleFolders(const TSampleFolders& folders, const std::string& kitFile,
                        std::string_view sampleDirectory, std::vector<TKitFinding>& findings) {
  namespace fs = std::filesystem;
  // Reported even without a kit file name, since no single directory can cover several folders.
  // The return leaves the search below with exactly one folder to look for.
  if (folders.size() > 1) {
    std::string text = "the samples are in " + std::to_string(folders.size()) +
                       " folders, and the kit file names one sample directory: ";
    for (std::size_t i = 0; i < folders.size(); ++i)
      text += (i > 0 ? "; " : "") + NameList(folders[i].second) + " in " +
              folders[i].first.string();
    findings.push_back({0, 0, false, std::move(text)});
    return;
  }
  if (folders.empty() || kitFile.empty()) return;
  for (const std::string& looked : SampleFolders(kitFile, sampleDirectory)) {
    std::error_code ignored;
    // equivalent asks the file system whether both paths are the same folder, so spelling and
    // links do not matter. A folder that does not exist sets the error code and gives false, and
    // the loop tries the next one.
    if (fs::equivalent(looked, folders.front().first, ignored)) return;
  }
  findings.push_back({0, 0, false,
                      "the samples " + NameList(folders.front().second) + " are in " +
                          folders.front().first.string() +
                          ", neither beside the kit file nor in the folder the sample directory "
                          "names"});
}

// The instrument reads WAV and AIFF files, which it knows by their endings; the editor also
// plays what else libsndfile reads (FLAC, Ogg, ...).
bool PlayedByTheInstrument(const std::string& fileName) {
  // Only the part after the last dot counts: "kick.v2.WAV" gives "wav" and passes, while "kick."
  // gives an empty ending and fails.
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ending = fileName.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ending == "wav" || ending == "aif" || ending == "aiff";
}

}  // namespace

std::vector<TKitFinding> CheckKit(const TKit& kit, std::string_view sampleDirectory,
                                  std::string_view copyright, const TSampleFactsLookup& facts) {
  std::vector<TKitFinding> findings;
  for (const auto& [holder, text] :
       {std::pair{SampleDirectoryHolder, sampleDirectory}, std::pair{CopyrightHolder, copyright}})
    if (std::string problem = KitFieldProblem(holder, text); !problem.empty())
      findings.push_back({0, 0, true, std::move(problem)});

  std::vector<TPlayingZone> playing;
  // The first used pad of each root key.
  std::map<int, int> padOfKey;
  for (int pad = 1; pad <= PadCount; ++pad) {
    const TPad& record = kit.Pads[pad];
    const std::string padWord = "pad " + std::to_string(pad);
    if (record.Zones < 1 || record.Zones > ZonesPerPad) {
      // With a zone count outside 1..4 there is no telling which slots count, so all four are
      // looked at; a pad with no file name in them stays silent.
      bool used = false;
      for (int zone = 1; zone <= ZonesPerPad; ++zone)
        used = used || !kit.Sounds[kit.SoundSlot(pad, zone)].FileName.empty();
      if (used)
        findings.push_back({pad, 0, false,
                            padWord + ": left out of the kit file: its zone count " +
                                std::to_string(record.Zones) + " is not 1 to 4"});
      // Nothing more is checked for such a pad, and its root key is not recorded as taken.
      continue;
    }
    std::vector<int> empty;
    for (int zone = 1; zone <= record.Zones; ++zone)
      if (kit.Sounds[kit.SoundSlot(pad, zone)].FileName.empty()) empty.push_back(zone);
    // Leaving before the key test keeps an unused pad from claiming its root key.
    if (static_cast<int>(empty.size()) == record.Zones) continue;  // unused
    // try_emplace leaves an existing entry alone, so later pads are all compared with the first:
    // if pads 2, 5 and 9 use key 38, the findings for 5 and 9 both name pad 2. A pad with only
    // some of its samples claims its key too.
    if (const auto [first, added] = padOfKey.try_emplace(record.RootKey, pad); !added)
      findings.push_back({pad, 0, false,
                          padWord + ": shares root key " + std::to_string(record.RootKey) +
                              " with pad " + std::to_string(first->second) +
                              ": MIDI cannot tell them apart"});
    // Becomes the Refuses flag of the name findings below: a bad text blocks the save only if the
    // pad is going to be written.
    const bool written = empty.empty();
    if (!written)
      findings.push_back({pad, 0, false,
                          padWord + ": left out of the kit file: " + ZoneList(empty) + " of " +
                              std::to_string(record.Zones) +
                              (empty.size() == 1 ? " has" : " have") + " no sample"});
    if (std::string problem = PadNameProblem(pad, record.Name); !problem.empty())
      findings.push_back({pad, 0, written, std::move(problem)});

    for (int zone = 1; zone <= record.Zones; ++zone) {
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      if (sound.FileName.empty()) continue;
      if (std::string problem = SampleFileNameProblem(pad, zone, sound.FileName); !problem.empty())
        findings.push_back({pad, zone, written, std::move(problem)});
      const std::string sample = ZoneWord(pad, zone) + ": the sample " + sound.FileName + " is ";
      // Without a path there is nothing to look up, so facts is not called.
      if (sound.Path.empty()) {
        findings.push_back({pad, zone, false, sample + "missing"});
        continue;
      }
      const TSampleFacts fact = facts(sound.Path);
      if (!fact.Ok()) {
        findings.push_back({pad, zone, false, sample + fact.Problem});
        continue;
      }
      if (!PlayedByTheInstrument(sound.FileName))
        findings.push_back({pad, zone, false,
                            sample + "not a WAV or AIFF file, which the instrument needs; File > "
                                     "Save kit with samples\u2026 converts it to WAV"});
      // A playable file of another type, such as FLAC, gets the warning above and still arrives
      // here, so it counts towards the usual format.
      playing.push_back(
          {pad, zone, sound.FileName, {fact.SampleRate, fact.Channels, fact.BitDepth, fact.Float}});
    }
  }
  CheckFormats(playing, findings);
  // The format findings come last; put them among their pad's findings.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const TKitFinding& a, const TKitFinding& b) {
                     // Pad 0 puts the findings on the whole kit first, and Zone 0 puts a pad's own
                     // before those of its zones. The sort must be stable so that findings with
                     // equal pad and zone keep the order they were added in.
                     return std::tie(a.Pad, a.Zone) < std::tie(b.Pad, b.Zone);
                   });
  return findings;
}

std::vector<TKitFinding> CheckSampleLocations(const TKit& kit, std::string_view sampleDirectory,
                                              std::string_view copyright,
                                              const std::string& kitFile) {
  std::vector<TKitFinding> findings;
  if (sampleDirectory == InitialSampleDirectoryText)
    findings.push_back({0, 0, false,
                        "the sample directory is still the window's initial text \"" +
                            std::string(InitialSampleDirectoryText) + "\""});
  if (copyright == InitialCopyrightText)
    findings.push_back({0, 0, false,
                        "the copyright is still the window's initial text \"" +
                            std::string(InitialCopyrightText) + "\""});
  // The zones the kit file holds: zones 1..Zones of every complete pad.
  TSampleFolders folders;
  for (int pad = 1; pad <= PadCount; ++pad) {
    if (!IsCompletePad(kit, pad)) continue;
    for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone) {
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      // A sample that was not found has no folder to compare; CheckKit reports it as missing.
      if (!sound.Path.empty()) AddTo(folders, sound.Path, sound.FileName);
    }
  }
  CheckSampleFolders(folders, kitFile, sampleDirectory, findings);
  return findings;
}

std::string_view KitFindingGroup(const TKitFinding& finding) {
  // The wordings are this file's own, written above.
  const std::string& text = finding.Text;
  // The order of the tests below matters. A format finding also contains ": the sample ", so it
  // must be recognised before the test for missing samples.
  const auto has = [&](std::string_view part) { return text.find(part) != std::string::npos; };
  if (finding.Pad == 0)
    return has("still the window's initial text") ? KitFindingGroups[5]
           : text.starts_with("the samples ")     ? KitFindingGroups[6]
                                                  : KitFindingGroups[4];
  if (has("; the rest of the kit is ") || has("; most of the kit is ")) return KitFindingGroups[3];
  if (has(": left out of the kit file: ")) return KitFindingGroups[0];
  if (has(": shares root key ")) return KitFindingGroups[1];
  // ": the sample file name " begins the same way but concerns a text the kit file cannot hold, so
  // it is excluded here and falls to the last heading. A playable sample that is not WAV or AIFF
  // is listed under this heading too.
  if (finding.Zone > 0 && has(": the sample ") && !has(": the sample file name "))
    return KitFindingGroups[2];
  return KitFindingGroups[4];
}

// False for an empty list, so a kit without findings can be saved.
bool RefusesSave(const std::vector<TKitFinding>& findings) {
  return std::any_of(findings.begin(), findings.end(),
                     [](const TKitFinding& finding) { return finding.Refuses; });
}

std::vector<std::string> KitCheckLines(const std::vector<TKitFinding>& findings) {
  std::vector<std::string> lines;
  for (const TKitFinding& finding : findings)
    lines.push_back(finding.Refuses ? std::string(SaveRefusalPrefix) + finding.Text : finding.Text);
  return lines;
}

}  // namespace zb6
