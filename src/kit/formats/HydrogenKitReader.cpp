/*
 * Turns the XML of a Hydrogen kit into a TImportSource: instruments with their layers, a list of
 * what was not carried over, and a velocity sensitivity. One THydrogenParser does the work in a
 * single call of Read, which checks the text and the document's shape before it walks from
 * instruments through components to layers. The helpers either return a checked value or throw
 * EKitImportError with a line number worked out from the text, so no partial kit comes back.
 * Findings that do not stop the import gather in the parser's fields and become report lines at
 * the end.
 */
#include "kit/formats/HydrogenKitReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <pugixml.hpp>

#include "kit/VelocityCurve.h"
#include "kit/formats/ImportedKit.h"
#include "kit/formats/KitExport.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/Utf8.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxFileBytes = 4u << 20;
constexpr int MaxInstruments = 4096;
constexpr int MaxLayers = 65536;

// The element name without a namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
  // A null node has an empty name in pugixml, so this needs no check of its own.
  const std::string_view name = node.name();
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first match in document order wins and later duplicates are ignored. Without a match the
// result is a null node, which tests false and has no children and empty text, so callers may
// chain calls on it.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && LocalName(child) == name) return child;
  return {};
}

std::vector<pugi::xml_node> Children(const pugi::xml_node& parent, std::string_view name) {
  std::vector<pugi::xml_node> found;
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && LocalName(child) == name) found.push_back(child);
  return found;
}

// The view points into the document's own memory and is valid while FDocument lives. A null node
// or an element without text gives an empty view, which is how Layer notices a layer without a
// file name.
std::string_view TrimmedText(const pugi::xml_node& node) {
  std::string_view text = node.text().get();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

class THydrogenParser {
 public:
  // FFolder is computed from FPath, not from the moved-from parameter. This relies on FPath being
  // declared before FFolder, since members are initialised in order of declaration.
  THydrogenParser(TImportFiles& files, std::string path)
      : FFiles(files), FPath(std::move(path)), FFolder(fs::path(FPath).parent_path().string()) {}

  TImportSource Read() {
    FText = FFiles.ReadText(FPath, MaxFileBytes);
    // The line ends must be known before the first Refuse, which looks up its line number in them.
    for (std::size_t i = 0; i < FText.size(); ++i)
      if (FText[i] == '\n') FLineEnds.push_back(i);
    const std::size_t bad = FirstInvalidUtf8(FText);
    if (bad != std::string::npos) Refuse(bad, "the text is not UTF-8");
    // DOCTYPE is parsed only to be refused: entities are never expanded.
    const pugi::xml_parse_result parsed = FDocument.load_buffer(
        FText.data(), FText.size(), pugi::parse_default | pugi::parse_doctype, pugi::encoding_utf8);
    if (!parsed)
      Refuse(static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0)),
             std::string("not well-formed XML (") + parsed.description() + ")");
    // pugixml keeps a DOCTYPE as a node because of parse_doctype; with the default flags it would
    // skip it silently and this loop would find nothing.
    for (pugi::xml_node node : FDocument.children())
      if (node.type() == pugi::node_doctype)
        Refuse(node, "a DOCTYPE declaration, which a Hydrogen kit never holds, is not accepted");
    const pugi::xml_node root = FDocument.document_element();
    if (LocalName(root) != "drumkit_info")
      Refuse(root, "this is not a Hydrogen drum kit (its root element is <" +
                       std::string(root.name()) + ">, not <drumkit_info>)");
    const pugi::xml_node list = Child(root, "instrumentList");
    if (!list) Refuse(root, "the kit has no <instrumentList>");
    const std::vector<pugi::xml_node> instruments = Children(list, "instrument");
    if (instruments.size() > static_cast<std::size_t>(MaxInstruments))
      Refuse(instruments[MaxInstruments],
             "more than " + std::to_string(MaxInstruments) + " instruments, far beyond any kit");

    std::vector<TImportedInstrument> imported;
    for (std::size_t i = 0; i < instruments.size(); ++i)
      imported.push_back(Instrument(instruments[i], static_cast<int>(i)));
    // Instruments without layers stay in the list beside the others; the import stops when not one
    // of them has a layer.
    if (std::none_of(imported.begin(), imported.end(),
                     [](const TImportedInstrument& x) { return !x.Layers.empty(); }))
      throw EKitImportError("Cannot import " + FPath +
                            ": no instrument has a sample, so there is nothing to import");

    std::vector<std::string> notMapped;
    if (!FNeverPlay.empty())
      notMapped.push_back("Layers that never play (min above max), ignored: " +
                          ListForReport(FNeverPlay));
    if (!FExtraComponents.empty())
      notMapped.push_back("Further components (second sets of samples), ignored: " +
                          ListForReport(FExtraComponents));
    // FSettings is a sorted map, so the settings are reported by name and not in the kit's order:
    // a setting found three times reads "filterActive (3 times)".
    std::vector<std::string> settings;
    for (const auto& [name, uses] : FSettings)
      settings.push_back(name + (uses == 1 ? "" : " (" + std::to_string(uses) + " times)"));
    if (!settings.empty())
      notMapped.push_back("Settings without a counterpart, ignored: " +
                          ListForReport(settings, 40));
    // In proportion to velocity, 64 plays at 20 * log10(64 / 127) = -6.0 dB and 32 at -12.0 dB.
    // The curve of the kit is evaluated at 32 so that the report gives the actual difference
    // there.
    char curve[256];
    std::snprintf(curve, sizeof curve,
                  "Velocity: Hydrogen plays a hit in proportion to its velocity; the kit takes the "
                  "velocity sensitivity of %d %%, which plays 64 at -6 dB as well but 32 at %.1f dB "
                  "(not -12)",
                  kHydrogenVelocitySensitivity,
                  20 * std::log10(VelocityCurve(32, kHydrogenVelocitySensitivity)));
    notMapped.push_back(curve);
    return {std::move(imported), std::move(notMapped), kHydrogenVelocitySensitivity};
  }

 private:
  int LineAt(std::size_t offset) const {
    return 1 + static_cast<int>(std::upper_bound(FLineEnds.begin(), FLineEnds.end(), offset) -
                                FLineEnds.begin());
  }

  [[noreturn]] void Refuse(std::size_t offset, const std::string& why) const {
    throw EKitImportError("Cannot import " + FPath + ", line " + std::to_string(LineAt(offset)) +
                          ": " + why);
  }

  [[noreturn]] void Refuse(const pugi::xml_node& node, const std::string& why) const {
    Refuse(static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)), why);
  }

  std::string Line(const pugi::xml_node& node) const {
    return "line " + std::to_string(LineAt(static_cast<std::size_t>(
                         std::max<std::ptrdiff_t>(node.offset_debug(), 0))));
  }

  // The start of a refusal quoting the node's text: <name> holds "text
  // Appended rather than "literal" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  static std::string Holds(const pugi::xml_node& node) {
    // The quotation mark is left open: the caller appends the closing one with the reason, as in
    // <min> holds "2", not a velocity from 0 to 1.
    std::string text = "<";
    text += LocalName(node);
    text += "> holds \"";
    text += TrimmedText(node);
    return text;
  }

  // Both bounds are included. A number outside them is refused, not clamped.
  std::int64_t Integer(const pugi::xml_node& node, std::int64_t low, std::int64_t high) const {
    const std::optional<std::int64_t> value = ParseInteger(TrimmedText(node));
    if (!value || *value < low || *value > high)
      Refuse(node, Holds(node) + "\", not a whole number in " + std::to_string(low) + ".." +
                       std::to_string(high));
    return *value;
  }

  double Velocity(const pugi::xml_node& node, double absent) const {
    // The default stands in for a missing element alone; an element that is present has to hold a
    // readable velocity.
    if (!node) return absent;
    const std::optional<double> value = ParseReal(TrimmedText(node));
    // Kits written with single precision floats overshoot 1 by a rounding step.
    if (!value || *value < 0 || *value > 1.0001)
      Refuse(node, Holds(node) + "\", not a velocity from 0 to 1");
    // The value may still lie slightly above 1; the clamps in LowestVelocity and HighestVelocity
    // take care of that.
    return *value;
  }

  // Counts a setting that differs from its neutral value; unreadable ones are left alone, since
  // nothing here depends on them.
  void NoteSetting(const pugi::xml_node& parent, std::string_view name, double neutral,
                   const std::string& shown) {
    // The text "true" counts as set whatever the neutral value is; otherwise the text has to read
    // as a number other than the neutral one.
    const pugi::xml_node node = Child(parent, name);
    if (!node) return;
    const std::string_view text = TrimmedText(node);
    if (text == "true") {
      ++FSettings[shown];
    } else if (const std::optional<double> value = ParseReal(text); value && *value != neutral) {
      ++FSettings[shown];
    }
  }

  // A number the sound depends on; a malformed one is refused, since the report would otherwise
  // keep quiet about it.
  double Number(const pugi::xml_node& parent, std::string_view name, double absent, double low,
                double high) const {
    const pugi::xml_node node = Child(parent, name);
    if (!node) return absent;
    const std::optional<double> value = ParseReal(TrimmedText(node));
    if (!value || *value < low || *value > high)
      Refuse(node, Holds(node) + "\", not a number in " + Plain(low) + ".." + Plain(high));
    return *value;
  }

  static std::string Plain(double value) {
    // std::to_string writes six decimals, so 1000 comes as "1000.000000". Trimming the zeros stops
    // at the point, which keeps the zeros of 1000 itself, and the bare point is then removed.
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  // Hydrogen's pan from -1 (left) to 1 (right); older kits give each side a factor from 0 to 1,
  // the quieter side's factor relative to the louder one's setting how far it is panned.
  double Pan(const pugi::xml_node& node) const {
    // When <pan> is present the older pair is not looked at, not even to check its numbers.
    if (Child(node, "pan")) return Number(node, "pan", 0, -1, 1);
    const double left = Number(node, "pan_L", 1, 0, 1);
    const double right = Number(node, "pan_R", 1, 0, 1);
    // Two silent sides have no louder one to compare with, and the division below would be 0 / 0.
    if (left == 0 && right == 0) return 0;
    // Left 1 and right 0.5 give 0.5 / 1 - 1 = -0.5, halfway to the left; swapped they give 1 - 0.5
    // = 0.5. Equal sides give 0.
    return left >= right ? right / left - 1 : 1 - left / right;
  }

  // MIDI velocity v plays a layer when v / 127 lies within its min..max.
  static int LowestVelocity(double min) {
    // The small tolerance absorbs rounding in the file: 64 / 127 written as 0.503938 gives
    // 64.0001, which would round up to 65 without it. The clamp keeps a min just above 1 at 127.
    return std::clamp(static_cast<int>(std::ceil(min * 127 - 1e-3)), 0, 127);
  }
  static int HighestVelocity(double max) {
    // Rounds down where LowestVelocity rounds up, so layers that meet at 0.5 (63.5 of 127) split
    // cleanly: the lower one ends at 63 and the upper one starts at 64.
    return std::clamp(static_cast<int>(std::floor(max * 127 + 1e-3)), 0, 127);
  }

  static double Decibels(double factor) {
    // A factor of 0 is silence, given as minus infinity; a factor of 0.5 gives about -6 dB.
    return factor <= 0 ? -std::numeric_limits<double>::infinity() : 20 * std::log10(factor);
  }

  // What the instrument and its component add to each of their layers.
  struct TShared {
    // A linear factor, which multiplies with the gains of component and layer, while Pitch is
    // added to the layer's and Pan is taken as it is. Layer turns the product into decibels once,
    // at the end.
    double Gain = 1;
    double Pitch = 0;
    double Pan = 0;
  };

  void Layer(const pugi::xml_node& node, TImportedInstrument& instrument, const TShared& shared) {
    // Counts over the whole kit, not per instrument, and includes layers that later turn out never
    // to play.
    if (++FLayerCount > MaxLayers)
      Refuse(node, "more than " + std::to_string(MaxLayers) + " layers, far beyond any kit");
    const pugi::xml_node file = Child(node, "filename");
    const std::string_view written = TrimmedText(file);
    if (written.empty()) Refuse(node, "a layer without a <filename>");
    TImportedLayer layer;
    layer.Sample = SamplePathFrom(FFolder, std::string(written));
    layer.Low = Velocity(Child(node, "min"), 0);
    layer.High = Velocity(Child(node, "max"), 1);
    layer.Origin = Line(node);
    layer.VelocityLow = LowestVelocity(layer.Low);
    layer.VelocityHigh = HighestVelocity(layer.High);
    layer.GainDb = Decibels(shared.Gain * Number(node, "gain", 1, 0, 1000));
    layer.Pitch = shared.Pitch + Number(node, "pitch", 0, -128, 128);
    layer.Pan = shared.Pan;
    // Compares the velocities as written, before rounding. Only Origin is needed for the report,
    // and the layer is moved from only in the other branch.
    if (layer.Low > layer.High)
      FNeverPlay.push_back(layer.Origin);
    else
      instrument.Layers.push_back(std::move(layer));
  }

  TImportedInstrument Instrument(const pugi::xml_node& node, int place) {
    TImportedInstrument instrument;
    instrument.Name = std::string(TrimmedText(Child(node, "name")));
    instrument.Origin = "instrument " + std::to_string(place + 1);
    const pugi::xml_node note = Child(node, "midiOutNote");
    // Without a note the place decides, counted from 0: the third instrument gets 38. From place
    // 91 on the sum would pass the MIDI range, so those share 127.
    instrument.Key = note ? static_cast<int>(Integer(note, 0, 127)) : std::min(127, 36 + place);
    if (const pugi::xml_node mute = Child(node, "muteGroup")) {
      // -1 stands for no group and is accepted without setting anything; 0 is a real group.
      const std::int64_t group = Integer(mute, -1, 2147483647);
      if (group >= 0) {
        instrument.ChokeSet = group;
        instrument.PreferredGroup = group;
      }
    }
    for (const auto& [name, neutral] :
         {std::pair<const char*, double>{"randomPitchFactor", 0}, {"filterActive", 0}})
      NoteSetting(node, name, neutral, name);
    TShared shared;
    shared.Gain = Number(node, "volume", 1, 0, 1000) * Number(node, "gain", 1, 0, 1000);
    shared.Pitch = Number(node, "pitchOffset", 0, -128, 128);
    shared.Pan = Pan(node);

    bool taken = false;
    for (const pugi::xml_node& component : Children(node, "instrumentComponent")) {
      const std::vector<pugi::xml_node> layers = Children(component, "layer");
      // A component without layers does not count as the first, so an empty one ahead of the
      // samples does not hide them or turn up in the report.
      if (layers.empty()) continue;
      if (taken) {
        FExtraComponents.push_back(Line(component));
        continue;
      }
      taken = true;
      // A copy, so that the gain of this component is not left in the instrument's shared values.
      TShared inComponent = shared;
      inComponent.Gain *= Number(component, "gain", 1, 0, 1000);
      for (const pugi::xml_node& layer : layers) Layer(layer, instrument, inComponent);
    }
    // Layers directly in the instrument are read when no component had any, so an instrument
    // carrying both forms does not get its samples twice.
    if (!taken)
      for (const pugi::xml_node& layer : Children(node, "layer")) Layer(layer, instrument, shared);
    if (!taken && instrument.Layers.empty() && !TrimmedText(Child(node, "filename")).empty()) {
      // The instrument is its own layer: its gain must count once.
      TShared alone = shared;
      // Layer is given the instrument's own node here and multiplies by its <gain> itself. With
      // volume 0.8 and gain 0.5 this gives 0.4; passing the shared gain would give 0.2.
      alone.Gain = Number(node, "volume", 1, 0, 1000);
      Layer(node, instrument, alone);
    }
    return instrument;
  }

  TImportFiles& FFiles;
  std::string FPath;
  std::string FFolder;
  std::string FText;
  // Offsets of the line feeds of FText, to number the line of an offset.
  std::vector<std::size_t> FLineEnds;
  pugi::xml_document FDocument;
  // This and the lists below grow during Read and are not reset, so a parser serves for one kit.
  int FLayerCount = 0;
  std::vector<std::string> FNeverPlay;
  std::vector<std::string> FExtraComponents;
  std::map<std::string, int> FSettings;
};

}  // namespace

TImportResult ImportHydrogenKit(const std::string& path) {
  fs::path file = fs::absolute(path).lexically_normal();
  std::error_code error;
  // The error code overload does not throw for a path that cannot be examined. Such a path counts
  // as a file, and the failure is left to the reading.
  if (fs::is_directory(file, error)) file /= "drumkit.xml";
  TDiskImportFiles files;
  return ImportHydrogenKit(file.string(), files);
}

// Takes the path as the XML file itself; the step from a folder to its drumkit.xml is made in the
// overload above.
TImportResult ImportHydrogenKit(const std::string& path, TImportFiles& files) {
  return BuildImportedKit(ReadHydrogenKit(path, files), files);
}

TImportSource ReadHydrogenKit(const std::string& path, TImportFiles& files) {
  return THydrogenParser(files, path).Read();
}

}  // namespace zb6
