#include "kit/formats/SfzWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

#include "kit/FileReplacer.h"
#include "kit/formats/SfzPadOrder.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Why an SFZ reader would not read `value` back as one opcode value; empty when it would.
std::string SfzTrouble(std::string_view value) {
  if (value.find_first_of("\r\n") != std::string_view::npos) return "a line break";
  if (value.find_first_of("<>") != std::string_view::npos) return "< or >";
  if (value.find("//") != std::string_view::npos || value.find("/*") != std::string_view::npos)
    return "a comment mark (// or /*)";
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))
    return "blanks at its ends";
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!IsBlank(value[i])) continue;
    std::size_t end = i + 1;
    while (end < value.size() && IsNameChar(value[end])) ++end;
    if (end > i + 1 && end < value.size() && value[end] == '=') return "a blank before a name=";
  }
  return {};
}

// The name with what SFZ would misread turned into blanks, and blanks at the ends removed.
std::string CleanName(std::string name) {
  for (char& c : name)
    if (c == '<' || c == '>' || c == '=' || c == '\r' || c == '\n' || c == '\t') c = ' ';
  for (std::size_t at = name.find("//"); at != std::string::npos; at = name.find("//", at))
    name[at + 1] = ' ';
  for (std::size_t at = name.find("/*"); at != std::string::npos; at = name.find("/*", at))
    name[at + 1] = ' ';
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

// SFZ's own bounds for volume=: its floor is silence for any ear.
constexpr double kSfzLowestVolume = -144;
constexpr double kSfzHighestVolume = 6;

// Hundredths of a dB in the C locale, without trailing zeros: "-6", "-5.7", "2.73".
std::string VolumeText(double levelDb) {
  // Room for the largest double in fixed notation, whatever level a kit holds.
  char text[400];
  const double rounded = std::round(std::max(levelDb, kSfzLowestVolume) * 100) / 100;
  const auto [end, error] = std::to_chars(text, text + sizeof text, rounded == 0 ? 0.0 : rounded,
                                          std::chars_format::fixed, 2);
  (void)error;
  std::string out(text, end);
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

TExportResult ExportSfz(const TKit& kit, const std::string& path, const TSampleLocator& locate) {
  TExportResult result;
  const fs::path file = fs::absolute(path).lexically_normal();
  result.Path = file.string();
  const std::vector<TExportedPad> pads =
      PadsForExport(kit, file.parent_path().string(), locate, result.Report);

  std::string text = "// " + CleanName(file.stem().string()) +
                     ": a drum kit exported by ZB6edit. One <group> per pad (name, key, choke\n"
                     "// group), one <region> per velocity zone, loudest first.\n";
  {
    // The keys of the pads written, so that an import gives back the pads' order.
    std::vector<int> keys;
    for (const TExportedPad& pad : pads) keys.push_back(pad.Key);
    text += SfzPadOrderLine(keys);
  }
  text +=
      "\n"
      "// How much softer a softer hit plays within its zone: the kit's velocity\n"
      "// sensitivity, on SFZ's own curve.\n"
      "<global> amp_veltrack=";
  text += std::to_string(kit.VelocitySensitivity);
  text += '\n';
  std::map<int, int> padOfKey;
  for (const TExportedPad& pad : pads) {
    const std::string label = "pad " + std::to_string(pad.Pad) + " \"" + pad.Name + "\"";
    if (const auto [first, added] = padOfKey.try_emplace(pad.Key, pad.Pad); !added)
      result.Report.push_back(label + " shares key " + std::to_string(pad.Key) + " with pad " +
                              std::to_string(first->second) +
                              ": an SFZ player plays both together");
    std::string trouble;
    for (const TExportedZone& zone : pad.Zones) {
      trouble = SfzTrouble(zone.Reference);
      if (!trouble.empty()) {
        result.Report.push_back(label + " left out: the path " + zone.Reference + " holds " +
                                trouble + ", which SFZ cannot hold");
        break;
      }
    }
    if (!trouble.empty()) continue;
    const std::string name = CleanName(pad.Name);
    if (name != pad.Name)
      result.Report.push_back(label + " is named \"" + name +
                              "\": SFZ cannot hold its name as it is");

    text += "\n<group>";
    if (!name.empty()) text += " group_label=" + name;
    // Drum hits are one-shots: without it a player may loop the sample or cut it at note-off.
    text += " key=" + std::to_string(pad.Key) + " pitch_keycenter=" + std::to_string(pad.Key) +
            " loop_mode=one_shot";
    if (pad.Group > 0)
      text += " group=" + std::to_string(pad.Group) + " off_by=" + std::to_string(pad.Group);
    text += '\n';
    for (std::size_t i = 0; i < pad.Zones.size(); ++i) {
      const TExportedZone& zone = pad.Zones[i];
      text += "<region> lovel=" + std::to_string(zone.Low) + " hivel=" + std::to_string(zone.High);
      // A level not applied to the sample (0 when it was): the region plays it.
      if (zone.LevelDb != 0) text += " volume=" + VolumeText(zone.LevelDb);
      if (zone.LevelDb > kSfzHighestVolume)
        result.Report.push_back(label + ", zone " + std::to_string(i + 1) + " plays at +" +
                                VolumeText(zone.LevelDb) +
                                " dB: SFZ 1 allows volume= up to +6 dB, and a player may hold "
                                "it there; applying the levels to copies keeps it");
      text += " sample=" + zone.Reference + "\n";
    }
  }
  TPosixDiskWriter disk;
  ReplaceFile(result.Path, text, disk);
  return result;
}

}  // namespace zb6
