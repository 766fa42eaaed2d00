/*
 * Moves a kit between disk and the document: an open or import replaces the document, a save
 * writes it out, and refusals come back as results with a text. Files opened, saved or restored
 * leave a stamp in seen_, keyed by absolute path, and ChangedOnDisk compares the disk against it.
 * Within these operations the stamp is taken before the document changes, and the samples are
 * remembered after it, as RememberSamplesOf reads kit_. Accepted warnings stay in accepted_ until
 * a save succeeds and writes them to the memory folder, if one is set.
 */
#include "editing/KitFiles.h"

#include <exception>
#include <filesystem>
#include <string_view>

#include "analysis/SampleAnalysisCache.h"
#include "document/KitDocument.h"
#include "editing/MissingSamples.h"
#include "editing/Selection.h"
#include "editing/StatusLine.h"
#include "kit/KitCheck.h"
#include "kit/KitFileName.h"
#include "kit/KitFileRead.h"
#include "kit/KitFileSave.h"
#include "kit/KitFileText.h"
#include "kit/KitReadError.h"
#include "kit/KitSaveError.h"
#include "kit/Names.h"
#include "kit/TempFile.h"
#include "kit/collect/CollectJournal.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/HydrogenKitWriter.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"
#include "kit/formats/SfzWriter.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

// The form used for the keys of seen_ and accepted_. "." and ".." are taken out of the text alone
// and links are not resolved: with /home/a as the current folder, "kits/../x.txt" gives
// "/home/a/x.txt".
std::string AbsolutePath(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

// A pad counts when its first zone names a sample. The name is tested, not the path, so a pad
// whose sample is missing on disk still counts.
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
  // An empty list gets a line of its own, so that the heading does not stand bare.
  if (result.NotMapped.empty()) lines.push_back("    nothing");
  for (const std::string& line : result.NotMapped) lines.push_back("    " + line);
  return lines;
}

// The function returned holds a reference to the cache and must not outlive it; the checks here
// use it within a single call.
TSampleFactsLookup FactsLookup(TSampleAnalysisCache& cache) {
  return [&cache](const std::string& path) { return cache.Facts(path); };
}

}  // namespace

// References only are kept: all five objects must outlive this one.
TKitFiles::TKitFiles(TKit& kit, TKitDocument& document, TSampleAnalysisCache& cache,
                     TSelection& selection, TStatusLine& status)
    : kit_(kit), document_(document), cache_(cache), selection_(selection), status_(status) {}

// A refusal returns before the stamp, the document or the selection is touched. Its text goes to
// the caller only; the status line is written on success.
TOpenResult TKitFiles::Open(const std::string& path) {
  TKitFileContents contents;
  try {
    contents = ReadKitFile(path);
  } catch (const EKitReadError& error) {
    // Nothing of the file is taken: the kit stays as it was.
    return {false, error.what(), {}, {}};
  }
  const std::string file = AbsolutePath(path);
  // Where this editor last saw the samples, the zones' levels and the velocity sensitivity,
  // which the file cannot hold.
  const int missing =
      FindSamplesOfKitFileIn(memoryFolder_, contents.Kit, file, contents.SampleDirectory);
  Stamp(file);
  RemoveLeftovers(FolderOf(file));
  // The search for samples has already run on contents.Kit, so the document gets the kit in one
  // replacement, with no second change for the samples.
  document_.ReplaceDocument("open " + FileNameOf(file), contents.Kit,
                            {contents.SampleDirectory, contents.Copyright}, file);
  // Must follow ReplaceDocument: it stores the samples of kit_, not those of contents.Kit.
  const std::string memory = RememberSamplesOf(file);
  selection_.SelectPad(1);
  TOpenResult result{true, "Opened " + file + "." + MissingSamplesText(missing) + memory, file, {}};
  for (const TKitReadWarning& warning : contents.Warnings) result.Lines.push_back(warning.Text);
  status_.Show(result.Text);
  return result;
}

// The three steps in a row on the calling thread. The empty progress function means that nothing
// can cancel the search.
TEditResult TKitFiles::Locate(const std::string& folder) {
  TLocateSearch search = PrepareLocate(folder);
  search.Run({});
  return FinishLocate(search);
}

// Searches on the copy that PrepareLocate made and leaves the outcome in Result, where
// FinishLocate reads it. Each folder is swept first and `progress` asked second, so the folder at
// which the user cancels has been swept too.
void TLocateSearch::Run(
    const std::function<bool(int foldersDone, const std::string& folder)>& progress) {
  TTreeSearch search;
  // Every folder the search walks loses what killed saves left there, before it is listed, so
  // that an interrupted save with samples is put right before its files are taken for samples.
  search.Progress = [&progress](int foldersDone, const std::string& folder) {
    RemoveLeftovers(folder);
    // An empty function counts as "go on"; calling it would throw std::bad_function_call.
    return !progress || progress(foldersDone, folder);
  };
  search.Memory = &Memory;
  Result = FindSamplesInTree(Kit, Folder, search);
}

TLocateSearch TKitFiles::PrepareLocate(const std::string& folder) const {
  TLocateSearch search;
  search.Folder = folder;
  // FinishLocate puts this copy back whole, so the kit must not be edited between the two calls:
  // the edit would be replaced.
  search.Kit = kit_;
  const std::string& file = document_.FileName();
  // The sizes the samples had where they were last seen pick the right one of several files of
  // a name.
  if (!memoryFolder_.empty() && !file.empty()) search.Memory = RecallSamples(memoryFolder_, file);
  // Counted before the search, for the second number in a message such as "Found 3 of 5 missing
  // samples".
  search.MissingBefore = MissingSampleCount(kit_);
  return search;
}

// Only a search that found something changes the document. Cancelled and fruitless searches return
// false with a text, and both still show it on the status line.
TEditResult TKitFiles::FinishLocate(const TLocateSearch& search) {
  // The search walks no folder when no sample is missing.
  RemoveLeftovers(search.Folder);
  const int before = search.MissingBefore;
  const int missing = search.Result.Missing;
  // Tested before Found, so that samples found up to the moment of cancelling are dropped rather
  // than applied in part.
  if (search.Result.Cancelled) {
    const std::string text = "Locate samples was cancelled; the kit is as it was.";
    status_.Show(text);
    return {false, text};
  }
  if (search.Result.Found == 0) {
    const std::string text = "No missing sample is in " + search.Folder + " or its subfolders." +
                             MissingSamplesText(missing);
    status_.Show(text);
    return {false, text};
  }
  document_.ReplaceKit("locate samples", search.Kit, document_.Texts());
  // Found once, found on the next open too, saved or not.
  const std::string& file = document_.FileName();
  // An untitled kit has no file under which its samples could be remembered.
  const std::string memory = file.empty() ? std::string() : RememberSamplesOf(file);
  const std::string text = "Found " + std::to_string(search.Result.Found) + " of " +
                           std::to_string(before) + " missing samples in " + search.Folder + "." +
                           MissingSamplesText(missing) + memory;
  status_.Show(text);
  return {true, text};
}

// Picks the reader by extension and by whether the path is a folder, and reports each failure of a
// reader in Text with Done left false. Being const, it leaves the kit and the document for Import
// to change.
TImportReading TKitFiles::ReadImport(const std::string& path) const {
  const fs::path file = AbsolutePath(path);
  std::error_code error;
  // The overload with an error code: a path that cannot be examined counts as no folder instead of
  // throwing, and the reader then reports what is wrong with it.
  const bool folder = fs::is_directory(file, error);
  TImportReading reading{false, {}, file.string(), {}};
  try {
    TDiskImportFiles files;
    // A folder whose name happens to end in .sfz is not taken for an instrument; it goes on to the
    // Hydrogen branch, which looks for drumkit.xml inside.
    if (HasExtension(file.string(), ".sfz") && !folder) {
      reading.Source = ReadSfz(file.string(), files);
    } else if (HasExtension(file.string(), ".xml") || folder) {
      reading.Source = ReadHydrogenKit((folder ? file / "drumkit.xml" : file).string(), files);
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
    // Other exceptions, such as those of the standard library, do not say which file was being
    // imported, so it is put in front. The import error above is passed on as it stands.
    reading.Text = "Cannot import " + file.string() + ": " + failure.what();
    return reading;
  }
  reading.Done = true;
  return reading;
}

TOpenResult TKitFiles::Import(const std::string& path) {
  const TImportReading reading = ReadImport(path);
  if (!reading.Done) return {false, reading.Text, reading.File, {}};
  return Import(reading.File, reading.Source);
}

// The source is taken by value because building the kit consumes it. The build may still fail here
// after a good ReadImport, and then nothing has been replaced.
TOpenResult TKitFiles::Import(const std::string& file, TImportSource source) {
  TImportResult imported;
  try {
    TDiskImportFiles files;
    imported = BuildImportedKit(std::move(source), files);
  } catch (const std::exception& failure) {
    return {false, "Cannot import " + file + ": " + failure.what(), file, {}};
  }
  // The document gets no file name and the imported file gets no stamp: it is a source, not the
  // kit's own file, so KitFileChangedOnDisk does not watch it.
  document_.ReplaceDocument("import " + FileNameOf(file), imported.Kit, document_.Texts(), "",
                            false);
  selection_.SelectPad(1);
  const int pads = UsedPads(imported.Kit);
  const std::string text = "Imported " + file + ": " + std::to_string(pads) +
                           (pads == 1 ? " pad." : " pads.") +
                           MissingSamplesText(MissingSampleCount(imported.Kit));
  status_.Show(text);
  return {true, text, file, ImportReportLines(imported)};
}

std::vector<std::string> TKitFiles::CheckLines() {
  const TKitTexts& texts = document_.Texts();
  return KitCheckLines(CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup(cache_)));
}

TSaveCheck TKitFiles::CheckBeforeSave() {
  const TKitTexts& texts = document_.Texts();
  const std::vector<TKitFinding> findings =
      CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup(cache_));
  // Line i belongs to finding i: the loop below relies on KitCheckLines giving one line per
  // finding in the same order.
  const std::vector<std::string> lines = KitCheckLines(findings);
  // The first refusing finding is the save's own message for this kit.
  for (std::size_t i = 0; i < findings.size(); ++i)
    if (findings[i].Refuses) return {lines[i], {}};
  return {{}, lines};
}

// Everything after the write uses the path SaveKitFile returned, not `fileName`, as the two may
// differ by the extension. A refused save returns before the stamp, so the file's earlier stamp
// still stands.
TEditResult TKitFiles::Save(const std::string& fileName) {
  const TKitTexts& texts = document_.Texts();
  std::string path;
  try {
    path = SaveKitFile(kit_, fileName, texts.SampleDirectory, texts.Copyright);
  } catch (const EKitSaveError& error) {
    return {false, error.what()};
  }
  Stamp(path);
  RemoveLeftovers(FolderOf(path));
  // Reached only once the file is written, so a warning accepted for a save that then failed is
  // not remembered across restarts. With nothing accepted this session, what the folder already
  // holds is left alone.
  if (const auto accepted = accepted_.find(path); accepted != accepted_.end() && !memoryFolder_.empty())
    RememberAcceptedWarnings(memoryFolder_, path, accepted->second);
  document_.MarkSaved(path);
  const std::string text = "Saved " + path + "." + RememberSamplesOf(path);
  status_.Show(text);
  return {true, text};
}

std::vector<std::string> TKitFiles::SamplesNotFound() const {
  return MissingSavedSamples(kit_);
}

// The same steps as after a plain save, except that the document takes the plan's kit instead of
// only being marked as saved.
TEditResult TKitFiles::AdoptCollectedKit(const TCollectPlan& plan) {
  Stamp(plan.KitPath);
  if (const auto accepted = accepted_.find(plan.KitPath); accepted != accepted_.end() && !memoryFolder_.empty())
    RememberAcceptedWarnings(memoryFolder_, plan.KitPath, accepted->second);
  document_.ReplaceDocument("save with samples", plan.Kit, document_.Texts(), plan.KitPath);
  const std::string memory = RememberSamplesOf(plan.KitPath);
  // Copy and Replace count as written, all other steps as already there. Five files with three
  // copied and one replaced give "its 5 samples (4 written, 1 already there)".
  int written = 0;
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Copy || file.Step == TCollectStep::Replace) ++written;
  const std::size_t samples = plan.Files.size();
  const std::string text =
      "Saved " + plan.KitPath + " with its " + std::to_string(samples) +
      (samples == 1 ? " sample" : " samples") + " (" + std::to_string(written) + " written, " +
      std::to_string(static_cast<int>(samples) - written) + " already there)." + memory;
  status_.Show(text);
  return {true, text};
}

// One complete pad is enough for an export; the others need not be complete.
std::string TKitFiles::ExportRefusal() const {
  for (int pad = 1; pad <= PadCount; ++pad)
    if (IsCompletePad(kit_, pad)) return {};
  return "No pad has a sample in every one of its zones: there is nothing to export.";
}

// `result` is assigned only when the exporter returns, so after a failure it holds what the caller
// put there. An SFZ export does not use `progress`.
TEditResult TKitFiles::Export(TExportFormat format, const TKit& kit, const std::string& target,
                              TExportResult& result, const TCollectProgress& progress) {
  try {
    if (format == TExportFormat::Sfz) {
      result = ExportSfz(kit, target);
    } else {
      THydrogenExportOptions options;
      options.Copyright = document_.Texts().Copyright;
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

bool TKitFiles::KitChanged() const {
  return document_.KitModified();
}

bool TKitFiles::WorkChanged() const {
  return document_.Modified();
}

void TKitFiles::SetSampleMemoryFolder(const std::string& folder) {
  memoryFolder_ = folder;
}

void TKitFiles::Stamp(const std::string& file) {
  // The key is absolute, so a file reached by a relative and by a full path has one entry, and a
  // later open or save overwrites the earlier stamp.
  seen_[AbsolutePath(file)] = FileStampOf(file);
}

// Call it after the document has taken the kit that belongs to `file`. A failure becomes a
// sentence to append to the message and does not undo the open or save.
std::string TKitFiles::RememberSamplesOf(const std::string& file) {
  if (memoryFolder_.empty()) return {};
  const std::string failure = RememberSamples(memoryFolder_, file, kit_);
  // The kit is fine; only the next open may have to look for the samples again.
  return failure.empty() ? std::string() : " " + Sentence(failure);
}

// Refusing findings are left out, as CheckBeforeSave reports those and the user cannot accept
// them.
TSaveAsk TKitFiles::SaveQuestion(const std::string& fileName) const {
  const TKitTexts& texts = document_.Texts();
  // Built with the same two calls as in AcceptWarnings and ChangedOnDisk; a different form would
  // miss the entries they keep.
  const std::string path = AbsolutePath(KitOutputPath(fileName));
  TSaveFindings findings{FileNameOf(path), ChangedOnDisk(fileName), {}, {}};
  for (TKitFinding& finding : CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup(cache_)))
    if (!finding.Refuses) findings.Findings.push_back(std::move(finding));
  for (TKitFinding& finding :
       CheckSampleLocations(kit_, texts.SampleDirectory, texts.Copyright, path))
    findings.Findings.push_back(std::move(finding));
  // This session's set wins over the remembered one, even when it is empty; the folder is asked
  // only when the file has no entry here.
  if (const auto accepted = accepted_.find(path); accepted != accepted_.end())
    findings.Accepted = accepted->second;
  else if (!memoryFolder_.empty())
    findings.Accepted = AcceptedWarnings(memoryFolder_, path);
  return MakeSaveAsk(findings);
}

TSaveAsk TKitFiles::SaveWithSamplesQuestion(const std::string& fileName) const {
  const TKitTexts& texts = document_.Texts();
  const std::string path = AbsolutePath(KitOutputPath(fileName));
  // The samples go beside the kit file, so the location check has nothing to say; the folder's
  // own files are asked about by the copy.
  TSaveFindings findings{FileNameOf(path), false, {}, {}};
  for (TKitFinding& finding : CheckKit(kit_, texts.SampleDirectory, texts.Copyright, FactsLookup(cache_)))
    if (!finding.Refuses) findings.Findings.push_back(std::move(finding));
  if (const auto accepted = accepted_.find(path); accepted != accepted_.end())
    findings.Accepted = accepted->second;
  else if (!memoryFolder_.empty())
    findings.Accepted = AcceptedWarnings(memoryFolder_, path);
  // The text is cut only if it ends in exactly the words compared below, so they must stay in step
  // with MakeSaveAsk; otherwise the question stays in. The size is tested first because the
  // subtraction would wrap around for a shorter text.
  TSaveAsk ask = MakeSaveAsk(findings);
  // The save with samples asks its own way, with the folder's notes.
  if (const std::string_view tail = "\n\nSave the kit anyway?";
      ask.Text.size() >= tail.size() && ask.Text.compare(ask.Text.size() - tail.size(), tail.size(), tail) == 0)
    ask.Text.resize(ask.Text.size() - tail.size());
  return ask;
}

// Replaces the file's earlier set instead of adding to it, so `warnings` must hold everything that
// is accepted.
void TKitFiles::AcceptWarnings(const std::string& fileName, const std::set<std::string>& warnings) {
  accepted_[AbsolutePath(KitOutputPath(fileName))] = warnings;
}

TEditResult TKitFiles::AskAgainAboutWarnings() {
  const std::string& file = document_.FileName();
  accepted_.erase(file);
  // Erasing the session's entry is not enough: SaveQuestion would then fall back on the folder's
  // set, so that one is overwritten with an empty set.
  if (!memoryFolder_.empty() && !file.empty()) RememberAcceptedWarnings(memoryFolder_, file, {});
  const std::string text = "The next save asks again about every warning of " +
                           (file.empty() ? std::string("the kit") : FileNameOf(file)) + ".";
  status_.Show(text);
  return {true, text};
}

// An untitled kit has no file to watch or folder to sweep, and gives false.
bool TKitFiles::Restore(const TRecoveredKit& kit) {
  const std::string& file = kit.FileName;
  bool changed = false;
  if (!file.empty()) {
    // The file as the crashed editor saw it; for an old copy without that, as it is now.
    const std::string path = AbsolutePath(file);
    seen_[path] = kit.FileSeen ? *kit.FileSeen : FileStampOf(file);
    changed = ChangedSince(path, seen_[path]);
    // The crash may have come during a save there: the start that restores sweeps that folder
    // as an open of the kit does.
    RemoveLeftovers(FolderOf(path));
  }
  // Not on disk: the kit shows as changed, and Save goes to its own file.
  document_.ReplaceDocument("restore " + (file.empty() ? std::string("untitled kit") : FileNameOf(file)),
                            kit.Kit, kit.Texts, file, false);
  selection_.SelectPad(1);
  return changed;
}

// Nothing is returned for a file that this editing has not opened, saved or restored.
std::optional<TFileStamp> TKitFiles::SeenStamp(const std::string& file) const {
  const auto seen = seen_.find(AbsolutePath(file));
  if (seen == seen_.end()) return std::nullopt;
  return seen->second;
}

// A file without a stamp gives false, even if it exists: the answer is about changes since it was
// last seen, not about overwriting an unfamiliar file.
bool TKitFiles::ChangedOnDisk(const std::string& fileName) const {
  if (fileName.empty()) return false;
  const auto seen = seen_.find(AbsolutePath(KitOutputPath(fileName)));
  return seen != seen_.end() && ChangedSince(seen->first, seen->second);
}

bool TKitFiles::KitFileChangedOnDisk() const {
  return ChangedOnDisk(document_.FileName());
}

}  // namespace zb6
