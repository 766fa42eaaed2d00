/*
 * Turns a list of measured sample files into drum instruments with their layers loudest first, and
 * those into an import source. ProposeFolderKit splits each name with SplitStem, groups the files
 * by folder and base name, lets AreVariants decide whether a numbered group is one drum or
 * several, then classifies each drum and orders its layers. Loudness ranks the layers, and names
 * settle only the order that loudness leaves too close to tell. FolderImportSource relies on that
 * order, since it derives each layer's range and velocities from its position alone.
 */
#include "kit/formats/FolderKit.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "kit/Names.h"

namespace zb6 {

namespace {

// Layer words, and how loud each says its sample is. Single letters ("p", "f") are left out:
// "hh_p" is a pedal hat.
constexpr std::array<std::pair<std::string_view, double>, 24> kLevelWords{{
    {"ppp", 1},     {"pp", 2},       {"mp", 4},      {"mf", 5},      {"ff", 7},
    {"fff", 8},     {"softest", 1},  {"softer", 1.5}, {"soft", 2},    {"light", 2},
    {"ghost", 1},   {"quiet", 2},    {"gentle", 2},  {"med", 4},     {"medium", 4},
    {"normal", 4},  {"hard", 6},     {"harder", 6.5}, {"hardest", 7}, {"loud", 6},
    {"louder", 6.5}, {"loudest", 7}, {"accent", 7},  {"strong", 6},
}};

// The dot counts too, as Stem removes only the last one: "Kick.soft.wav" still splits into "Kick"
// and "soft".
bool IsSeparator(char c) {
  return c == ' ' || c == '_' || c == '-' || c == '.';
}

// Bytes from 0x80 up count as letters, so a UTF-8 name without ASCII letters is not taken for a
// bare number.
bool HasLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isalpha(c) != 0 || c >= 0x80; });
}

void TrimSeparators(std::string& text) {
  while (!text.empty() && IsSeparator(text.back())) text.pop_back();
  while (!text.empty() && IsSeparator(text.front())) text.erase(text.begin());
}

// "HiHatSemiopen" -> "Hi Hat Semiopen", "EE_Kick_Lite" -> "EE Kick Lite", "24Ride" -> "24 Ride".
std::string InWords(std::string_view text) {
  std::string words;
  char last = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsSeparator(c)) {
      if (!words.empty() && words.back() != ' ') words += ' ';
      // Remembering a space here keeps the boundary test from adding a second one before a capital
      // or digit that follows a separator.
      last = ' ';
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    const auto l = static_cast<unsigned char>(last);
    const bool boundary =
        last != 0 && last != ' ' &&
        ((std::isupper(u) != 0 && std::islower(l) != 0) ||
         ((std::isdigit(u) != 0) != (std::isdigit(l) != 0) && std::isalnum(u) != 0 &&
          std::isalnum(l) != 0));
    if (boundary) words += ' ';
    words += c;
    last = c;
  }
  TrimSeparators(words);
  return words;
}

std::string Stem(const std::string& path) {
  std::string name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  // A dot at the very start belongs to the name, so the stem of a file with no other dot is never
  // empty.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// The folder a file lies in, relative to the chosen one ("" for the chosen one itself).
std::string ParentOf(const std::string& folder, const std::string& path) {
  // For "/kits/A/Kick/1.wav" in "/kits/A" this gives "Kick": the prefix goes first, then the slash
  // left in front.
  const std::size_t slash = path.rfind('/');
  std::string parent = slash == std::string::npos ? std::string() : path.substr(0, slash);
  if (parent.size() >= folder.size() && parent.compare(0, folder.size(), folder) == 0)
    parent.erase(0, folder.size());
  while (!parent.empty() && parent.front() == '/') parent.erase(parent.begin());
  return parent;
}

// Which way an instrument's layer numbers run, judged on the pairs the measurement tells apart:
// 1 when the higher number is the louder sample more often than not, -1 when the lower is, 0
// when neither (or no numbers).
int NumberDirection(const std::vector<TFolderLayer>& layers) {
  // Each pair casts one vote. Numbers 1, 2, 3 at -20, -14 and -17 LUFS, if all far enough apart,
  // vote +1, +1 and -1: the direction is 1.
  int votes = 0;
  for (std::size_t i = 0; i < layers.size(); ++i)
    for (std::size_t j = i + 1; j < layers.size(); ++j) {
      const TFolderLayer& a = layers[i];
      const TFolderLayer& b = layers[j];
      if (!a.Number || !b.Number || *a.Number == *b.Number) continue;
      // Written as a negation so that a NaN difference, as between two levels of -inf, is skipped
      // as well.
      if (!(std::abs(a.File.Lufs - b.File.Lufs) > NameBreaksTiesLu)) continue;
      votes += (*a.Number > *b.Number) == (a.File.Lufs > b.File.Lufs) ? 1 : -1;
    }
  return votes > 0 ? 1 : votes < 0 ? -1 : 0;
}

// Loudest first; neighbours too close to tell by measurement keep the order their names give:
// their layer words, else their numbers the way the instrument's numbers run.
void OrderLoudestFirst(std::vector<TFolderLayer>& layers) {
  std::stable_sort(layers.begin(), layers.end(), [](const TFolderLayer& a, const TFolderLayer& b) {
    return a.File.Lufs > b.File.Lufs;
  });
  const int direction = NumberDirection(layers);
  // Whether the name puts `lower` above `upper`.
  const auto namedLouder = [direction](const TFolderLayer& upper, const TFolderLayer& lower) {
    if (upper.NamedLevel && lower.NamedLevel) return *lower.NamedLevel > *upper.NamedLevel;
    // A layer word on one side only cannot be compared with a number on the other, so the measured
    // order stands.
    if (upper.NamedLevel || lower.NamedLevel || !upper.Number || !lower.Number) return false;
    // With direction 1, number 3 below number 2 moves up; with -1 it stays; with 0 nothing moves.
    return direction * (*lower.Number - *upper.Number) > 0;
  };
  // Words and numbers mixed in one group need not give a consistent order, so the number of passes
  // is capped to make sure the loop ends.
  for (std::size_t pass = 0; pass < layers.size(); ++pass) {
    bool swapped = false;
    for (std::size_t i = 0; i + 1 < layers.size(); ++i) {
      TFolderLayer& upper = layers[i];
      TFolderLayer& lower = layers[i + 1];
      if (!namedLouder(upper, lower)) continue;
      // Only pairs this close ever swap, so two layers further apart keep their measured order
      // whatever their names say.
      if (std::abs(upper.File.Lufs - lower.File.Lufs) > NameBreaksTiesLu) continue;
      std::swap(upper, lower);
      swapped = true;
    }
    if (!swapped) break;
  }
}

// Whether samples named alike but for a number are separate drums rather than layers of one
// (see the header).
bool AreVariants(const std::vector<TFolderLayer>& members, const std::vector<TStemParts>& parts) {
  // One member numbered in another style is enough to send the whole group to the stricter tests
  // below.
  const bool layerStyle = std::all_of(parts.begin(), parts.end(),
                                      [](const TStemParts& p) { return p.LayerStyleNumber; });
  double darkest = HUGE_VAL;
  double brightest = 0;
  for (const TFolderLayer& member : members) {
    // Members without a positive brightness are left out, which keeps the logarithm defined; with
    // none left the span is 0 octaves. From 500 Hz to 2000 Hz it is 2.
    if (member.File.BrightnessHz <= 0) continue;
    darkest = std::min(darkest, member.File.BrightnessHz);
    brightest = std::max(brightest, member.File.BrightnessHz);
  }
  const double octaves = brightest > 0 ? std::log2(brightest / darkest) : 0;
  double loudest = -HUGE_VAL;
  double softest = HUGE_VAL;
  for (const TFolderLayer& member : members) {
    loudest = std::max(loudest, member.File.Lufs);
    softest = std::min(softest, member.File.Lufs);
  }
  // Layers are recorded apart in loudness; numbered takes all as loud as each other are
  // different drums (or round robins, which a pad's velocity zones cannot play either).
  if (layerStyle) return octaves > DrumsApartOctaves || !(loudest - softest > NameBreaksTiesLu);
  // A number right behind a letter, as in "Tom1", marks separate drums, and one such member
  // decides it.
  if (std::any_of(parts.begin(), parts.end(), [](const TStemParts& p) { return p.GluedNumber; }))
    return true;
  std::vector<int> numbers;
  for (const TStemParts& p : parts) numbers.push_back(p.Number.value_or(0));
  std::vector<int> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  // Layers are expected to be numbered without a gap or a repeat: 1, 2, 4 are separate drums, and
  // so are 1, 1. Past this point the numbers are distinct, which the rank correlation needs.
  for (std::size_t i = 1; i < sorted.size(); ++i)
    if (sorted[i] != sorted[i - 1] + 1) return true;

  std::vector<std::size_t> byLoudness(members.size());
  for (std::size_t i = 0; i < byLoudness.size(); ++i) byLoudness[i] = i;
  std::stable_sort(byLoudness.begin(), byLoudness.end(), [&](std::size_t a, std::size_t b) {
    return members[a].File.Lufs < members[b].File.Lufs;
  });
  const double spread =
      members[byLoudness.back()].File.Lufs - members[byLoudness.front()].File.Lufs;
  // Too small a spread means separate drums; the negation sends a NaN spread the same way.
  if (!(spread >= LayersApartLu)) return true;

  if (octaves > LayerTimbreOctaves) return true;

  // Two ranks always correlate at exactly 1 or -1, so the test below would say nothing about a
  // pair.
  if (members.size() < 3) return false;
  // Spearman's rank correlation of number and loudness (distinct numbers: no ties).
  std::vector<std::size_t> byNumber = byLoudness;
  std::stable_sort(byNumber.begin(), byNumber.end(),
                   [&](std::size_t a, std::size_t b) { return numbers[a] < numbers[b]; });
  const auto n = static_cast<double>(members.size());
  double squares = 0;
  for (std::size_t rank = 0; rank < byNumber.size(); ++rank) {
    const auto loudnessRank = static_cast<std::size_t>(
        std::find(byLoudness.begin(), byLoudness.end(), byNumber[rank]) - byLoudness.begin());
    const double d = static_cast<double>(rank) - static_cast<double>(loudnessRank);
    squares += d * d;
  }
  // Four samples whose loudness ranks run 1, 2, 4, 3 in number order have squares = 2, so rho = 1
  // - 12 / 60 = 0.8. The sign is dropped below because numbers may fall as loudness rises and
  // still mark layers.
  const double rho = 1 - 6 * squares / (n * (n * n - 1));
  return std::abs(rho) < NumbersFollowLoudness;
}

}  // namespace

// Peels one number or one layer word off the end per round. "Kick Hard 1" gives number 1, then
// level 6, then base "Kick"; "Tom1-Soft" gives level 2 and base "Tom1". The base is empty when the
// stem is only a layer word.
TStemParts SplitStem(const std::string& stem) {
  TStemParts parts;
  std::string rest = stem;
  TrimSeparators(rest);
  for (int round = 0; round < 3; ++round) {
    std::size_t digits = rest.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(rest[digits - 1])) != 0) --digits;
    // "Tom1-Soft": a number before the layer word is the drum's.
    if (digits < rest.size() && !parts.Number && !parts.NamedLevel &&
        HasLetter(std::string_view(rest).substr(0, digits))) {
      // At most six digits are read, so atoi cannot overflow.
      parts.Number = std::atoi(rest.substr(digits, 6).c_str());
      // "Snare 01" and "Snare-1" are layer style, "Snare 1" is not. Both flags look at the
      // characters around the number, so they must be set before the resize cuts it off.
      parts.LayerStyleNumber = (rest.size() - digits > 1 && rest[digits] == '0') ||
                               (digits > 0 && rest[digits - 1] == '-');
      parts.GluedNumber = digits > 0 && std::isalpha(static_cast<unsigned char>(rest[digits - 1])) != 0;
      rest.resize(digits);
      TrimSeparators(rest);
      continue;
    }
    bool found = false;
    for (const auto& [word, level] : kLevelWords) {
      if (parts.NamedLevel || rest.size() < word.size()) continue;
      const std::size_t at = rest.size() - word.size();
      if (LowerCase(rest.substr(at)) != word) continue;
      const auto before = at == 0 ? ' ' : static_cast<unsigned char>(rest[at - 1]);
      const auto first = static_cast<unsigned char>(rest[at]);
      // The word must follow a separator, or start with a capital after a character that is none:
      // "KickHard" loses "Hard", while "KICKHARD" and "kickhard" stay whole.
      const bool boundary = IsSeparator(static_cast<char>(before)) ||
                            (std::isupper(first) != 0 && std::isupper(before) == 0);
      if (!boundary) continue;
      parts.NamedLevel = level;
      rest.resize(at);
      TrimSeparators(rest);
      found = true;
      break;
    }
    if (!found) break;
  }
  parts.Base = rest;
  return parts;
}

TFolderKit ProposeFolderKit(const std::string& folder, std::vector<TFolderFile> files) {
  TFolderKit kit;
  // Sorting by path makes the result independent of the order in which the files were listed;
  // group names and the order of equal drums follow from it.
  std::sort(files.begin(), files.end(),
            [](const TFolderFile& a, const TFolderFile& b) { return a.Path < b.Path; });

  // Members and Parts run in step: the same index in both is the same file.
  struct TGroup {
    std::string Name;
    std::vector<TFolderLayer> Members;
    std::vector<TStemParts> Parts;
  };
  struct TParsed {
    TFolderFile File;
    std::string Parent;
    TStemParts Parts;
  };
  std::vector<TParsed> parsed;
  for (TFolderFile& file : files) {
    const std::string parent = ParentOf(folder, file.Path);
    if (!file.Problem.empty()) {
      kit.NotTaken.push_back((parent.empty() ? "" : parent + "/") + FileNameOf(file.Path) + ": " +
                             file.Problem);
      continue;
    }
    TStemParts parts = SplitStem(Stem(file.Path));
    // "Kick/soft.wav", "Kick/03.wav": the folder names the drum.
    if (!HasLetter(parts.Base)) {
      // SplitStem takes a number only with a letter somewhere before it, so "03" arrives as the
      // base; it becomes number 3 here, before the folder's name replaces it.
      if (!parts.Base.empty() && !parts.Number)
        parts.Number = std::atoi(parts.Base.substr(0, 6).c_str());
      parts.Base = FileNameOf(parent.empty() ? folder : parent);
    }
    parsed.push_back({std::move(file), parent, std::move(parts)});
  }
  // "HiHat_1" and "hi hat 2" share the key of "hi hat", while the folder in front keeps equal
  // names from different folders apart.
  const auto keyOf = [](const TParsed& p) { return p.Parent + "/" + LowerCase(InWords(p.Parts.Base)); };
  // A layer word tells layers only where the name comes in two levels or more: "Clap" and
  // "Clap Hard" are two claps, "Kick Hard 1" and "Kick Hard 2" two hard kicks.
  std::map<std::string, std::set<double>> levels;
  // Levels are counted, not words: "soft" and "light" both stand for 2 and make a single level.
  // The count must be complete before the next loop, which rewrites the bases keyOf reads.
  for (const TParsed& p : parsed)
    if (p.Parts.NamedLevel) levels[keyOf(p)].insert(*p.Parts.NamedLevel);
  for (TParsed& p : parsed) {
    if (!p.Parts.NamedLevel || levels[keyOf(p)].size() >= 2) continue;
    const std::optional<int> number = p.Parts.Number;
    // Only the number comes off (SplitStem takes a trailing number before the level word).
    std::string withLevel = Stem(p.File.Path);
    std::size_t digits = withLevel.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(withLevel[digits - 1])) != 0)
      --digits;
    // "Kick Hard 1" becomes base "Kick Hard" with number 1. Without a number the digits stay, as
    // they belong to the name.
    if (number) withLevel.resize(digits);
    TrimSeparators(withLevel);
    p.Parts.Base = withLevel;
    p.Parts.NamedLevel.reset();
  }
  std::map<std::string, TGroup> groups;
  // The map sorts by key, so this list keeps the groups in the order their first files came.
  std::vector<std::string> order;
  for (TParsed& p : parsed) {
    const std::string key = keyOf(p);
    auto [at, added] = groups.try_emplace(key);
    if (added) {
      at->second.Name = InWords(p.Parts.Base);
      order.push_back(key);
    }
    at->second.Members.push_back({std::move(p.File), p.Parts.NamedLevel, p.Parts.Number});
    at->second.Parts.push_back(p.Parts);
  }

  std::vector<TFolderInstrument> instruments;
  for (const std::string& key : order) {
    TGroup& group = groups.at(key);
    const bool named = std::any_of(group.Members.begin(), group.Members.end(),
                                   [](const TFolderLayer& m) { return m.NamedLevel.has_value(); });
    const bool numbered = std::all_of(group.Parts.begin(), group.Parts.end(),
                                      [](const TStemParts& p) { return p.Number.has_value(); });
    // A single layer word makes the group layers of one drum. Otherwise AreVariants is asked, and
    // only when every member has a number, which it and the names built below depend on.
    if (!named && numbered && group.Members.size() > 1 && AreVariants(group.Members, group.Parts)) {
      for (std::size_t i = 0; i < group.Members.size(); ++i) {
        TFolderInstrument instrument;
        instrument.Name = group.Name + " " + std::to_string(*group.Parts[i].Number);
        instrument.Layers.push_back(std::move(group.Members[i]));
        instruments.push_back(std::move(instrument));
      }
      continue;
    }
    TFolderInstrument instrument;
    // A lone numbered sample keeps its number: "Snare 2" beside "Snare 1".
    instrument.Name = group.Members.size() == 1 && group.Parts[0].Number && !named
                          ? group.Name + " " + std::to_string(*group.Parts[0].Number)
                          : group.Name;
    instrument.Layers = std::move(group.Members);
    instruments.push_back(std::move(instrument));
  }
  for (TFolderInstrument& instrument : instruments) {
    // The middle of the layers' rings: a soft take's short ring and a long tail of noise aside.
    std::vector<double> rings;
    for (const TFolderLayer& layer : instrument.Layers) rings.push_back(layer.File.RingSeconds);
    // For an even count this is the upper of the two middle values: 0.2, 0.5, 0.6 and 3.0 seconds
    // give 0.6. An instrument has at least one layer, so the index is valid.
    std::nth_element(rings.begin(), rings.begin() + static_cast<std::ptrdiff_t>(rings.size() / 2),
                     rings.end());
    instrument.RingSeconds = rings[rings.size() / 2];
    // The ring helps classify the drum, so it has to be set first.
    instrument.Drum = ClassifyDrum(instrument.Name, instrument.RingSeconds);
    OrderLoudestFirst(instrument.Layers);
  }
  std::stable_sort(instruments.begin(), instruments.end(),
                   [](const TFolderInstrument& a, const TFolderInstrument& b) {
                     // Drums of equal preference stay in path order, because the sort is stable.
                     return PadPreference(a.Drum.Class) < PadPreference(b.Drum.Class);
                   });
  kit.Instruments = std::move(instruments);
  return kit;
}

TImportSource FolderImportSource(const TFolderKit& kit) {
  TImportSource source;
  std::vector<TDrumName> drums;
  for (const TFolderInstrument& instrument : kit.Instruments) drums.push_back(instrument.Drum);
  // The keys are read by instrument index below, so the drums must be passed in the same order.
  const std::vector<int> keys = AssignDrumKeys(drums);
  for (std::size_t i = 0; i < kit.Instruments.size(); ++i) {
    const TFolderInstrument& from = kit.Instruments[i];
    TImportedInstrument instrument;
    instrument.Name = from.Name;
    instrument.Key = keys[i];
    instrument.RingSeconds = from.RingSeconds;
    const std::size_t count = from.Layers.size();
    instrument.Origin = std::to_string(count) + (count == 1 ? " sample" : " samples") + ", " +
                        DrumClassName(from.Drum.Class);
    for (std::size_t l = 0; l < count; ++l) {
      TImportedLayer layer;
      layer.Sample = from.Layers[l].File.Path;
      // Loudest first: the highest range; the velocities split evenly, for the table.
      layer.Low = layer.High = static_cast<double>(count - l);
      // Three layers get 86-127, 44-85 and 0-43. Each lower bound is one above the next layer's
      // upper bound, so the ranges meet without overlap, and the softest reaches down to 0.
      layer.VelocityHigh = static_cast<int>(127 - (127 * l) / count);
      layer.VelocityLow = static_cast<int>(127 - (127 * (l + 1)) / count) + (l + 1 == count ? 0 : 1);
      if (l + 1 == count) layer.VelocityLow = 0;
      layer.Origin = FileNameOf(layer.Sample);
      layer.MeasuredLufs = from.Layers[l].File.Lufs;
      instrument.Layers.push_back(std::move(layer));
    }
    source.Instruments.push_back(std::move(instrument));
  }
  // Each entry already names its file and the problem, as ProposeFolderKit wrote it.
  if (!kit.NotTaken.empty())
    source.NotMapped.push_back("Files not taken: " + ListForReport(kit.NotTaken, 12));
  return source;
}

}  // namespace zb6
