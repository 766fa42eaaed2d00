/*
 * Exports a kit as a Hydrogen drumkit.xml with its samples beside it. ExportHydrogenKit wraps
 * WriteHydrogenKit to reword errors; the latter plans the copying, drops pads whose samples cannot
 * be copied, refuses conflicts, builds the XML in memory and only then runs the plan. The XML is
 * written by the callback handed to RunCollectPlan, in the place where a save would write its kit
 * file. What the export changes or cannot express is gathered in the result's report.
 */
#include "kit/formats/HydrogenKitWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "kit/FileReplacer.h"
#include "kit/KitSaveError.h"
#include "kit/VelocityCurve.h"
#include "kit/formats/Utf8.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

constexpr const char* Namespace = "http://www.hydrogen-music.org/drumkit";

// Six decimals in the C locale, whatever locale the program runs in.
std::string Decimal(double value) {
  // Room for the largest double in fixed notation: a layer's gain may be any factor.
  char buffer[400];
  // The largest double has 309 digits before the point; with the point, six decimals and a sign
  // that makes 317 characters, so the error can be ignored. to_chars writes no terminator, hence
  // the string is built from both ends.
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  (void)error;
  return std::string(buffer, end);
}

// A text element. XML 1.0 holds no control characters but tab and line breaks: others become
// blanks.
void Add(pugi::xml_node parent, const char* name, std::string text) {
  // The message already speaks of exporting, so ExportHydrogenKit passes it on unchanged.
  if (FirstInvalidUtf8(text) != std::string::npos)
    throw EKitSaveError("Cannot export the kit: \"" + text + "\" is not UTF-8 text");
  // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
  // negative there, count as below 0x20 and be blanked. Markup characters need no care here, since
  // pugixml escapes them when saving.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  parent.append_child(name).text().set(text.c_str());
}

std::string MinOf(int low) {
  // Bounds lie halfway between two MIDI velocities, so neighbouring zones share a number that no
  // velocity hits: a zone from 64 starts at 63.5 / 127 = 0.5, and one up to 63 ends at the same
  // 0.5. The outermost zones reach exactly 0 and 1.
  return low == 0 ? Decimal(0) : Decimal((low - 0.5) / 127.0);
}

std::string MaxOf(int high) {
  return high == 127 ? Decimal(1) : Decimal((high + 0.5) / 127.0);
}

// drumkit.xml for pads whose zones all refer to files of `folder`.
std::string DrumkitXml(const std::vector<TExportedPad>& pads, const std::string& name,
                       const std::string& copyright) {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("drumkit_info");
  // A default namespace: the elements below belong to it without a prefix.
  root.append_attribute("xmlns") = Namespace;
  Add(root, "name", name);
  const auto [author, licence] = HydrogenAuthorAndLicence(copyright);
  Add(root, "author", author);
  Add(root, "info", "");
  Add(root, "license", licence);
  Add(root, "image", "");
  Add(root, "imageLicense", "");
  pugi::xml_node component = root.append_child("componentList").append_child("drumkitComponent");
  // The instruments' component_id refers to this id, so the two have to stay the same.
  Add(component, "id", "0");
  Add(component, "name", "Main");
  Add(component, "volume", "1");

  pugi::xml_node list = root.append_child("instrumentList");
  // Numbers the exported pads from 0 without gaps, whatever pads were left out.
  int id = 0;
  for (const TExportedPad& pad : pads) {
    pugi::xml_node instrument = list.append_child("instrument");
    // Neutral settings, in the order the schema requires.
    const std::pair<const char*, std::string> fields[] = {
        {"id", std::to_string(id++)},
        {"name", pad.Name},
        {"volume", "1"},
        {"isMuted", "false"},
        {"isSoloed", "false"},
        {"pan_L", "1"},
        {"pan_R", "1"},
        {"pitchOffset", "0"},
        {"randomPitchFactor", "0"},
        {"gain", "1"},
        {"applyVelocity", "true"},
        {"filterActive", "false"},
        {"filterCutoff", "1"},
        {"filterResonance", "0"},
        {"Attack", "0"},
        {"Decay", "0"},
        {"Sustain", "1"},
        {"Release", "1000"},
        {"muteGroup", pad.Group > 0 ? std::to_string(pad.Group) : "-1"},
        {"midiOutChannel", "-1"},
        {"midiOutNote", std::to_string(pad.Key)},
        {"isStopNote", "false"},
        {"sampleSelectionAlgo", "VELOCITY"},
        {"isHihat", "-1"},
        {"lower_cc", "0"},
        {"higher_cc", "127"},
    };
    // Volume and gain are 1 here and in the component, because a zone's level is written on its
    // layer alone; a level placed here too would count twice. A pad without a group gets muteGroup
    // -1, as 0 would be a group.
    for (const auto& [field, value] : fields) Add(instrument, field, value);
    pugi::xml_node layers = instrument.append_child("instrumentComponent");
    Add(layers, "component_id", "0");
    Add(layers, "gain", "1");
    for (const TExportedZone& zone : pad.Zones) {
      pugi::xml_node layer = layers.append_child("layer");
      Add(layer, "filename", zone.Reference);
      Add(layer, "min", MinOf(zone.Low));
      Add(layer, "max", MaxOf(zone.High));
      // A level not applied to the sample (0 when it was): the layer plays it, as a factor.
      Add(layer, "gain", zone.LevelDb == 0 ? "1" : Decimal(std::pow(10.0, zone.LevelDb / 20)));
      Add(layer, "pitch", "0");
    }
  }
  // pugixml adds no declaration of its own, since the document already starts with one.
  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

// The kit without the pads whose samples cannot be copied, each reported.
TKit WithoutMissing(const TKit& kit, const std::vector<TMissingSample>& missing,
                    std::vector<std::string>& report) {
  // Works on a copy, so the caller's kit keeps its pads.
  TKit kept = kit;
  std::map<int, std::string> why;
  for (const TMissingSample& sample : missing)
    why[sample.Pad] += (why[sample.Pad].empty() ? "" : "; ") + ("zone " +
                       std::to_string(sample.Zone) + ": " + sample.FileName + " is " +
                       sample.Problem);
  // One report line per pad, in pad order since the map is sorted, with the problems of its zones
  // joined by "; ".
  for (const auto& [pad, text] : why) {
    report.push_back("pad " + std::to_string(pad) + " \"" + kept.Pads[pad].Name +
                     "\" left out, its samples cannot be copied: " + text);
    // Clears the pad's zones altogether, including those whose samples could be copied: one
    // unusable sample leaves out the whole pad.
    for (int zone = 1; zone <= ZonesPerPad; ++zone) {
      TSound& sound = kept.Sounds[kept.SoundSlot(pad, zone)];
      sound.FileName.clear();
      sound.Path.clear();
    }
  }
  return kept;
}

}  // namespace

std::pair<std::string, std::string> HydrogenAuthorAndLicence(const std::string& copyright) {
  if (copyright.empty()) return {};
  std::string start = copyright.substr(0, 9);
  for (char& c : start) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  const bool notice = start.rfind("\xC2\xA9", 0) == 0 || start.rfind("(c)", 0) == 0 ||
                      start.rfind("copyright", 0) == 0;
  return {copyright, notice ? copyright : "Copyright " + copyright};
}

namespace {

// How far Hydrogen's velocity (amplitude in proportion) parts from the kit's curve.
std::string VelocityReport(int sensitivity) {
  std::string steps;
  // The proportional side is fixed: 96, 64 and 32 of 127 give -2.4, -6.0 and -12.0 dB. The kit's
  // side follows from its sensitivity.
  for (const int velocity : {96, 64, 32}) {
    char step[96];
    std::snprintf(step, sizeof step, "%s%d at %.1f dB here, %.1f dB there",
                  steps.empty() ? "" : "; ", velocity,
                  20 * std::log10(VelocityCurve(velocity, sensitivity)),
                  20 * std::log10(velocity / 127.0));
    steps += step;
  }
  return "Velocity: Hydrogen plays a hit in proportion to its velocity and a kit cannot say "
         "otherwise; the kit's velocity sensitivity of " +
         std::to_string(sensitivity) + " % plays otherwise (velocity " + steps + ")";
}

TExportResult WriteHydrogenKit(const TKit& kit, const std::string& path,
                               const THydrogenExportOptions& options) {
  TExportResult result;
  fs::path file = fs::absolute(path).lexically_normal();
  // A path with another extension or none names a folder. The name of the folder that holds the
  // XML becomes the kit's name in it.
  if (file.extension() != ".xml") file /= "drumkit.xml";
  const fs::path folder = file.parent_path();
  std::error_code error;
  // A folder that already exists is not an error here.
  fs::create_directories(folder, error);
  if (error)
    throw EKitSaveError("Cannot export the kit to \"" + folder.string() + "\": " + error.message());
  result.Path = file.string();

  // Pads with a missing sample would play silence in Hydrogen: they are left out.
  TCollectPlan plan = MakeCollectPlan(kit, folder.string(), "", options.Conflicts);
  // The first plan serves to find the samples that cannot be copied. A second one is made for the
  // reduced kit, so that the remaining samples of the dropped pads are not copied either.
  if (!plan.Missing.empty())
    plan = MakeCollectPlan(WithoutMissing(kit, plan.Missing, result.Report), folder.string(), "",
                           options.Conflicts);
  // Conflicts are checked before anything is copied, so the export stops with the folder's files
  // as they were.
  for (const TCollectFile& sample : plan.Files)
    if (sample.Step == TCollectStep::Conflict)
      throw EKitSaveError("Cannot export the kit: the folder " + folder.string() +
                          " holds a different file " + sample.TargetName +
                          "; replace it or keep both");
  result.Report.insert(result.Report.end(), plan.Notes.begin(), plan.Notes.end());
  // At the sensitivity the reader gives imported kits, no velocity note is added.
  if (kit.VelocitySensitivity != kHydrogenVelocitySensitivity)
    result.Report.push_back(VelocityReport(kit.VelocitySensitivity));
  // Takes the pads from the plan's kit and not from the caller's: the dropped pads are emptied
  // there, and DrumkitXml needs zones that refer to files of the folder.
  const std::vector<TExportedPad> pads =
      PadsForExport(plan.Kit, folder.string(), RecordedSamplePath, result.Report);
  // Built before anything is copied: a name that is not UTF-8 fails here.
  const std::string xml = DrumkitXml(pads, folder.filename().string(), options.Copyright);
  TPosixDiskWriter disk;
  const TCollectOutcome outcome = RunCollectPlan(
      plan, result.Path,
      [&](const TCollectPlan&, TDiskWriter& writer) { ReplaceFile(result.Path, xml, writer); },
      options.Progress, disk);
  // Cancelling is an ordinary result and not an exception; Path and the report are filled in that
  // case too.
  result.Cancelled = outcome == TCollectOutcome::Cancelled;
  return result;
}

}  // namespace

TExportResult ExportHydrogenKit(const TKit& kit, const std::string& path,
                                const THydrogenExportOptions& options) {
  try {
    return WriteHydrogenKit(kit, path, options);
  } catch (const EKitSaveError& error) {
    // The export copies through the save with samples, whose failures speak of saving; the
    // user asked for an export and is told it could not export.
    constexpr std::string_view kitFile = "Cannot save the kit file ";
    constexpr std::string_view withSamples = "Cannot save the kit with its samples: ";
    // The view points into the caught exception, which lives until the handler ends; the pieces
    // used are copied into new strings before the throw.
    const std::string_view text = error.what();
    // The rest of this message begins with what could not be written, so a new opening is enough.
    // The other prefix is followed by the reason alone, so the path has to be put in below.
    if (text.starts_with(kitFile))
      throw EKitSaveError("Cannot export the kit to " + std::string(text.substr(kitFile.size())));
    if (text.starts_with(withSamples))
      throw EKitSaveError("Cannot export the kit to \"" +
                          fs::absolute(path).lexically_normal().string() +
                          "\": " + std::string(text.substr(withSamples.size())));
    throw;
  }
}
}  // namespace zb6
