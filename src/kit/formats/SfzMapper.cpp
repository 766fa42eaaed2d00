/*
 * Turns the headers and opcodes of an SFZ file into a TImportSource: an instrument per key, with a
 * layer for each region played there. OnHeader and OnOpcode take the file in its written order,
 * and Finish comes after the last of them. Settings pass down a chain of records, FGlobal,
 * FMaster, FGroup and FRegion, where a header starts its level as a copy of the one above.
 * FinishRegion closes a region and puts it either in FRegions or in one of the lists for the
 * report. Finish then groups the regions by key, while ChokeSets and VelocitySensitivity reduce
 * the format's finer rules to what a kit can hold. Bad values are refused on the spot; what merely
 * has no counterpart is collected and reported.
 */
#include "kit/formats/SfzMapper.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>

#include "kit/VelocityCurve.h"
#include "kit/formats/KitImportError.h"

namespace zb6 {

namespace {

// Counts every region header, including regions that FinishRegion later leaves out.
constexpr int MaxRegions = 100000;
// Distinct names kept for the report; a hostile file could otherwise fill memory with them.
constexpr std::size_t MaxReportedNames = 200;
// group and off_by are unsigned 32-bit numbers in the format; negative ones occur in the wild.
constexpr std::int64_t MaxGroupNumber = 4294967295;

using TRegion = TSfzMapper::TRegion;

// One opcode as the helpers below pass it around. It only refers to its strings and location, so
// it must not outlive the OnOpcode call that makes it.
struct TOpcode {
  const std::string& Name;
  const std::string& Value;
  const TSfzLocation& At;
};


// A MIDI note as a number or a note name with octave, middle C being c4 = 60 ("c#4", "eb2",
// "C-1" = 0). -1 stands for "no key" where the format allows it.
std::optional<int> ParseNote(std::string_view text) {
  // Numbers go first, so "-1" and "60" never reach the letter rules. A number out of range is
  // refused here rather than tried as a name.
  if (const std::optional<std::int64_t> number = ParseInteger(text)) {
    if (*number < -1 || *number > 127) return std::nullopt;
    return static_cast<int>(*number);
  }
  // A name needs a letter and an octave. The check also guarantees that text[1] exists and that
  // the substr below starts within the text.
  if (text.size() < 2) return std::nullopt;
  static constexpr int Steps[7] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
  // Setting bit 0x20 lowers an ASCII capital, so "C4" and "c4" read alike.
  const char letter = static_cast<char>(text[0] | 0x20);
  if (letter < 'a' || letter > 'g') return std::nullopt;
  int note = Steps[letter - 'a'];
  std::size_t next = 1;
  if (text[next] == '#') {
    ++note;
    ++next;
  } else if (text[next] == 'b') {
    // A "b" in second place is always a flat, also after the note b: "bb3" is 11 - 1 = 10, and (3
    // + 1) x 12 + 10 = 58.
    --note;
    ++next;
  }
  const std::optional<std::int64_t> octave = ParseInteger(text.substr(next));
  if (!octave || *octave < -1 || *octave > 9) return std::nullopt;
  const std::int64_t midi = (*octave + 1) * 12 + note;
  // The accidental can push a valid octave over either end: "g#9" gives 128 and "cb-1" gives -1.
  // Without this check the latter would pass for "no key".
  if (midi < 0 || midi > 127) return std::nullopt;
  return static_cast<int>(midi);
}

// Once the set is full, new names are dropped without a trace; names already in it are unaffected.
void Remember(std::set<std::string>& names, const std::string& name) {
  if (names.size() < MaxReportedNames) names.insert(name);
}

// The range is checked on the 64-bit value before the cast, so `low` and `high` must themselves
// fit an int.
int Integer(const TOpcode& op, std::int64_t low, std::int64_t high) {
  const std::optional<std::int64_t> value = ParseInteger(op.Value);
  if (!value || *value < low || *value > high)
    RefuseSfz(op.At, op.Name + "=" + op.Value + " is not a whole number in " + std::to_string(low) +
                      ".." + std::to_string(high));
  return static_cast<int>(*value);
}

double Real(const TOpcode& op, int low, int high) {
  const std::optional<double> value = ParseReal(op.Value);
  if (!value || *value < low || *value > high)
    RefuseSfz(op.At, op.Name + "=" + op.Value + " is not a number in " + std::to_string(low) +
                      ".." + std::to_string(high));
  return *value;
}

// Kept in 64 bits, since the upper limit does not fit an int. 0 is accepted and means no group, or
// no off_by, to ChokeSets.
std::int64_t GroupNumber(const TOpcode& op) {
  const std::optional<std::int64_t> value = ParseInteger(op.Value);
  if (!value || *value < -MaxGroupNumber || *value > MaxGroupNumber)
    RefuseSfz(op.At, op.Name + "=" + op.Value + " is not a group number");
  return *value;
}

int Note(const TOpcode& op) {
  const std::optional<int> note = ParseNote(op.Value);
  if (!note) RefuseSfz(op.At, op.Name + "=" + op.Value + " is not a key (0..127 or a note name)");
  return *note;
}

// Returns whether the opcode has a counterpart in the kit.
bool Apply(const TOpcode& op, TRegion& region) {
  const std::string& name = op.Name;
  if (name == "sample") {
    region.Sample = op.Value;
    std::replace(region.Sample.begin(), region.Sample.end(), '\\', '/');
  } else if (name == "key") {
    // Sets all three, so the order of opcodes counts: a later lokey, hikey or pitch_keycenter
    // overrides its part, and a later key overrides them all. key=-1 leaves the region without a
    // key, and FinishRegion then reports it.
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
    // Checked but not stored: the position alone ranks round robins. It counts as mapped, so it
    // does not show up in the report.
    Integer(op, 1, 100);
  } else if (name == "lorand" || name == "hirand") {
    const std::optional<double> value = ParseReal(op.Value);
    if (!value || *value < 0 || *value > 1)
      RefuseSfz(op.At, name + "=" + op.Value + " is not a number in 0..1");
    // Only the lower bound is kept, as it is enough to order the random alternatives; hirand is
    // checked and let go.
    if (name == "lorand") region.LoRand = *value;
  } else if (name == "trigger") {
    static const std::set<std::string> Triggers = {"attack", "release", "first", "legato",
                                                   "release_key"};
    if (Triggers.count(op.Value) == 0) RefuseSfz(op.At, "trigger=" + op.Value + " is not a trigger");
    region.Trigger = op.Value;
  } else if (name == "volume") {
    region.Volume = Real(op, -144, 48);
  } else if (name == "amplitude") {
    region.Amplitude = Real(op, 0, 100);
  } else if (name == "amp_veltrack") {
    region.AmpVeltrack = Real(op, -100, 100);
  } else if (name.starts_with("amp_velcurve_")) {
    const std::optional<std::int64_t> velocity = ParseInteger(std::string_view(name).substr(13));
    // A suffix that is no velocity makes this an unknown opcode for the report, whereas a bad
    // amplitude on a valid one refuses the file.
    if (!velocity || *velocity < 0 || *velocity > 127) return false;
    region.AmpVelcurve[static_cast<int>(*velocity)] = Real(op, 0, 1);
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

// The one key a region is played on. Keys 36 to 40 with centre 38 give 38; with centre 60, outside
// the range, or -1, they give 36. Needs a region whose range FinishRegion has accepted.
int KeyOf(const TRegion& region) {
  if (region.KeyCenter >= region.LoKey && region.KeyCenter <= region.HiKey)
    return region.KeyCenter;
  return region.LoKey;
}

void AddList(std::vector<std::string>& report, const std::string& what,
             const std::vector<std::string>& items) {
  if (!items.empty())
    report.push_back(what + ", ignored (" + std::to_string(items.size()) +
                     "): " + ListForReport(items));
}

}  // namespace

// FRootFolder is computed from the member because rootPath has been moved from by then. This
// relies on FRootPath being declared before FRootFolder in the class.
TSfzMapper::TSfzMapper(std::string rootPath)
    : FRootPath(std::move(rootPath)),
      FRootFolder(std::filesystem::path(FRootPath).parent_path().string()) {}

void TSfzMapper::OnHeader(const std::string& name, const TSfzLocation& at) {
  // Must come before anything below: the open region still needs the FDefaultPath that a control
  // header clears, and FRegion is about to be overwritten.
  FinishRegion();
  if (name == "region") {
    if (++FRegionCount > MaxRegions)
      RefuseSfz(at, "more than " + std::to_string(MaxRegions) + " regions, far beyond any kit");
    FLevel = ELevel::Region;
    // FGroup already carries the global and master settings, so this one copy gives the region all
    // it inherits.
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
    // A new global section forgets everything set before it, at all three levels; a master or
    // group header only returns to the level above.
    FGroup = FMaster = FGlobal = TRegion();
  } else if (name == "control") {
    FLevel = ELevel::Control;
    FDefaultPath.clear();
  } else {
    FLevel = ELevel::Skipped;
    Remember(FSkippedHeaders, "<" + name + ">");
  }
}

// An opcode applies to its own level and to the levels below it, which start over from it at
// their next header; so each opcode is read once, however many regions inherit it.
void TSfzMapper::OnOpcode(const std::string& name, std::string value, const TSfzLocation& at) {
  const TOpcode op{name, value, at};
  bool mapped = true;
  switch (FLevel) {
    // There is no break here: the switch relies on RefuseSfz not returning.
    case ELevel::None: RefuseSfz(at, "\"" + op.Name + "\" stands before any header");
    case ELevel::Control: return ControlOpcode(name, std::move(value), at);
    case ELevel::Skipped: return;
    case ELevel::Region: mapped = Apply(op, FRegion); break;
    // The opcode goes into the lower records too, because a region may follow a global header
    // directly and copies only FGroup. Apply's answer depends on the opcode alone, so the last of
    // the three calls can stand for all.
    case ELevel::Global: Apply(op, FGlobal); [[fallthrough]];
    case ELevel::Master: Apply(op, FMaster); [[fallthrough]];
    case ELevel::Group: mapped = Apply(op, FGroup); break;
  }
  if (mapped) return;
  // Names already listed go on being counted when the map is full; only uses of new names fall
  // into the common count FOtherUnmapped.
  if (const auto use = FUnmappedUse.find(op.Name); use != FUnmappedUse.end())
    ++use->second;
  else if (FUnmappedUse.size() < MaxReportedNames)
    FUnmappedUse[op.Name] = 1;
  else
    ++FOtherUnmapped;
}

void TSfzMapper::ControlOpcode(const std::string& name, std::string value, const TSfzLocation& at) {
  if (name == "default_path") {
    std::replace(value.begin(), value.end(), '\\', '/');
    FDefaultPath = std::move(value);
  } else if (name.starts_with("label_key")) {
    const std::optional<std::int64_t> key = ParseInteger(std::string_view(name).substr(9));
    // Unlike an unknown control opcode, a label for an impossible key refuses the file. Labels
    // outlast later control headers, which clear only the default path.
    if (!key || *key < 0 || *key > 127) RefuseSfz(at, name + ": the key is outside 0..127");
    FKeyLabels[static_cast<int>(*key)] = std::move(value);
  } else {
    Remember(FUnmappedControl, name);
  }
}

// Closes the open region, if there is one, and files it under the first reason that keeps it from
// playing, so it is reported once at most. The later code leans on these checks: regions in
// FRegions have a sample name that is not empty and ranges that run from low to high within
// 0..127.
void TSfzMapper::FinishRegion() {
  if (!FInRegion) return;
  FInRegion = false;
  TRegion region = std::move(FRegion);
  // Taken when the region ends, not when it starts; a control header closes the region before it
  // changes the path.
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

// From the most specific label to the most general: a region label of any layer, then the key's
// own label, then group, master and global labels. Within each kind the first region in file order
// wins. An empty result leaves the naming to the builder.
std::string TSfzMapper::PadName(int key, const std::vector<const TRegion*>& regions) const {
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

TImportSource TSfzMapper::Finish() {
  // No header follows the last region, so it is closed here; otherwise it would be lost.
  FinishRegion();
  if (FRegions.empty())
    throw EKitImportError("Cannot import " + FRootPath +
                          ": no region plays a sample, so there is nothing to import");
  std::vector<std::string> notMapped;
  AddList(notMapped, "Regions without a sample", FNoSample);
  AddList(notMapped, "Regions with generated sounds", FGenerated);
  AddList(notMapped, "Regions not played by a key press", FOtherTrigger);
  AddList(notMapped, "Regions without a key (lokey/hikey -1)", FNoKey);
  AddList(notMapped, "Regions that never play (low above high)", FEmptyRange);

  TRegionsByKey byKey;
  std::vector<std::string> spanning;
  for (const TRegion& region : FRegions) {
    const int key = KeyOf(region);
    // byKey points into FRegions, which must not change from here until the instruments are built.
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
      // The prefix is joined as plain text, with no separator added: "kicks/" and "a.wav" give
      // "kicks/a.wav", and "kick_" and "1.wav" give "kick_1.wav".
      layer.Sample =
          SamplePathFrom(FRootFolder, absolute ? sample : region->DefaultPath + sample);
      layer.Low = region->LoVel;
      layer.High = region->HiVel;
      // Orders first by place in the round robin, then by random range: position 1 with lorand 0.5
      // ranks 0.5, ahead of position 2 with rank 1.
      layer.Rank = region->SeqPosition - 1 + region->LoRand;
      layer.Origin = (*region->At.File == FRootPath ? "" : *region->At.File + ", ") + "line " +
                     std::to_string(region->At.Line);
      layer.VelocityLow = region->LoVel;
      layer.VelocityHigh = region->HiVel;
      // Amplitude is a percentage: volume -3 with amplitude 50 gives about -3 - 6.02 = -9.02 dB.
      // Amplitude 0 gives -inf, which the layer takes as silence.
      layer.GainDb = region->Volume + 20 * std::log10(region->Amplitude / 100);
      // A region played on a key other than its pitch centre sounds shifted by the distance.
      const double shift =
          region->KeyCenter >= 0 ? (key - region->KeyCenter) * region->PitchKeytrack / 100 : 0;
      // In semitones, while tune and keytrack are in cents. Centre 60 played on key 62 with a
      // keytrack of 100 shifts by 2; with transpose -1 and tune 50 the layer ends at 1.5.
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
  // Called in a statement of its own because it may add to notMapped, which the return below moves
  // away.
  const int sensitivity = VelocitySensitivity(notMapped);
  return {std::move(instruments), std::move(notMapped), sensitivity};
}

namespace {

// The velocity sensitivity whose curve is the region's: amp_veltrack itself for SFZ's default
// curve, else the nearest to the amplitude a player gives, (1 - t) + t x curve(velocity) with
// t = |amp_veltrack| / 100 and the curve through its points (0 at 0, 1 at 127 unless given).
int SensitivityOf(const TRegion& region, bool& exact) {
  exact = true;
  if (region.AmpVelcurve.empty() && region.AmpVeltrack >= 0)
    return static_cast<int>(std::lround(region.AmpVeltrack));
  std::map<int, double> points{{0, 0.0}, {127, 1.0}};
  for (const auto& [velocity, amplitude] : region.AmpVelcurve) points[velocity] = amplitude;
  const double track = std::fabs(region.AmpVeltrack) / 100;
  double amplitude[128] = {};
  for (int velocity = 1; velocity <= 127; ++velocity) {
    double curve = static_cast<double>(velocity * velocity) / (127.0 * 127.0);
    if (!region.AmpVelcurve.empty()) {
      // Velocity 127 always has a point, so lower_bound finds one for every velocity of the loop.
      // With the single point 64 = 0.5 added, velocity 32 lies halfway from 0 at 0 and gets 0.25.
      const auto above = points.lower_bound(velocity);
      const auto below = std::prev(above);  // 0 < velocity: a point lies below
      curve = above->first == velocity
                  ? above->second
                  : below->second + (above->second - below->second) *
                                        (velocity - below->first) / (above->first - below->first);
    }
    // Softer when harder (amp_veltrack below 0) has no counterpart: the curve as if upright.
    amplitude[velocity] = (1 - track) + track * curve;
  }
  double worst = 0;
  const int nearest = NearestVelocitySensitivity(amplitude, &worst);
  exact = region.AmpVeltrack >= 0 && worst < 0.5;
  return nearest;
}

}  // namespace

// Picks the sensitivity that the largest number of regions have, as the kit holds a single one.
// Finish calls it only when there are regions, so the default set below is always replaced.
int TSfzMapper::VelocitySensitivity(std::vector<std::string>& notMapped) const {
  // SFZ's default, amp_veltrack=100, is the kit's default too.
  std::map<int, std::size_t> regionsOf;
  std::vector<int> inOrder;
  std::vector<std::string> inexact;
  for (const TRegion& region : FRegions) {
    bool exact = true;
    const int s = SensitivityOf(region, exact);
    if (regionsOf[s]++ == 0) inOrder.push_back(s);
    if (!exact) inexact.push_back("line " + std::to_string(region.At.Line));
  }
  int chosen = kDefaultVelocitySensitivity;
  std::size_t most = 0;
  // Walks the values in order of first appearance and replaces only on a strictly higher count, so
  // a tie goes to the value met first: 100, 60, 60, 100 gives 100.
  for (const int s : inOrder)
    if (regionsOf[s] > most) {
      most = regionsOf[s];
      chosen = s;
    }
  if (regionsOf.size() > 1)
    notMapped.push_back("Regions play velocity differently (amp_veltrack, amp_velcurve_N): the "
                        "kit plays all at the velocity sensitivity of most, " +
                        std::to_string(chosen) + " %");
  if (!inexact.empty())
    notMapped.push_back("Velocity curves the kit's velocity sensitivity cannot follow, taken as "
                        "the nearest (" +
                        std::to_string(inexact.size()) + "): " + ListForReport(inexact));
  return chosen;
}

// Per key that cuts or is cut off: the set it belongs to and the group number it prefers.
// Nodes of the union are the SFZ group numbers, and one per key for regions of group 0, which
// belong to no shared group; each key joins the groups of its regions, since a pad has one.
std::map<int, std::pair<std::int64_t, std::int64_t>> TSfzMapper::ChokeSets(
    const TRegionsByKey& byKey, std::vector<std::string>& notMapped) const {
  // The flag keeps key 36 and group 36 apart as nodes.
  std::map<std::pair<bool, std::int64_t>, std::size_t> nodeOf;  // (is a key, number)
  std::vector<std::size_t> parent;
  const auto node = [&](bool isKey, std::int64_t number) {
    const auto [it, added] = nodeOf.try_emplace({isKey, number}, parent.size());
    if (added) parent.push_back(parent.size());
    return it->second;
  };
  // Follows the parents to the set's representative and shortens the path on the way. Joining two
  // sets can change the representative, so roots may be stored only after the last join.
  const auto root = [&](std::size_t n) {
    while (parent[n] != n) n = parent[n] = parent[parent[n]];
    return n;
  };
  const auto own = [&](int key, const TRegion& r) {
    return r.Group != 0 ? node(false, r.Group) : node(true, key);
  };
  // Collected in full before any joining, since an off_by may name a group whose regions sit on a
  // later key. An off_by naming a group that no kept region belongs to cuts nothing and is
  // ignored.
  std::set<std::int64_t> groups;
  for (const auto& [key, regions] : byKey)
    for (const TRegion* region : regions) groups.insert(region->Group);

  std::set<std::pair<std::int64_t, std::int64_t>> cuts;  // (group cut off, group cutting)
  for (const auto& [key, regions] : byKey) {
    const std::size_t first = own(key, *regions.front());
    for (const TRegion* region : regions) {
      // Joins all groups found on one key, even without any off_by; such a set matters only if
      // something in it turns out to cut.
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
    // Groups 1 and 2 that name each other are mutual, and a group that names itself is too. A
    // region of group 0 cut off by a group always counts as one way, since nothing can name group
    // 0.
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
      // Only numbers a kit group can have are candidates, and the lowest wins: a set of groups 5
      // and 3 prefers 3, and one holding only group 300 prefers 0, meaning none.
      if (cutting.count(set) == 0 || region->Group < 1 || region->Group > 127) continue;
      const auto [it, added] = preferred.try_emplace(set, region->Group);
      if (!added) it->second = std::min(it->second, region->Group);
    }
  std::map<int, std::pair<std::int64_t, std::int64_t>> result;
  for (const auto& [key, regions] : byKey) {
    const std::size_t set = root(own(key, *regions.front()));
    if (cutting.count(set) == 0) continue;
    const auto it = preferred.find(set);
    // The first number is just the index of the set's root, good for telling sets apart; it is not
    // an SFZ group number. Every key of a cutting set is listed, including those without an off_by
    // of their own.
    result[key] = {static_cast<std::int64_t>(set), it == preferred.end() ? 0 : it->second};
  }
  return result;
}

}  // namespace zb6
