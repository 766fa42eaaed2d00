#include "kit/formats/SfzReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "kit/formats/ImportedKit.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzPadOrder.h"
#include "kit/formats/Utf8.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t MaxFileBytes = 8u << 20;
// Text after every #include and #define, so that neither can multiply a small file into a huge one.
constexpr std::size_t MaxTotalBytes = 32u << 20;
constexpr int MaxIncludeDepth = 16;
constexpr int MaxIncludes = 1024;
constexpr int MaxRegions = 100000;
constexpr std::size_t MaxDefines = 10000;
// Distinct names kept for the report; a hostile file could otherwise fill memory with them.
constexpr std::size_t MaxReportedNames = 200;
// group and off_by are unsigned 32-bit numbers in the format; negative ones occur in the wild.
constexpr std::int64_t MaxGroupNumber = 4294967295;

struct TLocation {
  const std::string* File = nullptr;
  int Line = 0;
};

std::string Where(const TLocation& at) {
  return *at.File + ", line " + std::to_string(at.Line);
}

[[noreturn]] void Refuse(const TLocation& at, const std::string& why) {
  throw EKitImportError("Cannot import " + Where(at) + ": " + why);
}

struct TOpcode {
  std::string Name;
  std::string Value;
  TLocation At;
};

// A region with every inherited opcode applied, in the terms the mapping needs.
struct TRegion {
  TLocation At;
  std::string Sample;
  std::string DefaultPath;
  int LoKey = 0, HiKey = 127, KeyCenter = 60;
  int LoVel = 0, HiVel = 127;
  std::int64_t Group = 0, OffBy = 0;
  int SeqPosition = 1;
  double LoRand = 0;
  std::string Trigger = "attack";
  // What changes the sound: dB, percent, -100..100, cents, semitones.
  double Volume = 0, Amplitude = 100, Pan = 0, Tune = 0, PitchKeytrack = 100;
  int Transpose = 0;
  std::string RegionLabel, GroupLabel, MasterLabel, GlobalLabel;
};

enum class ELevel { None, Control, Global, Master, Group, Region, Skipped };

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Replaces the comments of `text` by spaces, keeping line breaks, so that lines keep their
// numbers. A block comment may span lines.
std::string WithoutComments(std::string text) {
  bool inBlock = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inBlock) {
      if (text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/') {
        text[i] = text[i + 1] = ' ';
        ++i;
        inBlock = false;
      } else if (text[i] != '\n') {
        text[i] = ' ';
      }
    } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      text[i] = text[i + 1] = ' ';
      ++i;
      inBlock = true;
    } else if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') text[i++] = ' ';
    }
  }
  return text;
}

// A MIDI note as a number or a note name with octave, middle C being c4 = 60 ("c#4", "eb2",
// "C-1" = 0). -1 stands for "no key" where the format allows it.
std::optional<int> ParseNote(std::string_view text) {
  if (const std::optional<std::int64_t> number = ParseInteger(text)) {
    if (*number < -1 || *number > 127) return std::nullopt;
    return static_cast<int>(*number);
  }
  if (text.size() < 2) return std::nullopt;
  static constexpr int Steps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  const char letter = static_cast<char>(text[0] | 0x20);
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int note = Steps[letter - 'a'];
  std::size_t next = 1;
  if (text[next] == '#') {
    ++note;
    ++next;
  } else if (text[next] == 'b') {
    --note;
    ++next;
  }
  const std::optional<std::int64_t> octave = ParseInteger(text.substr(next));
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  const std::int64_t midi = (*octave + 1) * 12 + note;
  if (midi < 0 || midi > 127) return std::nullopt;
  return static_cast<int>(midi);
}

class TSfzParser {
 public:
  TSfzParser(TImportFiles& files, std::string rootPath)
      : FFiles(files), FRootPath(std::move(rootPath)) {
    FRootFolder = fs::path(FRootPath).parent_path().string();
  }

  TImportSource Read() {
    TLocation start{&FFileNames.emplace_back(FRootPath), 0};
    ParseFile(FRootPath, start, 0);
    FinishRegion();
    return MapRegions();
  }

 private:
  void ParseFile(const std::string& path, const TLocation& includedAt, int depth) {
    if (std::find(FIncludeStack.begin(), FIncludeStack.end(), path) != FIncludeStack.end())
      Refuse(includedAt, "\"" + path + "\" includes itself (through #include)");
    if (depth > MaxIncludeDepth)
      Refuse(includedAt, "#include nested deeper than " + std::to_string(MaxIncludeDepth));
    std::string bytes;
    try {
      bytes = FFiles.ReadText(path, MaxFileBytes);
    } catch (const EKitImportError& error) {
      if (depth == 0) throw;
      Refuse(includedAt, std::string("#include: ") + error.what());
    }
    // A byte order mark, as editors on Windows write, is blanked to keep the offsets.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.replace(0, 3, "   ");
    const std::string text = WithoutComments(std::move(bytes));
    AddToTotal(includedAt, text.size());
    FIncludeStack.push_back(path);
    TLocation at{&FFileNames.emplace_back(path), 0};
    std::size_t begin = 0;
    while (begin <= text.size()) {
      std::size_t end = text.find('\n', begin);
      if (end == std::string::npos) end = text.size();
      ++at.Line;
      const std::string_view line(text.data() + begin, end - begin);
      const std::size_t bad = FirstInvalidUtf8(line);
      if (bad != std::string_view::npos)
        Refuse(at, "the text is not UTF-8 (byte " + std::to_string(bad + 1) + " of the line)");
      ParseLine(line, at, depth);
      begin = end + 1;
    }
    FIncludeStack.pop_back();
  }

  void AddToTotal(const TLocation& at, std::size_t bytes) {
    FTotalBytes += bytes;
    if (FTotalBytes > MaxTotalBytes)
      Refuse(at, "more than " + std::to_string(MaxTotalBytes >> 20) +
                     " MiB of text after #include and #define, far beyond any instrument");
  }

  void ParseLine(std::string_view line, const TLocation& at, int depth) {
    const std::string_view trimmed = Trim(line);
    if (StartsWith(trimmed, "#define")) return Define(trimmed.substr(7), at);
    if (StartsWith(trimmed, "#include")) return Include(trimmed.substr(8), at, depth);
    if (StartsWith(trimmed, "#")) Refuse(at, "unknown directive \"" + std::string(trimmed) + "\"");
    const std::string expanded = Expand(line, at);
    Tokenize(expanded, at);
  }

  void Define(std::string_view rest, const TLocation& at) {
    rest = Trim(rest);
    std::size_t nameEnd = 1;
    while (nameEnd < rest.size() && IsNameChar(rest[nameEnd])) ++nameEnd;
    if (rest.empty() || rest[0] != '$' || nameEnd == 1 ||
        (nameEnd < rest.size() && !IsBlank(rest[nameEnd])))
      Refuse(at, "#define needs a name starting with $ and a value");
    if (FDefines.size() >= MaxDefines)
      Refuse(at, "more than " + std::to_string(MaxDefines) + " #define directives");
    // The value is expanded now, so that a definition can never refer to itself later.
    FDefines[std::string(rest.substr(0, nameEnd))] = Expand(Trim(rest.substr(nameEnd)), at);
  }

  void Include(std::string_view rest, const TLocation& at, int depth) {
    rest = Trim(rest);
    if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
      Refuse(at, "#include needs a file name in double quotes");
    const std::string written = Expand(rest.substr(1, rest.size() - 2), at);
    if (written.empty()) Refuse(at, "#include names no file");
    if (++FIncludes > MaxIncludes)
      Refuse(at, "more than " + std::to_string(MaxIncludes) + " #include directives");
    ParseFile(SamplePathFrom(FRootFolder, written), at, depth + 1);
  }

  // Replaces each $NAME by the longest defined name that starts there.
  std::string Expand(std::string_view text, const TLocation& at) {
    if (FDefines.empty() || text.find('$') == std::string_view::npos) return std::string(text);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
      if (text[i] != '$') {
        out += text[i++];
        continue;
      }
      std::size_t end = i + 1;
      while (end < text.size() && IsNameChar(text[end])) ++end;
      bool replaced = false;
      for (std::size_t length = end - i; length > 1; --length) {
        const auto define = FDefines.find(std::string(text.substr(i, length)));
        if (define == FDefines.end()) continue;
        AddToTotal(at, define->second.size());
        out += define->second;
        i += length;
        replaced = true;
        break;
      }
      if (!replaced) out += text[i++];
    }
    return out;
  }

  void Tokenize(const std::string& line, const TLocation& at) {
    std::size_t i = 0;
    for (;;) {
      while (i < line.size() && IsBlank(line[i])) ++i;
      if (i == line.size()) return;
      if (line[i] == '<') {
        const std::size_t close = line.find('>', i);
        if (close == std::string::npos) Refuse(at, "a header without its closing \">\"");
        std::string name = line.substr(i + 1, close - i - 1);
        for (char& c : name)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        Header(name, at);
        i = close + 1;
        continue;
      }
      std::size_t nameEnd = i;
      while (nameEnd < line.size() && IsNameChar(line[nameEnd])) ++nameEnd;
      if (nameEnd == i || nameEnd == line.size() || line[nameEnd] != '=') {
        const std::size_t shown = std::min<std::size_t>(line.size() - i, 40);
        Refuse(at, "expected a header or name=value, found \"" + line.substr(i, shown) + "\"");
      }
      // The value ends before the next header, before the next name= (after blanks), or with
      // the line.
      std::size_t end = nameEnd + 1;
      while (end < line.size() && line[end] != '<') {
        if (!IsBlank(line[end])) {
          ++end;
          continue;
        }
        std::size_t word = end;
        while (word < line.size() && IsBlank(line[word])) ++word;
        std::size_t wordEnd = word;
        while (wordEnd < line.size() && IsNameChar(line[wordEnd])) ++wordEnd;
        if (wordEnd > word && wordEnd < line.size() && line[wordEnd] == '=') break;
        end = std::max(word, wordEnd);
      }
      Opcode(line.substr(i, nameEnd - i),
             std::string(Trim(std::string_view(line).substr(nameEnd + 1, end - nameEnd - 1))), at);
      i = end;
    }
  }

  void Header(const std::string& name, const TLocation& at) {
    FinishRegion();
    if (name == "region") {
      if (++FRegionCount > MaxRegions)
        Refuse(at, "more than " + std::to_string(MaxRegions) + " regions, far beyond any kit");
      FLevel = ELevel::Region;
      FRegion = FGroup;
      FRegion.At = at;
      FInRegion = true;
    } else if (name == "group") {
      FLevel = ELevel::Group;
      FGroup = FMaster;
    } else if (name == "master") {
      FLevel = ELevel::Master;
      FGroup = FMaster = FGlobal;
    } else if (name == "global") {
      FLevel = ELevel::Global;
      FGroup = FMaster = FGlobal = TRegion();
    } else if (name == "control") {
      FLevel = ELevel::Control;
      FDefaultPath.clear();
    } else {
      if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
        Refuse(at, "\"<" + name + ">\" is not a header");
      FLevel = ELevel::Skipped;
      Remember(FSkippedHeaders, "<" + name + ">");
    }
  }

  // An opcode applies to its own level and to the levels below it, which start over from it at
  // their next header; so each opcode is read once, however many regions inherit it.
  void Opcode(std::string name, std::string value, const TLocation& at) {
    const TOpcode op{std::move(name), std::move(value), at};
    bool mapped = true;
    switch (FLevel) {
      case ELevel::None: Refuse(at, "\"" + op.Name + "\" stands before any header");
      case ELevel::Control: return ControlOpcode(op.Name, op.Value, at);
      case ELevel::Skipped: return;
      case ELevel::Region: mapped = Apply(op, FRegion); break;
      case ELevel::Global: Apply(op, FGlobal); [[fallthrough]];
      case ELevel::Master: Apply(op, FMaster); [[fallthrough]];
      case ELevel::Group: mapped = Apply(op, FGroup); break;
    }
    if (mapped) return;
    if (const auto use = FUnmappedUse.find(op.Name); use != FUnmappedUse.end())
      ++use->second;
    else if (FUnmappedUse.size() < MaxReportedNames)
      FUnmappedUse[op.Name] = 1;
    else
      ++FOtherUnmapped;
  }

  void Remember(std::set<std::string>& names, const std::string& name) {
    if (names.size() < MaxReportedNames) names.insert(name);
  }

  void ControlOpcode(const std::string& name, std::string value, const TLocation& at) {
    if (name == "default_path") {
      std::replace(value.begin(), value.end(), '\\', '/');
      FDefaultPath = std::move(value);
    } else if (StartsWith(name, "label_key")) {
      const std::optional<std::int64_t> key = ParseInteger(std::string_view(name).substr(9));
      if (!key || *key < 0 || *key > 127) Refuse(at, name + ": the key is outside 0..127");
      FKeyLabels[static_cast<int>(*key)] = std::move(value);
    } else {
      Remember(FUnmappedControl, name);
    }
  }

  static int Integer(const TOpcode& op, std::int64_t low, std::int64_t high) {
    const std::optional<std::int64_t> value = ParseInteger(op.Value);
    if (!value || *value < low || *value > high)
      Refuse(op.At, op.Name + "=" + op.Value + " is not a whole number in " + std::to_string(low) +
                        ".." + std::to_string(high));
    return static_cast<int>(*value);
  }

  static double Real(const TOpcode& op, int low, int high) {
    const std::optional<double> value = ParseReal(op.Value);
    if (!value || *value < low || *value > high)
      Refuse(op.At, op.Name + "=" + op.Value + " is not a number in " + std::to_string(low) +
                        ".." + std::to_string(high));
    return *value;
  }

  static std::int64_t GroupNumber(const TOpcode& op) {
    const std::optional<std::int64_t> value = ParseInteger(op.Value);
    if (!value || *value < -MaxGroupNumber || *value > MaxGroupNumber)
      Refuse(op.At, op.Name + "=" + op.Value + " is not a group number");
    return *value;
  }

  static int Note(const TOpcode& op) {
    const std::optional<int> note = ParseNote(op.Value);
    if (!note) Refuse(op.At, op.Name + "=" + op.Value + " is not a key (0..127 or a note name)");
    return *note;
  }

  // Returns whether the opcode has a counterpart in the kit.
  static bool Apply(const TOpcode& op, TRegion& region) {
    const std::string& name = op.Name;
    if (name == "sample") {
      region.Sample = op.Value;
      std::replace(region.Sample.begin(), region.Sample.end(), '\\', '/');
    } else if (name == "key") {
      region.LoKey = region.HiKey = region.KeyCenter = Note(op);
    } else if (name == "lokey") {
      region.LoKey = Note(op);
    } else if (name == "hikey") {
      region.HiKey = Note(op);
    } else if (name == "pitch_keycenter") {
      // "sample" takes the key from the sample file's header: the range decides instead.
      region.KeyCenter = op.Value == "sample" ? -1 : Note(op);
    } else if (name == "lovel") {
      region.LoVel = Integer(op, 0, 127);
    } else if (name == "hivel") {
      region.HiVel = Integer(op, 0, 127);
    } else if (name == "group" || name == "polyphony_group") {
      region.Group = GroupNumber(op);
    } else if (name == "off_by") {
      region.OffBy = GroupNumber(op);
    } else if (name == "seq_position") {
      region.SeqPosition = Integer(op, 1, 100);
    } else if (name == "seq_length") {
      Integer(op, 1, 100);
    } else if (name == "lorand" || name == "hirand") {
      const std::optional<double> value = ParseReal(op.Value);
      if (!value || *value < 0 || *value > 1)
        Refuse(op.At, name + "=" + op.Value + " is not a number in 0..1");
      if (name == "lorand") region.LoRand = *value;
    } else if (name == "trigger") {
      static const std::set<std::string> Triggers = {"attack", "release", "first", "legato",
                                                     "release_key"};
      if (Triggers.count(op.Value) == 0) Refuse(op.At, "trigger=" + op.Value + " is not a trigger");
      region.Trigger = op.Value;
    } else if (name == "volume") {
      region.Volume = Real(op, -144, 48);
    } else if (name == "amplitude") {
      region.Amplitude = Real(op, 0, 100);
    } else if (name == "pan") {
      region.Pan = Real(op, -100, 100);
    } else if (name == "tune") {
      region.Tune = Real(op, -9600, 9600);
    } else if (name == "pitch_keytrack") {
      region.PitchKeytrack = Real(op, -1200, 1200);
    } else if (name == "transpose") {
      region.Transpose = Integer(op, -127, 127);
    } else if (name == "loop_mode") {
      // A drum pad plays its sample once to the end; other modes have no counterpart.
      return op.Value == "one_shot";
    } else if (name == "region_label") {
      region.RegionLabel = op.Value;
    } else if (name == "group_label") {
      region.GroupLabel = op.Value;
    } else if (name == "master_label") {
      region.MasterLabel = op.Value;
    } else if (name == "global_label") {
      region.GlobalLabel = op.Value;
    } else {
      return false;
    }
    return true;
  }

  void FinishRegion() {
    if (!FInRegion) return;
    FInRegion = false;
    TRegion region = std::move(FRegion);
    region.DefaultPath = FDefaultPath;
    const std::string line = "line " + std::to_string(region.At.Line);
    if (region.Sample.empty()) {
      FNoSample.push_back(line);
    } else if (region.Sample[0] == '*') {
      FGenerated.push_back(line + " (" + region.Sample + ")");
    } else if (region.Trigger != "attack") {
      FOtherTrigger.push_back(line + " (" + region.Trigger + ")");
    } else if (region.LoKey < 0 || region.HiKey < 0) {
      FNoKey.push_back(line);
    } else if (region.LoKey > region.HiKey || region.LoVel > region.HiVel) {
      FEmptyRange.push_back(line);
    } else {
      FRegions.push_back(std::move(region));
    }
  }

  static int KeyOf(const TRegion& region) {
    if (region.KeyCenter >= region.LoKey && region.KeyCenter <= region.HiKey)
      return region.KeyCenter;
    return region.LoKey;
  }

  std::string PadName(int key, const std::vector<const TRegion*>& regions) const {
    for (const TRegion* region : regions)
      if (!region->RegionLabel.empty()) return region->RegionLabel;
    if (const auto label = FKeyLabels.find(key);
        label != FKeyLabels.end() && !label->second.empty())
      return label->second;
    for (const auto member : {&TRegion::GroupLabel, &TRegion::MasterLabel, &TRegion::GlobalLabel})
      for (const TRegion* region : regions)
        if (!(region->*member).empty()) return region->*member;
    return {};
  }

  TImportSource MapRegions() {
    if (FRegions.empty())
      throw EKitImportError("Cannot import " + FRootPath +
                            ": no region plays a sample, so there is nothing to import");
    std::vector<std::string> notMapped;
    AddList(notMapped, "Regions without a sample", FNoSample);
    AddList(notMapped, "Regions with generated sounds", FGenerated);
    AddList(notMapped, "Regions not played by a key press", FOtherTrigger);
    AddList(notMapped, "Regions without a key (lokey/hikey -1)", FNoKey);
    AddList(notMapped, "Regions that never play (low above high)", FEmptyRange);

    std::map<int, std::vector<const TRegion*>> byKey;
    std::vector<std::string> spanning;
    for (const TRegion& region : FRegions) {
      const int key = KeyOf(region);
      byKey[key].push_back(&region);
      if (region.LoKey != region.HiKey)
        spanning.push_back("line " + std::to_string(region.At.Line) + " (keys " +
                           std::to_string(region.LoKey) + "-" + std::to_string(region.HiKey) +
                           " on " + std::to_string(key) + ")");
    }
    if (!spanning.empty())
      notMapped.push_back(
          "Regions spanning several keys, each played on one key only, its pitch centre or else "
          "its lowest (" +
          std::to_string(spanning.size()) + "): " + ListForReport(spanning));

    const auto chokes = ChokeSets(byKey, notMapped);
    std::vector<TImportedInstrument> instruments;
    for (const auto& [key, regions] : byKey) {
      TImportedInstrument& instrument = instruments.emplace_back();
      instrument.Key = key;
      instrument.Name = PadName(key, regions);
      instrument.Origin = "key " + std::to_string(key);
      if (const auto choke = chokes.find(key); choke != chokes.end()) {
        instrument.ChokeSet = choke->second.first;
        instrument.PreferredGroup = choke->second.second;
      }
      instrument.Layers.reserve(regions.size());
      for (const TRegion* region : regions) {
        TImportedLayer& layer = instrument.Layers.emplace_back();
        // default_path is a prefix of relative paths only.
        const std::string& sample = region->Sample;
        const bool absolute =
            sample[0] == '/' || (sample.size() > 2 && sample[1] == ':' && sample[2] == '/');
        layer.Sample =
            SamplePathFrom(FRootFolder, absolute ? sample : region->DefaultPath + sample);
        layer.Low = region->LoVel;
        layer.High = region->HiVel;
        layer.Rank = region->SeqPosition - 1 + region->LoRand;
        layer.Origin = (*region->At.File == FRootPath ? "" : *region->At.File + ", ") + "line " +
                       std::to_string(region->At.Line);
        layer.VelocityLow = region->LoVel;
        layer.VelocityHigh = region->HiVel;
        layer.GainDb = region->Volume + 20 * std::log10(region->Amplitude / 100);
        // A region played on a key other than its pitch centre sounds shifted by the distance.
        const double shift =
            region->KeyCenter >= 0 ? (key - region->KeyCenter) * region->PitchKeytrack / 100 : 0;
        layer.Pitch = region->Transpose + region->Tune / 100 + shift;
        layer.Pan = region->Pan / 100;
      }
    }

    std::vector<std::string> unmapped;
    for (const auto& [name, uses] : FUnmappedUse)
      unmapped.push_back(name + (uses == 1 ? "" : " (" + std::to_string(uses) + " times)"));
    if (FOtherUnmapped > 0)
      unmapped.push_back(std::to_string(FOtherUnmapped) + " uses of further opcodes");
    if (!unmapped.empty())
      notMapped.push_back("Opcodes without a counterpart, ignored: " + ListForReport(unmapped, 40));
    if (!FUnmappedControl.empty())
      notMapped.push_back("<control> opcodes without a counterpart, ignored: " +
                          ListForReport({FUnmappedControl.begin(), FUnmappedControl.end()}, 40));
    if (!FSkippedHeaders.empty())
      notMapped.push_back("Sections without a counterpart, skipped: " +
                          ListForReport({FSkippedHeaders.begin(), FSkippedHeaders.end()}, 40));
    return {std::move(instruments), std::move(notMapped)};
  }

  static void AddList(std::vector<std::string>& report, const std::string& what,
                      const std::vector<std::string>& items) {
    if (!items.empty())
      report.push_back(what + ", ignored (" + std::to_string(items.size()) +
                       "): " + ListForReport(items));
  }

  // Per key that cuts or is cut off: the set it belongs to and the group number it prefers.
  // Nodes of the union are the SFZ group numbers, and one per key for regions of group 0, which
  // belong to no shared group; each key joins the groups of its regions, since a pad has one.
  std::map<int, std::pair<std::int64_t, std::int64_t>> ChokeSets(
      const std::map<int, std::vector<const TRegion*>>& byKey,
      std::vector<std::string>& notMapped) {
    std::map<std::pair<bool, std::int64_t>, std::size_t> nodeOf;  // (is a key, number)
    std::vector<std::size_t> parent;
    const auto node = [&](bool isKey, std::int64_t number) {
      const auto [it, added] = nodeOf.try_emplace({isKey, number}, parent.size());
      if (added) parent.push_back(parent.size());
      return it->second;
    };
    const auto root = [&](std::size_t n) {
      while (parent[n] != n) n = parent[n] = parent[parent[n]];
      return n;
    };
    const auto own = [&](int key, const TRegion& r) {
      return r.Group != 0 ? node(false, r.Group) : node(true, key);
    };
    std::set<std::int64_t> groups;
    for (const auto& [key, regions] : byKey)
      for (const TRegion* region : regions) groups.insert(region->Group);

    std::set<std::pair<std::int64_t, std::int64_t>> cuts;  // (group cut off, group cutting)
    for (const auto& [key, regions] : byKey) {
      const std::size_t first = own(key, *regions.front());
      for (const TRegion* region : regions) {
        parent[root(own(key, *region))] = root(first);
        if (region->OffBy != 0 && groups.count(region->OffBy) != 0) {
          parent[root(node(false, region->OffBy))] = root(first);
          cuts.insert({region->Group, region->OffBy});
        }
      }
    }
    bool oneWay = false;
    std::set<std::size_t> cutting;
    for (const auto& [cut, by] : cuts) {
      if (cut != by && cuts.count({by, cut}) == 0) oneWay = true;
      cutting.insert(root(node(false, by)));
    }
    if (oneWay)
      notMapped.push_back(
          "off_by that cuts off one way only became mutual: the pads of a group here cut each "
          "other off");

    std::map<std::size_t, std::int64_t> preferred;
    for (const auto& [key, regions] : byKey)
      for (const TRegion* region : regions) {
        const std::size_t set = root(own(key, *region));
        if (cutting.count(set) == 0 || region->Group < 1 || region->Group > 127) continue;
        const auto [it, added] = preferred.try_emplace(set, region->Group);
        if (!added) it->second = std::min(it->second, region->Group);
      }
    std::map<int, std::pair<std::int64_t, std::int64_t>> result;
    for (const auto& [key, regions] : byKey) {
      const std::size_t set = root(own(key, *regions.front()));
      if (cutting.count(set) == 0) continue;
      const auto it = preferred.find(set);
      result[key] = {static_cast<std::int64_t>(set), it == preferred.end() ? 0 : it->second};
    }
    return result;
  }

  TImportFiles& FFiles;
  std::string FRootPath;
  std::string FRootFolder;
  // Names of the files read; locations point into it, so it never moves its elements.
  std::deque<std::string> FFileNames;
  std::vector<std::string> FIncludeStack;
  std::map<std::string, std::string> FDefines;
  std::size_t FTotalBytes = 0;
  int FIncludes = 0;

  ELevel FLevel = ELevel::None;
  // The opcodes in effect at each level.
  TRegion FGlobal, FMaster, FGroup, FRegion;
  bool FInRegion = false;
  int FRegionCount = 0;
  std::string FDefaultPath;
  std::map<int, std::string> FKeyLabels;

  // A deque: regions never move once read, however many follow.
  std::deque<TRegion> FRegions;
  std::vector<std::string> FNoSample, FGenerated, FOtherTrigger, FNoKey, FEmptyRange;
  std::map<std::string, int> FUnmappedUse;
  int FOtherUnmapped = 0;
  std::set<std::string> FUnmappedControl;
  std::set<std::string> FSkippedHeaders;
};

}  // namespace

TImportResult ImportSfz(const std::string& path) {
  TDiskImportFiles files;
  return ImportSfz(fs::absolute(path).lexically_normal().string(), files);
}

TImportResult ImportSfz(const std::string& path, TImportFiles& files) {
  return BuildImportedKit(ReadSfz(path, files), files);
}

TImportSource ReadSfz(const std::string& path, TImportFiles& files) {
  TImportSource source = TSfzParser(files, path).Read();
  // The parser has read the file, within its limit.
  ApplySfzPadOrder(files.ReadText(path, MaxFileBytes), source.Instruments);
  return source;
}

}  // namespace zb6
