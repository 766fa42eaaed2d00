#pragma once
// The kit's files: opening and importing a kit, the check before a save, saving, saving with the
// samples, exporting for another sampler, locating missing samples; what is remembered about a kit
// file (where its samples were, its zones' levels) and whether it changed on disk since this
// editing read or wrote it. No widgets.

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/KitRecovery.h"
#include "editing/EditResult.h"
#include "kit/FileStamp.h"
#include "kit/Kit.h"
#include "kit/SampleMemory.h"
#include "kit/SampleSearch.h"
#include "kit/SaveFindings.h"
#include "kit/collect/CollectPlan.h"
#include "kit/collect/CollectRun.h"
#include "kit/formats/ImportedKit.h"
#include "kit/formats/KitExport.h"

namespace zb6 {

class TKitDocument;
class TSampleAnalysisCache;
class TSelection;
class TStatusLine;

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

  // `progress` as TTreeSearch takes it; false cancels. Each folder walked is swept of what
  // killed saves left in it.
  void Run(const std::function<bool(int foldersDone, const std::string& folder)>& progress);
};

class TKitFiles {
 public:
  TKitFiles(TKit& kit, TKitDocument& document, TSampleAnalysisCache& cache, TSelection& selection,
            TStatusLine& status);
  TKitFiles(const TKitFiles&) = delete;
  TKitFiles& operator=(const TKitFiles&) = delete;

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
  // The one question before the kit is written to `fileName` (as a save takes it): the file
  // changed on disk, and what the kit check and the location check found that the user has not
  // accepted for that file yet (see MakeSaveAsk). Ask is false when there is nothing new to say.
  TSaveAsk SaveQuestion(const std::string& fileName) const;
  // The same before a save with samples into the folder of `fileName`: the kit check's warnings
  // only, as the samples are copied beside it; Text without the question, which the save with
  // samples asks together with the folder's notes.
  TSaveAsk SaveWithSamplesQuestion(const std::string& fileName) const;
  // The user went on past the question for `fileName`: `warnings` are not asked about again for
  // that file until their words change, also after a restart once the save wrote the file (they
  // are remembered beside the samples' memory).
  void AcceptWarnings(const std::string& fileName, const std::set<std::string>& warnings);
  // Brings back the questions about the warnings accepted for the kit's file.
  TEditResult AskAgainAboutWarnings();
  // A kit kept by crash recovery becomes the document, unsaved, with its file; the file is
  // watched from now on as after an open, as the editor saw it when the copy was kept, so that a
  // change made since the crash is noticed; what killed saves left in its folder goes, as at an
  // open. Returns whether the file changed since then.
  bool Restore(const TRecoveredKit& kit);
  // How this editing last saw `file` (opened or saved it), for the recovery copy.
  std::optional<TFileStamp> SeenStamp(const std::string& file) const;
  // `fileName` (as a save takes it) is a file this editing opened or saved, and it changed on
  // disk since (another program or another window wrote it, or it was removed): a save into it
  // would write over what it holds now.
  bool ChangedOnDisk(const std::string& fileName) const;
  // The same for the kit's own file.
  bool KitFileChangedOnDisk() const;

 private:
  // After the kit file `file` was read or written: what it is on disk now, before the document
  // tells its listeners, which may ask whether it changed.
  void Stamp(const std::string& file);
  // Where the kit's samples are, for the next open of `file`. Returns the failure to remember in
  // words (with a leading blank), or empty.
  std::string RememberSamplesOf(const std::string& file);

  TKit& kit_;
  TKitDocument& document_;
  TSampleAnalysisCache& cache_;
  TSelection& selection_;
  TStatusLine& status_;
  std::string memoryFolder_;
  // Each kit file opened or saved, as it was then.
  std::map<std::string, TFileStamp> seen_;
  // By kit file: the warnings accepted this session, remembered beside the samples at a save.
  std::map<std::string, std::set<std::string>> accepted_;
};

}  // namespace zb6
