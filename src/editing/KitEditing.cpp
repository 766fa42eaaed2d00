/*
 * Turns each editing request into checks followed by one edit of the kit document. Requests that
 * bring in samples run the name and file checks before the kit is touched, so a refusal leaves it
 * as it was. The kit is read directly, but after the start it is changed through the document,
 * which records the undo steps; fields that are typed or dragged pass a merge kind so that a run
 * of small changes can become one step. The selection supplies the default zone for a drop and is
 * moved by transfers and resets.
 */
#include "editing/KitEditing.h"

#include <QString>
#include <algorithm>
#include <cmath>

#include "analysis/KitLoudnessOrder.h"
#include "analysis/SampleAnalysisCache.h"
#include "editing/DropOrder.h"
#include "editing/Selection.h"
#include "editing/StatusLine.h"
#include "kit/KitFileFields.h"
#include "kit/Names.h"

namespace zb6 {

namespace {

// Several files fill the zones in the order of their names, as a file manager lists them.
void SortByName(std::vector<std::string>& paths) {
  // Folders play no part and case is ignored: /b/Hat.wav comes before /a/kick.wav.
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(FileNameOf(a))
               .compare(QString::fromStdString(FileNameOf(b)), Qt::CaseInsensitive) < 0;
  });
}

// A sample put into a zone: its name, path and level, and the trace of the transfer.
void PutSample(TSound& slot, int pad, int zone, const std::string& fileName,
               const std::string& path, double levelDb = 0) {
  slot.FileName = fileName;
  slot.Path = path;
  // Transfers and drops leave the level out, so a new sample starts at 0 dB instead of inheriting
  // the level of the one it replaces; moves and copies pass the sample's own level along.
  slot.LevelDb = levelDb;
  slot.Pad = pad;
  slot.Zone = zone;
}

}  // namespace

TKitEditing::TKitEditing(TKit& kit, TKitDocument& document, TSampleAnalysisCache& cache,
                         TSelection& selection, TStatusLine& status)
    : kit_(kit), document_(document), cache_(cache), selection_(selection), status_(status) {}

void TKitEditing::StartWithDefaultKit(const TKitTexts& texts) {
  // Filled directly and not as an edit, because this is the starting point. The document is marked
  // saved last, under no file name, once the kit and the texts are both in place.
  kit_.DefaultFill();
  selection_.Start();
  document_.SetTexts(texts);
  document_.MarkSaved("");
}

std::string TKitEditing::SampleRefusal(int pad, int zone, const std::string& path) {
  const std::string name = FileNameOf(path);
  // The name is checked first, so a file the kit could not name anyway is refused without asking
  // the cache for its facts.
  std::string problem = SampleFileNameProblem(pad, zone, name);
  if (!problem.empty()) return problem;
  const TSampleFacts facts = cache_.Facts(path);
  if (!facts.Ok()) return name + " is " + facts.Problem;
  return {};
}

TEditResult TKitEditing::Transfer(int pad, int zone, const std::string& path) {
  if (kit_.Pads[pad].Zones < zone) return {false, kIncreaseZonesMessage};
  // Nothing selected (right after a folder change): the zone keeps what it holds.
  if (path.empty()) return {false, kNoSampleSelectedMessage};
  // A file that would not play, or whose name the kit file cannot hold, never enters the kit.
  const std::string refusal = SampleRefusal(pad, zone, path);
  if (!refusal.empty()) return {false, "Cannot transfer the sample: " + refusal + "."};
  // Reached only when all checks have passed, so a refused transfer does not move the selection. A
  // transfer to a pad other than the current one leaves the selection alone.
  if (pad == kit_.CurrentPad) selection_.SelectZone(zone);
  document_.EditPad(pad, "transfer to " + ZoneWords(pad, zone), [&](TPadState& state) {
    PutSample(state.Zone(zone), pad, zone, FileNameOf(path), path);
  });
  return {true, {}};
}

std::string TKitEditing::PadDropRefusal(int pad, int files) const {
  if (files > ZonesPerPad) return "a pad holds at most 4 zones";
  // Only a lone file needs this check, as it goes to the selected zone: zone 3 is refused on a pad
  // that plays 2. Several files start at zone 1 and raise the count themselves.
  if (files == 1 && selection_.SelectedZone() > kit_.Pads[pad].Zones) return kIncreaseZonesMessage;
  return {};
}

std::string TKitEditing::ZoneDropRefusal(int pad, int zone, int files) const {
  const int zones = kit_.Pads[pad].Zones;
  if (zones < 1 || zones > ZonesPerPad) return "the pad's zone count is not 1 to 4";
  if (zone > zones) return kIncreaseZonesMessage;
  // The last zone filled is zone + files - 1: two files from zone 3 end at zone 4 and fit, three
  // would end at 5.
  if (zone + files - 1 > ZonesPerPad) return "a pad holds at most 4 zones";
  return {};
}

TEditResult TKitEditing::DropSamples(int pad, std::vector<std::string> paths, int firstZone) {
  if (paths.empty()) return {};
  // Zero means that the caller named no zone. The range check after it also covers the selected
  // zone, since the zone indexes the pad's array of four.
  if (firstZone == 0) firstZone = paths.size() == 1 ? selection_.SelectedZone() : 1;
  if (firstZone < 1 || firstZone > ZonesPerPad) return {};
  // Starting at zone 3 leaves 4 - 3 + 1 = 2 places.
  const int room = ZonesPerPad - firstZone + 1;
  if (static_cast<int>(paths.size()) > room)
    return {false, "A pad holds at most 4 zones: drop " + std::to_string(room) +
                       (room == 1 ? " sample" : " samples") + " or fewer."};
  // Must come before the loudness ordering, which keeps the order it is given for ties and
  // whenever it cannot rank the files.
  SortByName(paths);
  const TDropOrder order = OrderDropped(std::move(paths), [this](const std::string& path) {
    // A file that cannot be analysed is not refused here: its problem only makes the whole drop
    // keep the order of the names. The refusal checks further down decide whether it may enter the
    // kit.
    const std::shared_ptr<const TSampleAnalysis> analysis = cache_.Analysis(path);
    if (analysis == nullptr || !analysis->Ok())
      return TZoneLoudness{.Problem = analysis == nullptr ? "unreadable" : analysis->Facts.Problem};
    return TZoneLoudness{.Lufs = OrderingLoudness(*analysis)};
  });
  paths = order.Paths;
  // Several samples from zone 1 on set the zone count themselves.
  if ((paths.size() == 1 || firstZone > 1) && firstZone > kit_.Pads[pad].Zones)
    return {false, kIncreaseZonesMessage};
  // Each file is checked against the zone it will land in, hence after the ordering, and all of
  // them before the edit: one bad file stops the whole drop.
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string refusal = SampleRefusal(pad, firstZone + static_cast<int>(i), paths[i]);
    if (!refusal.empty())
      return {false, "Nothing was dropped on pad " + std::to_string(pad) + ": " + refusal};
  }

  document_.EndMerging();
  const int count = static_cast<int>(paths.size());
  // Zones past the last dropped sample keep what they hold. A pad playing 2 zones that gets 3
  // samples from zone 1 ends with a count of 3; one playing 4 stays at 4.
  document_.EditPad(pad, "drop on pad " + std::to_string(pad), [&](TPadState& state) {
    for (int i = 0; i < count; ++i) {
      const std::string& path = paths[static_cast<std::size_t>(i)];
      PutSample(state.Zone(firstZone + i), pad, firstZone + i, FileNameOf(path), path);
    }
    // A count typed out of range gives way to one that holds the dropped samples.
    state.Pad.Zones = std::max(std::clamp(state.Pad.Zones, 1, ZonesPerPad), firstZone + count - 1);
  });
  const std::string text =
      count == 1 ? "Dropped " + FileNameOf(paths[0]) + " on pad " + std::to_string(pad) + "."
                 : "Dropped " + std::to_string(count) + " samples on pad " + std::to_string(pad) +
                       ", " + order.Words + ".";
  // Shown after the edit, because a change of the document clears the status message.
  status_.Show(text);
  return {true, text};
}

TEditResult TKitEditing::MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone, bool copy) {
  if (fromPad == toPad && fromZone == toZone) return {};
  // Both sounds are copied, not referenced, because the edit overwrites their slots: a swap still
  // needs the target's sample after the source has replaced it.
  const TSound source = kit_.Sounds[kit_.SoundSlot(fromPad, fromZone)];
  const TSound target = kit_.Sounds[kit_.SoundSlot(toPad, toZone)];
  if (source.FileName.empty()) return {false, ZoneWords(fromPad, fromZone) + " holds no sample."};
  if (std::string refusal = ZoneDropRefusal(toPad, toZone, 1); !refusal.empty())
    return {false, Sentence("Cannot drop on " + ZoneWords(toPad, toZone) + ": " + refusal)};
  const bool swap = !copy && !target.FileName.empty();

  // The transfer's checks, for each sample that lands somewhere new.
  const auto refusal = [this](int pad, int zone, const TSound& sound) -> std::string {
    // A zone can have a file name but no path; such a sample cannot be checked, so it is not
    // moved, copied or swapped.
    if (sound.Path.empty()) return "the sample " + sound.FileName + " is missing";
    return SampleRefusal(pad, zone, sound.Path);
  };
  std::string why = refusal(toPad, toZone, source);
  // In a swap the target's sample lands in a new zone as well and must pass the same checks there.
  // The first reason found is the one reported.
  if (why.empty() && swap) why = refusal(fromPad, fromZone, target);
  // The undo step's name, and the status line's once done.
  const std::string to = ZoneWords(toPad, toZone);
  const std::string what =
      swap ? ZoneWords(fromPad, fromZone) + " with " + to : source.FileName + " to " + to;
  const std::string verb = copy ? "copy " : swap ? "swap " : "move ";
  const std::string done = copy ? "Copied " : swap ? "Swapped " : "Moved ";
  if (!why.empty()) return {false, Sentence("Cannot " + verb + what + ": " + why)};

  // One edit of the whole kit covers both zones, even on different pads, so a single undo puts
  // both back.
  document_.EditPads(verb + what, [&](TKit& edited) {
    const auto put = [&edited](int pad, int zone, const TSound& sound) {
      PutSample(edited.Sounds[edited.SoundSlot(pad, zone)], pad, zone, sound.FileName,
                sound.Path, sound.LevelDb);
    };
    put(toPad, toZone, source);
    if (swap) {
      put(fromPad, fromZone, target);
    } else if (!copy) {
      // A plain move empties the zone it came from, leaving the slot's pad and zone numbers as
      // they are. A copy takes neither branch and keeps its source.
      TSound& slot = edited.Sounds[edited.SoundSlot(fromPad, fromZone)];
      slot.FileName.clear();
      slot.Path.clear();
      slot.LevelDb = 0;
    }
  });
  return {true, done + what + "."};
}

TEditResult TKitEditing::EmptyZone(int pad, int zone) {
  const TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
  if (sound.FileName.empty()) return {};
  // Copied before the edit, since the reference points into the kit and the edit clears that name,
  // which the message still needs.
  const std::string name = sound.FileName;
  document_.EndMerging();
  document_.EditPad(pad, "empty " + ZoneWords(pad, zone), [zone](TPadState& state) {
    state.Zone(zone).FileName.clear();
    state.Zone(zone).Path.clear();
    state.Zone(zone).LevelDb = 0;
  });
  return {true, "Emptied " + ZoneWords(pad, zone) + " (" + name + ")."};
}

TEditResult TKitEditing::SetZoneLevel(int pad, int zone, double levelDb) {
  const TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
  if (sound.FileName.empty())
    return {false, Sentence("Cannot set a level: " + ZoneWords(pad, zone) + " holds no sample")};
  // Clamping would let a NaN through, as every comparison with it is false, and it would end up in
  // the kit.
  if (std::isnan(levelDb)) return {};
  // Clamped, then rounded to tenths: -3.14 becomes -31.4, then -31, then -3.1. A level of 30
  // becomes 24, and minus infinity becomes -60.
  const double level =
      std::round(std::clamp(levelDb, kMinZoneLevelDb, kMaxZoneLevelDb) * 10.0) / 10.0;
  document_.EditPad(
      pad, "level of " + ZoneWords(pad, zone),
      [&](TPadState& state) { state.Zone(zone).LevelDb = level; }, TMergeKind::ZoneLevel);
  return {true, {}};
}

void TKitEditing::SetVelocitySensitivity(int percent) {
  // The sensitivity belongs to no pad, so a copy of the whole kit is changed and handed over, with
  // the current texts passed back unchanged.
  TKit kit = kit_;
  kit.VelocitySensitivity = std::clamp(percent, kMinVelocitySensitivity, kMaxVelocitySensitivity);
  document_.ReplaceKit("velocity sensitivity", kit, document_.Texts());
}

void TKitEditing::SetPadName(int pad, const std::string& name) {
  document_.EditPad(
      pad, "rename pad " + std::to_string(pad), [&](TPadState& state) { state.Pad.Name = name; },
      TMergeKind::PadName);
}

void TKitEditing::EditField(int pad, const char* what, std::int32_t TPad::*field, int value,
                            TMergeKind merge) {
  // The member pointer lets the three numeric fields share this path. The value is stored as
  // given, so any limit has to be applied by the caller.
  document_.EditPad(
      pad, std::string(what) + " of pad " + std::to_string(pad),
      [&](TPadState& state) { state.Pad.*field = value; }, merge);
}

void TKitEditing::SetZoneCount(int pad, int zones) {
  // Unclamped while the user types: the writer skips a pad whose count lies outside 1..4.
  EditField(pad, "zone count", &TPad::Zones, zones, TMergeKind::ZoneCount);
}

// A key or group beyond the kit file's range must not reach it.
void TKitEditing::SetRootKey(int pad, int key) {
  EditField(pad, "root key", &TPad::RootKey, std::clamp(key, 1, 127), TMergeKind::RootKey);
}

void TKitEditing::SetGroup(int pad, int group) {
  // Unlike a root key, a group may be 0; 200 becomes 127.
  EditField(pad, "group", &TPad::Group, std::clamp(group, 0, 127), TMergeKind::Group);
}

void TKitEditing::SetSampleDirectoryText(const std::string& text) {
  TKitTexts texts = document_.Texts();
  texts.SampleDirectory = text;
  document_.EditTexts("sample directory", texts, TMergeKind::SampleDirectoryText);
}

void TKitEditing::SetCopyrightText(const std::string& text) {
  TKitTexts texts = document_.Texts();
  texts.Copyright = text;
  document_.EditTexts("copyright info", texts, TMergeKind::CopyrightText);
}

void TKitEditing::Reset() {
  // Built in a copy, so the kit being edited still holds its old contents when the document is
  // asked to replace it.
  TKit reset = kit_;
  reset.DefaultFill();
  reset.EmptyFileNames();
  reset.VelocitySensitivity = kDefaultVelocitySensitivity;
  selection_.MoveToFirstPad();
  // A new, empty kit: undoing it brings back the kit before, with its file and saved state.
  document_.ReplaceDocument("reset kit", reset, document_.Texts(), "");
  // Comes after the replacement, so that whoever is told of the selection finds the new kit in
  // place.
  selection_.Notify();
}

}  // namespace zb6
