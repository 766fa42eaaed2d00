#include "kit/formats/HydrogenKitWriter.h"

#include <charconv>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "kit/FileReplacer.h"
#include "kit/KitSaveError.h"
#include "kit/formats/Utf8.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

constexpr const char* Namespace = "http://www.hydrogen-music.org/drumkit";

// Six decimals in the C locale, whatever locale the program runs in.
std::string Decimal(double value) {
  char buffer[32];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  (void)error;
  return std::string(buffer, end);
}

// A text element. XML 1.0 holds no control characters but tab and line breaks: others become
// blanks.
void Add(pugi::xml_node parent, const char* name, std::string text) {
  if (FirstInvalidUtf8(text) != std::string::npos)
    throw EKitSaveError("Cannot export the kit: \"" + text + "\" is not UTF-8 text");
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  parent.append_child(name).text().set(text.c_str());
}

std::string MinOf(int low) {
  return low == 0 ? Decimal(0) : Decimal((low - 0.5) / 127.0);
}

std::string MaxOf(int high) {
  return high == 127 ? Decimal(1) : Decimal((high + 0.5) / 127.0);
}

}  // namespace

TExportResult ExportHydrogenKit(const TKit& kit, const std::string& path,
                                const TSampleLocator& locate) {
  TExportResult result;
  fs::path file = fs::absolute(path).lexically_normal();
  if (file.extension() != ".xml") {
    std::error_code error;
    fs::create_directories(file, error);
    if (error)
      throw EKitSaveError("Cannot export the kit to \"" + file.string() + "\": " + error.message());
    file /= "drumkit.xml";
  }
  result.Path = file.string();
  const fs::path folder = file.parent_path();
  const std::vector<TExportedPad> pads = PadsForExport(kit, folder.string(), locate, result.Report);

  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node root = document.append_child("drumkit_info");
  root.append_attribute("xmlns") = Namespace;
  Add(root, "name", folder.filename().string());
  for (const char* empty : {"author", "info", "license", "image", "imageLicense"})
    Add(root, empty, "");
  pugi::xml_node component = root.append_child("componentList").append_child("drumkitComponent");
  Add(component, "id", "0");
  Add(component, "name", "Main");
  Add(component, "volume", "1");

  pugi::xml_node list = root.append_child("instrumentList");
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
    for (const auto& [name, value] : fields) Add(instrument, name, value);
    pugi::xml_node layers = instrument.append_child("instrumentComponent");
    Add(layers, "component_id", "0");
    Add(layers, "gain", "1");
    for (const TExportedZone& zone : pad.Zones) {
      pugi::xml_node layer = layers.append_child("layer");
      Add(layer, "filename", zone.Reference);
      Add(layer, "min", MinOf(zone.Low));
      Add(layer, "max", MaxOf(zone.High));
      Add(layer, "gain", "1");
      Add(layer, "pitch", "0");
    }
  }
  std::ostringstream text;
  document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
  TPosixDiskWriter disk;
  ReplaceFile(result.Path, text.str(), disk);
  return result;
}

}  // namespace zb6
