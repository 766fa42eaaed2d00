#pragma once
// The one way the program changes a kit: the rules of editing it as plain calls that either do
// what they are asked (one undo step of the kit document) or refuse with the reason in words,
// changing nothing. The windows and the menu commands show, ask and call; none decides a rule.
//
// It also keeps the selection (pad and zone) with its listeners, what is known of the sample
// files (the facts cache the transfer, the check and the overview share), the status messages
// the windows show, and the sound call through which a zone, a file or a pad at a velocity plays.
// No widgets: it runs and is tested without a window.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/SampleAnalysisCache.h"
#include "document/KitDocument.h"
#include "kit/FileStamp.h"
#include "kit/Kit.h"
#include "kit/KitCheck.h"
#include "kit/SampleMemory.h"
#include "kit/SampleSearch.h"
#include "kit/collect/CollectPlan.h"
#include "kit/collect/CollectRun.h"
#include "kit/formats/ImportedKit.h"
#include "kit/formats/KitExport.h"

namespace zb6 {

inline constexpr const char* kIncreaseZonesMessage = "increase velocity zones first!!!";
inline constexpr double kMinZoneLevelDb = -60.0;
inline constexpr double kMaxZoneLevelDb = 24.0;
inline constexpr const char* kNoSampleSelectedMessage =
    "No sample is selected: click a file in the list first.";

// What an edit did. Done: the kit changed (or the work was done) and Text, when not empty, is
// the status line's message. Not done: nothing changed, and Text says why (empty: nothing to do).
struct TEditResult {
  bool Done = false;
  std::string Text;
};

// Before a save: the reason a save is refused (the first refusing finding, as the save words it),
// or else the warnings the user may save anyway; both empty for a kit with nothing to report.
struct TSaveCheck {
  std::string Refusal;
  std::vector<std::string> Warnings;
};

// What opening or importing a kit file gave.
struct TOpenResult {
  bool Done = false;
  // Not done: why (the line and the reason). Done: the status line's message.
  std::string Text;
  // The file opened, made absolute.
  std::string File;
  // Opened: what the kit holds differently from the file. Imported: the report, what became
  // what and what the kit does not hold.
  std::vector<std::string> Lines;
};

// What ReadImport found: Done with the source's instruments, or Text says why not.
struct TImportReading {
  bool Done = false;
  std::string Text;
  // The file (or a Hydrogen kit's folder) read, made absolute.
  std::string File;
  TImportSource Source;
};

enum class TExportFormat { Sfz, Hydrogen };

// Locate samples in a folder and its subfolders, in three steps so that the search, which may
// take a while in a big tree, can run on another thread while the windows go on: the editing
// prepares it, Run touches nothing but the search's own copy of the kit, and the editing
// finishes it as one undo step.
struct TLocateSearch {
  std::string Folder;
  TKit Kit;
  TSampleMemory Memory;
  int MissingBefore = 0;
  TTreeSearchResult Result;

  // `progress` as TTreeSearch takes it; false cancels.
  void Run(const std::function<bool(int foldersDone, const std::string& folder)>& progress);
};

// Where a sound goes: the window plugs in its player (the replaceable sound call); without one
// nothing plays.
struct TSoundOutput {
  // Plays the file without waiting for it to end, cutting the sound before; false when it does
  // not play.
  std::function<bool(const std::string& path)> Play;
  std::function<void()> Stop;
  // Why the last Play returned false, in words ("the sound device ... cannot be opened (...)");
  // empty, or no function, when not known.
  std::function<std::string()> Failure;
};

// Where a hit on a pad goes: the kit player plugs in its own (see TKitPlayer::HitPad), so that a
// zone played from any window sounds as the instrument plays it; false when nothing plays (the
// player has said why).
using THitOutput = std::function<bool(int pad, int velocity)>;

class TKitEditing {
 public:
  using TSelectionListener = std::function<void(int pad, int zone)>;
  using TStatusListener = std::function<void(const std::string& text)>;

  // Edits `kit` (the process-wide Kit in the program).
  explicit TKitEditing(TKit& kit);
  ~TKitEditing();
  TKitEditing(const TKitEditing&) = delete;
  TKitEditing& operator=(const TKitEditing&) = delete;

  TKitDocument& Document() { return *document_; }
  const TKitDocument& Document() const { return *document_; }
  const TKit& Kit() const { return kit_; }
  TSampleAnalysisCache& SampleCache() { return *cache_; }

  // The default kit, pad 1 selected, with the texts of the window's design: where the document
  // starts, with nothing to undo and nothing unsaved.
  void StartWithDefaultKit(const TKitTexts& texts);

  // The selection: the pad shown and the zone (1..4) of the page shown.
  int SelectedPad() const { return kit_.CurrentPad; }
  int SelectedZone() const { return zone_; }
  // Shows pad `pad` at zone 1, as a click on its button does; ends the merging of typing. The
  // listeners hear it even when the pad was selected already.
  void SelectPad(int pad);
  // The page of zone `zone` of the selected pad; the listeners hear a change only.
  void SelectZone(int zone);
  int AddSelectionListener(TSelectionListener listener);
  void RemoveSelectionListener(int id);

  // Status messages: the last action, play errors. The windows show them. A message tells of
  // one action: the next change of the kit clears it, and the next play clears a play's failure.
  void Status(const std::string& text);
  int AddStatusListener(TStatusListener listener);
  void RemoveStatusListener(int id);

  // The browser: the folder it shows, and the file selected there (a full path, or empty).
  void BrowserShows(const std::string& directory);
  void BrowserSelects(const std::string& directory, const std::string& selectedFile);

  // Sounds. A failure is told as a status message; false when nothing plays.
  void SetSoundOutput(TSoundOutput output);
  bool PlayFile(const std::string& path);
  // A file of the browser: it is the preview file from now on.
  bool PlayPreview(const std::string& path);
  // A zone of the kit plays as a hit through the hit output: at the hardest velocity of its range,
  // so a zone clicked sounds as loud as it ever plays. Refused for a missing sample, a zone the
  // pad does not play, or no hit output.
  void SetHitOutput(THitOutput hit);
  bool PlayZone(int pad, int zone);
  // The zone the instrument plays for a hit on `pad` at `velocity` (1..127); 0 when the pad's
  // zone count is not 1 to 4.
  int ZoneAtVelocity(int pad, int velocity) const;
  bool PlayPadAtVelocity(int pad, int velocity);
  void StopSound();

  // Why a sample file may not go into zone `zone` of pad `pad` ("pad 3, zone 2: the sample file
  // name contains a comma", "bd01.wav is truncated"), or empty when it may.
  std::string SampleRefusal(int pad, int zone, const std::string& path);
  // Puts the file into the zone; refused for a zone above the pad's count, no file, or a sample
  // refusal. The selection moves to the zone.
  TEditResult Transfer(int pad, int zone, const std::string& path);
  // While files are dragged over a pad: why the drop would be refused before any file is read
  // (more than 4; one file for a zone the pad does not play), or empty.
  std::string PadDropRefusal(int pad, int files) const;
  // Why zone `zone` of pad `pad` may not receive `files` samples, before any file is read.
  std::string ZoneDropRefusal(int pad, int zone, int files) const;
  // Audio files dropped on pad `pad`: one file goes into the selected zone, several fill zones
  // 1, 2, ... in the order of their names, the zone count rising to fit (4 at most). With
  // `firstZone` (1..4) they fill the zones from that one on, which the pad must play already. A
  // drop is refused as a transfer would be, and then changes nothing; one undo step.
  TEditResult DropSamples(int pad, std::vector<std::string> paths, int firstZone = 0);
  // The sample of one zone goes to another. A move onto a zone that holds a sample swaps the
  // two, so that nothing is lost; a copy replaces it.
  TEditResult MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone, bool copy);
  TEditResult EmptyZone(int pad, int zone);
  // The level zone `zone` of pad `pad` plays its sample at, in dB (kept to kMinZoneLevelDb ..
  // kMaxZoneLevelDb, 0.1 dB steps); refused for a zone without a sample. Consecutive levels of one
  // pad are one undo step until the selection moves. The zone plays at it (PlayZone); the kit
  // file cannot hold it, so a save remembers it with the kit file (see SetSampleMemoryFolder).
  TEditResult SetZoneLevel(int pad, int zone, double levelDb);
  // How much velocity changes a hit's loudness within its zone, for the whole kit (percent, kept
  // to 0..100; see HitGain); one undo step. Remembered with the kit file as the levels are.
  void SetVelocitySensitivity(int percent);

  // The pad's fields. Consecutive edits of one field of one pad are one undo step until the
  // selection moves. The zone count is stored as typed (a pad whose count is outside 1..4 is not
  // written); the key is kept to 1..127, the group to 0..127.
  void SetPadName(int pad, const std::string& name);
  void SetZoneCount(int pad, int zones);
  void SetRootKey(int pad, int key);
  void SetGroup(int pad, int group);
  // The kit's two texts, as typed.
  void SetSampleDirectoryText(const std::string& text);
  void SetCopyrightText(const std::string& text);

  // The default kit, every zone emptied, pad 1 selected with the zone page as it was; a new kit.
  void Reset();
  // Reads a kit file into the document and looks for its samples; refused with the line and the
  // reason, the kit staying as it was.
  TOpenResult Open(const std::string& path);
  // Looks for the missing samples in `folder` and its subfolders.
  TEditResult Locate(const std::string& folder);
  TLocateSearch PrepareLocate(const std::string& folder) const;
  TEditResult FinishLocate(const TLocateSearch& search);
  // An SFZ instrument or a Hydrogen kit (its drumkit.xml or folder) as a new kit; the texts stay.
  TOpenResult Import(const std::string& path);
  // The same in two steps, for a choice between them (see TImportChoice): what the file holds,
  // read without changing anything; then the kit built from `source` (what ReadImport read, or
  // the choice made of it) replaces the kit as one undo step.
  TImportReading ReadImport(const std::string& path) const;
  TOpenResult Import(const std::string& file, TImportSource source);

  // The whole-kit check, as Kit > Check kit lists it.
  std::vector<std::string> CheckLines();
  TSaveCheck CheckBeforeSave();
  // Writes the kit file (".txt" added when missing); refused with the reason when it cannot be
  // written, nothing in the kit changing.
  TEditResult Save(const std::string& fileName);
  // The samples a save with samples cannot copy, one line each; empty when all are there.
  std::vector<std::string> SamplesNotFound() const;
  // After the kit was written with copies of its samples: the kit as written is the document.
  TEditResult AdoptCollectedKit(const TCollectPlan& plan);
  // Why there is nothing to export, or empty.
  std::string ExportRefusal() const;
  // Writes `kit` (the kit, or its collected copy) for another sampler; Done carries the report.
  // A Hydrogen kit gets its samples copied into its folder, reported through `progress`, which
  // may cancel (result.Cancelled: nothing was written); its author and licence are the kit's
  // copyright text.
  TEditResult Export(TExportFormat format, const TKit& kit, const std::string& target,
                     TExportResult& result, const TCollectProgress& progress = {});

  // The kit differs from the one last opened, saved or started with; WorkChanged: or its texts.
  bool KitChanged() const;
  bool WorkChanged() const;

  // Where the samples of kit files and their zones' levels are remembered (see SampleMemory), so
  // that a kit reopened finds them although its file holds bare names and no levels; an open
  // recalls it, a save writes it. Empty (the start): nothing is remembered.
  void SetSampleMemoryFolder(const std::string& folder);
  // The save's warnings of where the instrument will not find the samples when the kit is
  // written to `fileName` (as a save takes it): spread over folders, away from the kit file and
  // the sample directory, or texts never filled in. One line each.
  std::vector<std::string> SampleLocationWarnings(const std::string& fileName) const;
  // `fileName` (as a save takes it) is a file this editing opened or saved, and it changed on
  // disk since (another program or another window wrote it, or it was removed): a save into it
  // would write over what it holds now.
  bool ChangedOnDisk(const std::string& fileName) const;
  // The same for the kit's own file.
  bool KitFileChangedOnDisk() const;

 private:
  void NotifySelection();
  // `what` names the sample in a failure's message.
  bool PlaySample(const std::string& path, const std::string& what);
  TSampleFactsLookup FactsLookup();
  // After the kit file `file` was read or written: what it is on disk now, before the document
  // tells its listeners, which may ask whether it changed.
  void Stamp(const std::string& file);
  // Where the kit's samples are, for the next open of `file`. Returns the failure to remember in
  // words (with a leading blank), or empty.
  std::string RememberSamplesOf(const std::string& file);
  void EditField(int pad, const char* what, std::int32_t TPad::*field, int value,
                 TMergeKind merge);

  TKit& kit_;
  std::unique_ptr<TKitDocument> document_;
  std::unique_ptr<TSampleAnalysisCache> cache_;
  TSoundOutput sound_;
  THitOutput hit_;
  int zone_ = 1;
  std::vector<std::pair<int, TSelectionListener>> selectionListeners_;
  std::vector<std::pair<int, TStatusListener>> statusListeners_;
  int nextListener_ = 1;
  std::string memoryFolder_;
  // Each kit file opened or saved, as it was then.
  std::map<std::string, TFileStamp> seen_;
  // What the status line shows, and whether it is a play's failure, which the next play clears.
  std::string status_;
  bool playError_ = false;
};

}  // namespace zb6
