#include "editing/KitEditing.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "editing/EditorState.h"
#include "editing/MissingSamples.h"
#include "kit/KitFileFields.h"
#include "kit/KitFileName.h"
#include "kit/KitFileRead.h"
#include "kit/KitFileSave.h"
#include "kit/KitFileText.h"
#include "kit/KitReadError.h"
#include "kit/KitSaveError.h"
#include "kit/Names.h"
#include "kit/SampleMemory.h"
#include "kit/SampleSearch.h"
#include "kit/VelocityZones.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/HydrogenKitWriter.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"
#include "kit/formats/SfzWriter.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

std::string AbsolutePath(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

// Several files fill the zones in the order of their names, as a file manager lists them.
void SortByName(std::vector<std::string>& paths) {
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
  slot.LevelDb = levelDb;
  slot.Pad = pad;
  slot.Zone = zone;
}

int UsedPads(const TKit& kit) {
  int used = 0;
  for (int pad = 1; pad <= PadCount; ++pad)
    if (!kit.Sounds[kit.SoundSlot(pad, 1)].FileName.empty()) ++used;
  return used;
}

// What became what, then what the kit does not hold, under a heading each.
std::vector<std::string> ImportReportLines(const TImportResult& result) {
  std::vector<std::string> lines{"Imported:"};
  for (const std::string& line : result.Mapped) lines.push_back("    " + line);
  lines.push_back("Not imported:");
  if (result.NotMapped.empty()) lines.push_back("    nothing");
  for (const std::string& line : result.NotMapped) lines.push_back("    " + line);
  return lines;
}

template <typename TListener, typename... TArgs>
void CallAll(const std::vector<std::pair<int, TListener>>& listeners, TArgs&&... args) {
  // A copy: a listener may remove itself (a closing window).
  const auto copy = listeners;
  for (const auto& [id, listener] : copy) listener(args...);
}

}  // namespace

TKitEditing::TKitEditing(TKit& kit)
    : kit_(kit),
      document_(std::make_unique<TKitDocument>(kit)),
      cache_(std::make_unique<TSampleAnalysisCache>()) {
  // Added first, so it runs before the windows show the change and the action's own message.
  document_->AddListener([this](const TKitChange&) {
    if (!status_.empty()) Status("");
  });
}

TKitEditing::~TKitEditing() = default;

void TKitEditing::StartWithDefaultKit(const TKitTexts& texts) {
  kit_.DefaultFill();
  zone_ = 1;
  kit_.CurrentSound = kit_.SoundSlot(kit_.CurrentPad, zone_);
  document_->SetTexts(texts);
  document_->MarkSaved("");
}

void TKitEditing::SelectPad(int pad) {
  document_->EndMerging();
  kit_.CurrentPad = pad;
  zone_ = 1;
  kit_.CurrentSound = kit_.SoundSlot(pad, zone_);
  NotifySelection();
}

void TKitEditing::SelectZone(int zone) {
  const int sound = kit_.SoundSlot(kit_.CurrentPad, zone);
  if (zone == zone_ && sound == kit_.CurrentSound) return;
  zone_ = zone;
  kit_.CurrentSound = sound;
  NotifySelection();
}

void TKitEditing::NotifySelection() {
  CallAll(selectionListeners_, kit_.CurrentPad, zone_);
}

int TKitEditing::AddSelectionListener(TSelectionListener listener) {
  selectionListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void TKitEditing::RemoveSelectionListener(int id) {
  std::erase_if(selectionListeners_, [id](const auto& entry) { return entry.first == id; });
}

void TKitEditing::Status(const std::string& text) {
  status_ = text;
  playError_ = false;
  CallAll(statusListeners_, text);
}

int TKitEditing::AddStatusListener(TStatusListener listener) {
  statusListeners_.emplace_back(nextListener_, std::move(listener));
  return nextListener_++;
}

void TKitEditing::RemoveStatusListener(int id) {
  std::erase_if(statusListeners_, [id](const auto& entry) { return entry.first == id; });
}

void TKitEditing::BrowserShows(const std::string& directory) {
  SampleDirectory = directory;
}

void TKitEditing::BrowserSelects(const std::string& directory, const std::string& selectedFile) {
  SampleDirectory = directory;
  SelectedSample = FileNameOf(selectedFile);
}

void TKitEditing::SetSoundOutput(TSoundOutput output) {
  sound_ = std::move(output);
}

bool TKitEditing::PlaySample(const std::string& path, const std::string& what) {
  if (playError_) Status("");
  if (sound_.Play && sound_.Play(path)) return true;
  if (path.empty()) return false;
  const std::string output = sound_.Failure ? sound_.Failure() : std::string();
  // Only after a failure: the probe tells why, without decoding anything. A file it finds fine
  // failed in the sound output, which says why.
  const TSampleFacts facts = cache_->Facts(path);
  if (!facts.Ok())
    Status("Cannot play " + what + ": the file is " + facts.Problem + ".");
  else
    Status("Cannot play " + what + (output.empty() ? "." : ": " + output + "."));
  playError_ = true;
  return false;
}

bool TKitEditing::PlayFile(const std::string& path) {
  return PlaySample(path, FileNameOf(path));
}

bool TKitEditing::PlayPreview(const std::string& path) {
  PreviewFile = path;
  return PlayFile(path);
}

void TKitEditing::SetHitOutput(THitOutput hit) {
  hit_ = std::move(hit);
}

bool TKitEditing::PlayZone(int pad, int zone) {
  const int zones = kit_.Pads[pad].Zones;
  if (zone < 1 || zone > zones || zones > ZonesPerPad) {
    StopSound();
    Status("Pad " + std::to_string(pad) + " plays no zone " + std::to_string(zone) +
           ": its zone count is " + std::to_string(zones) + ".");
    return false;
  }
  return PlayPadAtVelocity(pad, VelocityZonesFor(zones).ZoneHigh[zone]);
}

int TKitEditing::ZoneAtVelocity(int pad, int velocity) const {
  const int zones = kit_.Pads[pad].Zones;
  if (zones < 1 || zones > ZonesPerPad) return 0;
  return ZoneForVelocity(zones, velocity);
}

bool TKitEditing::PlayPadAtVelocity(int pad, int velocity) {
  const int zone = ZoneAtVelocity(pad, velocity);
  if (zone == 0) return false;
  const TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
  if (sound.Path.empty() && !sound.FileName.empty()) {
    StopSound();
    Status("Pad " + std::to_string(pad) + ", zone " + std::to_string(zone) + ": the sample " +
           sound.FileName + " is missing; File > Locate samples\u2026 can look for it.");
    playError_ = true;
    return false;
  }
  // An empty zone plays nothing but still cuts the sound that plays, as any new play does.
  if (sound.Path.empty()) return PlaySample(sound.Path, sound.FileName);
  StopSound();
  if (playError_) Status("");
  if (!hit_) {
    Status("Cannot play: there is no sound output.");
    playError_ = true;
    return false;
  }
  if (hit_(pad, velocity)) return true;
  playError_ = true;
  return false;
}

void TKitEditing::StopSound() {
  if (sound_.Stop) sound_.Stop();
}

std::string TKitEditing::SampleRefusal(int pad, int zone, const std::string& path) {
  const std::string name = FileNameOf(path);
  std::string problem = SampleFileNameProblem(pad, zone, name);
  if (!problem.empty()) return problem;
  const TSampleFacts facts = cache_->Facts(path);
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
  if (pad == kit_.CurrentPad) SelectZone(zone);
  document_->EditPad(pad, "transfer to " + ZoneWords(pad, zone), [&](TPadState& state) {
    PutSample(state.Zone(zone), pad, zone, FileNameOf(path), path);
  });
  return {true, {}};
}

std::string TKitEditing::PadDropRefusal(int pad, int files) const {
  if (files > ZonesPerPad) return "a pad holds at most 4 zones";
  if (files == 1 && zone_ > kit_.Pads[pad].Zones) return kIncreaseZonesMessage;
  return {};
}

std::string TKitEditing::ZoneDropRefusal(int pad, int zone, int files) const {
  const int zones = kit_.Pads[pad].Zones;
  if (zones < 1 || zones > ZonesPerPad) return "the pad's zone count is not 1 to 4";
  if (zone > zones) return kIncreaseZonesMessage;
  if (zone + files - 1 > ZonesPerPad) return "a pad holds at most 4 zones";
  return {};
}

TEditResult TKitEditing::DropSamples(int pad, std::vector<std::string> paths, int firstZone) {
  if (paths.empty()) return {};
  if (firstZone == 0) firstZone = paths.size() == 1 ? zone_ : 1;
  if (firstZone < 1 || firstZone > ZonesPerPad) return {};
  const int room = ZonesPerPad - firstZone + 1;
  if (static_cast<int>(paths.size()) > room)
    return {false, "A pad holds at most 4 zones: drop " + std::to_string(room) +
                       (room == 1 ? " sample" : " samples") + " or fewer."};
  SortByName(paths);
  // Several samples from zone 1 on set the zone count themselves.
  if ((paths.size() == 1 || firstZone > 1) && firstZone > kit_.Pads[pad].Zones)
    return {false, kIncreaseZonesMessage};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string refusal = SampleRefusal(pad, firstZone + static_cast<int>(i), paths[i]);
    if (!refusal.empty())
      return {false, "Nothing was dropped on pad " + std::to_string(pad) + ": " + refusal};
  }

  document_->EndMerging();
  const int count = static_cast<int>(paths.size());
  document_->EditPad(pad, "drop on pad " + std::to_string(pad), [&](TPadState& state) {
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
                       ".";
  Status(text);
  return {true, text};
}

TEditResult TKitEditing::MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone, bool copy) {
  if (fromPad == toPad && fromZone == toZone) return {};
  const TSound source = kit_.Sounds[kit_.SoundSlot(fromPad, fromZone)];
  const TSound target = kit_.Sounds[kit_.SoundSlot(toPad, toZone)];
  if (source.FileName.empty()) return {false, ZoneWords(fromPad, fromZone) + " holds no sample."};
  if (std::string refusal = ZoneDropRefusal(toPad, toZone, 1); !refusal.empty())
    return {false, Sentence("Cannot drop on " + ZoneWords(toPad, toZone) + ": " + refusal)};
  const bool swap = !copy && !target.FileName.empty();

  // The transfer's checks, for each sample that lands somewhere new.
  const auto refusal = [this](int pad, int zone, const TSound& sound) -> std::string {
    if (sound.Path.empty()) return "the sample " + sound.FileName + " is missing";
    return SampleRefusal(pad, zone, sound.Path);
  };
  std::string why = refusal(toPad, toZone, source);
  if (why.empty() && swap) why = refusal(fromPad, fromZone, target);
  // The undo step's name, and the status line's once done.
  const std::string to = ZoneWords(toPad, toZone);
  const std::string what =
      swap ? ZoneWords(fromPad, fromZone) + " with " + to : source.FileName + " to " + to;
  const std::string verb = copy ? "copy " : swap ? "swap " : "move ";
  const std::string done = copy ? "Copied " : swap ? "Swapped " : "Moved ";
  if (!why.empty()) return {false, Sentence("Cannot " + verb + what + ": " + why)};

  document_->EditPads(verb + what, [&](TKit& edited) {
    const auto put = [&edited](int pad, int zone, const TSound& sound) {
      PutSample(edited.Sounds[edited.SoundSlot(pad, zone)], pad, zone, sound.FileName,
                sound.Path, sound.LevelDb);
    };
    put(toPad, toZone, source);
    if (swap) {
      put(fromPad, fromZone, target);
    } else if (!copy) {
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
  const std::string name = sound.FileName;
  document_->EndMerging();
  document_->EditPad(pad, "empty " + ZoneWords(pad, zone), [zone](TPadState& state) {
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
  if (std::isnan(levelDb)) return {};
  const double level =
      std::round(std::clamp(levelDb, kMinZoneLevelDb, kMaxZoneLevelDb) * 10.0) / 10.0;
  document_->EditPad(
      pad, "level of " + ZoneWords(pad, zone),
      [&](TPadState& state) { state.Zone(zone).LevelDb = level; }, TMergeKind::ZoneLevel);
  return {true, {}};
}

void TKitEditing::SetVelocitySensitivity(int percent) {
  TKit kit = kit_;
  kit.VelocitySensitivity = std::clamp(percent, kMinVelocitySensitivity, kMaxVelocitySensitivity);
  document_->ReplaceKit("velocity sensitivity", kit, document_->Texts());
}

void TKitEditing::SetPadName(int pad, const std::string& name) {
  document_->EditPad(
      pad, "rename pad " + std::to_string(pad), [&](TPadState& state) { state.Pad.Name = name; },
      TMergeKind::PadName);
}

void TKitEditing::EditField(int pad, const char* what, std::int32_t TPad::*field, int value,
                            TMergeKind merge) {
  document_->EditPad(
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
  EditField(pad, "group", &TPad::Group, std::clamp(group, 0, 127), TMergeKind::Group);
}

void TKitEditing::SetSampleDirectoryText(const std::string& text) {
  TKitTexts texts = document_->Texts();
  texts.SampleDirectory = text;
  document_->EditTexts("sample directory", texts, TMergeKind::SampleDirectoryText);
}

void TKitEditing::SetCopyrightText(const std::string& text) {
  TKitTexts texts = document_->Texts();
  texts.Copyright = text;
  document_->EditTexts("copyright info", texts, TMergeKind::CopyrightText);
}

void TKitEditing::Reset() {
  TKit reset = kit_;
  reset.DefaultFill();
  reset.EmptyFileNames();
  reset.VelocitySensitivity = kDefaultVelocitySensitivity;
  kit_.CurrentPad = 1;
  kit_.CurrentSound = kit_.SoundSlot(1, zone_);
  // A new, empty kit: undoing it brings back the kit before, with its file and saved state.
  document_->ReplaceDocument("reset kit", reset, document_->Texts(), "");
  NotifySelection();
}

TOpenResult TKitEditing::Open(const std::string& path) {
  TKitFileContents contents;
  try {
    contents = ReadKitFile(path);
  } catch (const EKitReadError& error) {
    // Nothing of the file is taken: the kit stays as it was.
    return {false, error.what(), {}, {}};
  }
  const std::string file = AbsolutePath(path);
  // Where this editor last saw the samples, and the zones' levels, which the file cannot hold.
  const int missing =
      FindSamplesOfKitFileIn(memoryFolder_, contents.Kit, file, contents.SampleDirectory);
  Stamp(file);
  document_->ReplaceDocument("open " + FileNameOf(file), contents.Kit,
                             {contents.SampleDirectory, contents.Copyright}, file);
  const std::string memory = RememberSamplesOf(file);
  SelectPad(1);
  TOpenResult result{true, "Opened " + file + "." + MissingSamplesText(missing) + memory, file,
                     {}};
  for (const TKitReadWarning& warning : contents.Warnings) result.Lines.push_back(warning.Text);
  Status(result.Text);
  return result;
}

TEditResult TKitEditing::Locate(const std::string& folder) {
  TLocateSearch search = PrepareLocate(folder);
  search.Run({});
  return FinishLocate(search);
}

void TLocateSearch::Run(
    const std::function<bool(int foldersDone, const std::string& folder)>& progress) {
  TTreeSearch search;
  search.Progress = progress;
  search.Memory = &Memory;
  Result = FindSamplesInTree(Kit, Folder, search);
}

TLocateSearch TKitEditing::PrepareLocate(const std::string& folder) const {
  TLocateSearch search;
  search.Folder = folder;
  search.Kit = kit_;
  const std::string& file = document_->FileName();
  // The sizes the samples had where they were last seen pick the right one of several files of
  // a name.
  if (!memoryFolder_.empty() && !file.empty()) search.Memory = RecallSamples(memoryFolder_, file);
  search.MissingBefore = MissingSampleCount(kit_);
  return search;
}

TEditResult TKitEditing::FinishLocate(const TLocateSearch& search) {
  const int before = search.MissingBefore;
  const int missing = search.Result.Missing;
  if (search.Result.Cancelled) {
    const std::string text = "Locate samples was cancelled; the kit is as it was.";
    Status(text);
    return {false, text};
  }
  if (search.Result.Found == 0) {
    const std::string text = "No missing sample is in " + search.Folder +
                             " or its subfolders." + MissingSamplesText(missing);
    Status(text);
    return {false, text};
  }
  document_->ReplaceKit("locate samples", search.Kit, document_->Texts());
  // Found once, found on the next open too, saved or not.
  const std::string& file = document_->FileName();
  const std::string memory = file.empty() ? std::string() : RememberSamplesOf(file);
  const std::string text = "Found " + std::to_string(search.Result.Found) + " of " +
                           std::to_string(before) + " missing samples in " + search.Folder + "." +
                           MissingSamplesText(missing) + memory;
  Status(text);
  return {true, text};
}

TImportReading TKitEditing::ReadImport(const std::string& path) const {
  const fs::path file = AbsolutePath(path);
  std::error_code error;
  const bool folder = fs::is_directory(file, error);
  TImportReading reading{false, {}, file.string(), {}};
  try {
    TDiskImportFiles files;
    if (HasExtension(file.string(), ".sfz") && !folder) {
      reading.Source = ReadSfz(file.string(), files);
    } else if (HasExtension(file.string(), ".xml") || folder) {
      reading.Source =
          ReadHydrogenKit((folder ? file / "drumkit.xml" : file).string(), files);
    } else {
      reading.Text = "Cannot import " + file.string() +
                     ": ZB6edit imports SFZ instruments (.sfz) and Hydrogen drum kits "
                     "(drumkit.xml, or the folder holding it).";
      return reading;
    }
  } catch (const EKitImportError& failure) {
    // Nothing of the file is taken: the kit stays as it was.
    reading.Text = failure.what();
    return reading;
  } catch (const std::exception& failure) {
    reading.Text = "Cannot import " + file.string() + ": " + failure.what();
    return reading;
  }
  reading.Done = true;
  return reading;
}

TOpenResult TKitEditing::Import(const std::string& path) {
  const TImportReading reading = ReadImport(path);
  if (!reading.Done) return {false, reading.Text, reading.File, {}};
  return Import(reading.File, reading.Source);
}

TOpenResult TKitEditing::Import(const std::string& file, TImportSource source) {
  TImportResult imported;
  try {
    TDiskImportFiles files;
    imported = BuildImportedKit(std::move(source), files);
  } catch (const std::exception& failure) {
    return {false, "Cannot import " + file + ": " + failure.what(), file, {}};
  }
  document_->ReplaceDocument("import " + FileNameOf(file), imported.Kit, document_->Texts(), "",
                             false);
  SelectPad(1);
  const int pads = UsedPads(imported.Kit);
  const std::string text = "Imported " + file + ": " + std::to_string(pads) +
                           (pads == 1 ? " pad." : " pads.") +
                           MissingSamplesText(MissingSampleCount(imported.Kit));
  Status(text);
  return {true, text, file, ImportReportLines(imported)};
}

TSampleFactsLookup TKitEditing::FactsLookup() {
  return [cache = cache_.get()](const std::string& path) { return cache->Facts(path); };
}

std::vector<std::string> TKitEditing::CheckLines() {
  const TKitTexts& texts = document_->Texts();
  return KitCheckLines(CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup()));
}

TSaveCheck TKitEditing::CheckBeforeSave() {
  const TKitTexts& texts = document_->Texts();
  const std::vector<TKitFinding> findings =
      CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup());
  const std::vector<std::string> lines = KitCheckLines(findings);
  // The first refusing finding is the save's own message for this kit.
  for (std::size_t i = 0; i < findings.size(); ++i)
    if (findings[i].Refuses) return {lines[i], {}};
  return {{}, lines};
}

TEditResult TKitEditing::Save(const std::string& fileName) {
  const TKitTexts& texts = document_->Texts();
  std::string path;
  try {
    path = SaveKitFile(kit_, fileName, texts.SampleDirectory, texts.Copyright);
  } catch (const EKitSaveError& error) {
    return {false, error.what()};
  }
  Stamp(path);
  document_->MarkSaved(path);
  const std::string text = "Saved " + path + "." + RememberSamplesOf(path);
  Status(text);
  return {true, text};
}

std::vector<std::string> TKitEditing::SamplesNotFound() const {
  return MissingSavedSamples(kit_);
}

TEditResult TKitEditing::AdoptCollectedKit(const TCollectPlan& plan) {
  Stamp(plan.KitPath);
  document_->ReplaceDocument("save with samples", plan.Kit, document_->Texts(), plan.KitPath);
  const std::string memory = RememberSamplesOf(plan.KitPath);
  int written = 0;
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Copy || file.Step == TCollectStep::Replace) ++written;
  const std::size_t samples = plan.Files.size();
  const std::string text = "Saved " + plan.KitPath + " with its " + std::to_string(samples) +
                           (samples == 1 ? " sample" : " samples") + " (" +
                           std::to_string(written) + " written, " +
                           std::to_string(static_cast<int>(samples) - written) +
                           " already there)." + memory;
  Status(text);
  return {true, text};
}

std::string TKitEditing::ExportRefusal() const {
  for (int pad = 1; pad <= PadCount; ++pad)
    if (IsCompletePad(kit_, pad)) return {};
  return "No pad has a sample in every one of its zones: there is nothing to export.";
}

TEditResult TKitEditing::Export(TExportFormat format, const TKit& kit, const std::string& target,
                                TExportResult& result, const TCollectProgress& progress) {
  try {
    if (format == TExportFormat::Sfz) {
      result = ExportSfz(kit, target);
    } else {
      THydrogenExportOptions options;
      options.Copyright = document_->Texts().Copyright;
      options.Progress = progress;
      result = ExportHydrogenKit(kit, target, options);
    }
  } catch (const EKitSaveError& failure) {
    return {false, failure.what()};
  } catch (const std::exception& failure) {
    return {false, "Cannot export the kit to " + target + ": " + failure.what()};
  }
  return {true, {}};
}

bool TKitEditing::KitChanged() const {
  return document_->KitModified();
}

bool TKitEditing::WorkChanged() const {
  return document_->Modified();
}

void TKitEditing::SetSampleMemoryFolder(const std::string& folder) {
  memoryFolder_ = folder;
}

void TKitEditing::Stamp(const std::string& file) {
  seen_[AbsolutePath(file)] = FileStampOf(file);
}

std::string TKitEditing::RememberSamplesOf(const std::string& file) {
  if (memoryFolder_.empty()) return {};
  const std::string failure = RememberSamples(memoryFolder_, file, kit_);
  // The kit is fine; only the next open may have to look for the samples again.
  return failure.empty() ? std::string() : " " + Sentence(failure);
}

std::vector<std::string> TKitEditing::SampleLocationWarnings(const std::string& fileName) const {
  const TKitTexts& texts = document_->Texts();
  const std::string file = fileName.empty() ? std::string() : AbsolutePath(KitOutputPath(fileName));
  return KitCheckLines(CheckSampleLocations(kit_, texts.SampleDirectory, texts.Copyright, file));
}

bool TKitEditing::ChangedOnDisk(const std::string& fileName) const {
  if (fileName.empty()) return false;
  const auto seen = seen_.find(AbsolutePath(KitOutputPath(fileName)));
  return seen != seen_.end() && ChangedSince(seen->first, seen->second);
}

bool TKitEditing::KitFileChangedOnDisk() const {
  return ChangedOnDisk(document_->FileName());
}

}  // namespace zb6
