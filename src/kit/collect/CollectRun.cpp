#include "kit/collect/CollectRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "kit/KitFileSave.h"
#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"
#include "kit/TempFile.h"
#include "kit/collect/CollectJournal.h"
#include "kit/collect/CollectSupport.h"
#include "kit/collect/FileDescriptor.h"
#include "kit/collect/SampleConversion.h"

namespace zb6 {

namespace {

// Thrown when the progress callback cancels; never leaves this file.
struct TCancelled {};

// A rename that fails rather than replace a file that appeared since the plan was made.
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check first, leaving a short race.
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// What this run changed in the folder, so that a failure can undo it in reverse order.
class TFolderJournal {
 public:
  TFolderJournal() = default;
  TFolderJournal(const TFolderJournal&) = delete;
  TFolderJournal& operator=(const TFolderJournal&) = delete;

  void Placed(const std::string& path) { FSteps.push_back({path, {}}); }
  void PutAside(const std::string& path, const std::string& aside) {
    FSteps.push_back({path, aside});
  }

  // Returns what could not be undone, empty when the folder is as it was.
  std::string Undo() {
    std::string left;
    for (auto step = FSteps.rbegin(); step != FSteps.rend(); ++step) {
      const bool undone = step->Aside.empty()
                              ? ::unlink(step->Path.c_str()) == 0 || errno == ENOENT
                              : ::rename(step->Aside.c_str(), step->Path.c_str()) == 0;
      if (!undone)
        left += " " +
                (step->Aside.empty() ? "the new " + Quoted(step->Path) + " remains"
                                     : "the previous " + Quoted(step->Path) + " is kept as " +
                                           Quoted(step->Aside)) +
                " (" + std::strerror(errno) + ").";
    }
    FSteps.clear();
    return left;
  }

  // The run succeeded: what was put aside goes.
  void Commit(const TCollectStepHook& beforeStep) {
    for (const TStep& step : FSteps) {
      if (step.Aside.empty()) continue;
      if (beforeStep) beforeStep("remove the previous " + step.Path);
      ::unlink(step.Aside.c_str());
    }
    FSteps.clear();
  }

 private:
  struct TStep {
    std::string Path;
    std::string Aside;  // empty: Path was placed by this run
  };
  std::vector<TStep> FSteps;
};

class TCollectRun {
 public:
  TCollectRun(const TCollectPlan& plan, const TCollectProgress& progress, TDiskWriter& disk)
      : FPlan(plan), FProgress(progress), FDisk(disk), FTotal(plan.BytesToCopy()) {}

  // Writes every copy to its temporary file.
  void WriteCopies() {
    for (const TCollectFile& file : FPlan.Files) {
      if (file.Step != TCollectStep::Copy && file.Step != TCollectStep::Replace) continue;
      const std::string target = Joined(FPlan.Folder, file.TargetName);
      const std::string waiting = Joined(FPlan.Folder, CollectNewName(file.TargetName));
      std::unique_ptr<TTempFile> temp = UnnamedIn(waiting);
      const std::string what = (file.Convert ? "converting " : "copying ") + Quoted(file.Source) +
                               " to " + Quoted(target) + " failed: ";
      if (file.Convert)
        Convert(file, *temp, what);
      else
        Copy(file, *temp, what);
      if (FDisk.Sync(temp->Fd()) != 0)
        FailCollect(what + "flushing to disk: " + std::strerror(errno));
      if (const int error = temp->LinkAs(waiting); error != 0)
        FailCollect(what + "naming the copy " + Quoted(waiting) + ": " + std::strerror(error));
      if (const int error = temp->Close(); error != 0)
        FailCollect(what + "closing: " + std::strerror(error));
      FDone += file.Bytes;
      FStaged.push_back({&file, std::move(temp)});
    }
    Report(FTotal);
  }

  // Writes the journal that lets the next plan undo or finish a run stopped from here on.
  void WriteJournal(const std::string& indexPath, const TCollectStepHook& beforeStep) {
    TCollectJournal journal;
    journal.KitName = indexPath.substr(indexPath.rfind('/') + 1);
    struct stat status {};
    if (::stat(indexPath.c_str(), &status) == 0) journal.KitInode = status.st_ino;
    for (const TStaged& staged : FStaged) {
      TCollectJournal::TEntry entry{.Name = staged.File->TargetName};
      if (staged.File->Step == TCollectStep::Replace &&
          ::lstat(Joined(FPlan.Folder, entry.Name).c_str(), &status) == 0)
        entry.OldInode = status.st_ino;
      if (::lstat(staged.Temp->Path().c_str(), &status) == 0) entry.NewInode = status.st_ino;
      journal.Entries.push_back(std::move(entry));
    }
    Before(beforeStep, "write the journal");
    if (const int error = WriteCollectJournal(FPlan.Folder, journal, FDisk); error != 0)
      FailCollect("cannot write in the folder " + Quoted(FPlan.Folder) + ": " +
                  std::strerror(error));
  }

  // Gives each copy its name. A file it replaces keeps its name throughout: the two are swapped,
  // and the previous file stays under the hidden name until the kit file is saved.
  void PlaceCopies(TFolderJournal& journal, const TCollectStepHook& beforeStep) {
    for (const TStaged& staged : FStaged) {
      const std::string& name = staged.File->TargetName;
      const std::string target = Joined(FPlan.Folder, name);
      const std::string waiting = staged.Temp->Path();
      Before(beforeStep, "place " + name);
      if (staged.File->Step == TCollectStep::Replace) {
        journal.PutAside(target, ReplaceKeepingAside(name, waiting, target, beforeStep));
        staged.Temp->Keep();
        continue;
      }
      if (const int error = RenameWithoutReplacing(waiting, target); error != 0)
        FailCollect("renaming the copy to " + Quoted(target) + " failed: " + std::strerror(error));
      staged.Temp->Keep();
      journal.Placed(target);
    }
    SyncFolderOf(Joined(FPlan.Folder, "."));
  }

 private:
  struct TStaged {
    const TCollectFile* File;
    std::unique_ptr<TTempFile> Temp;
  };

  static void Before(const TCollectStepHook& beforeStep, const std::string& step) {
    if (beforeStep) beforeStep(step);
  }

  // Puts the copy at `waiting` in place of `target` and returns where the previous file now is.
  std::string ReplaceKeepingAside(const std::string& name, const std::string& waiting,
                                  const std::string& target,
                                  const TCollectStepHook& beforeStep) const {
    if (::renameat2(AT_FDCWD, waiting.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
      return waiting;
    if (errno != EINVAL && errno != ENOSYS)
      FailCollect("putting the copy in place of " + Quoted(target) +
                  " failed: " + std::strerror(errno));
    // No swap on this file system: a second name keeps the previous file, then the copy is
    // renamed over the first; without hard links the previous file is moved aside first.
    const std::string aside = Joined(FPlan.Folder, CollectOldName(name));
    if (::link(target.c_str(), aside.c_str()) != 0) {
      if (::rename(target.c_str(), aside.c_str()) != 0)
        FailCollect("putting the previous " + Quoted(target) +
                    " aside failed: " + std::strerror(errno));
      Before(beforeStep, "rename the copy to " + target);
    }
    if (::rename(waiting.c_str(), target.c_str()) != 0) {
      const int error = errno;
      ::rename(aside.c_str(), target.c_str());
      FailCollect("renaming the copy to " + Quoted(target) + " failed: " + std::strerror(error));
    }
    return aside;
  }

  std::unique_ptr<TTempFile> UnnamedIn(const std::string& fallbackPath) const {
    try {
      return TTempFile::Unnamed(FPlan.Folder, fallbackPath);
    } catch (const std::system_error& error) {
      FailCollect("cannot create a file in the folder " + Quoted(FPlan.Folder) + ": " +
                  std::strerror(error.code().value()));
    }
  }

  void Report(std::int64_t done) {
    if (FProgress && !FProgress(done, FTotal)) throw TCancelled{};
  }

  void Copy(const TCollectFile& file, TTempFile& temp, const std::string& what) {
    // O_NONBLOCK: a FIFO put where the sample was must not stall the run.
    const TFileDescriptor source(::open(file.Source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!source.Valid()) FailCollect(what + "opening: " + std::strerror(errno));
    struct stat status {};
    if (::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode))
      FailCollect(what + "it is no longer a regular file");
    constexpr std::size_t Block = 256 * 1024;
    const auto buffer = std::make_unique<std::array<char, Block>>();
    std::int64_t copied = 0;
    for (;;) {
      const ssize_t got = ::read(source.Get(), buffer->data(), Block);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) FailCollect(what + "reading: " + std::strerror(errno));
      if (got == 0) break;
      if (const int error =
              temp.WriteAll(FDisk, std::string_view(buffer->data(), static_cast<std::size_t>(got)));
          error != 0)
        FailCollect(what + std::strerror(error));
      copied += got;
      // A source that grew since the plan must not push the progress past the total.
      Report(FDone + std::min(copied, file.Bytes));
    }
  }

  void Convert(const TCollectFile& file, TTempFile& temp, const std::string& what) {
    bool finished = false;
    try {
      finished = ConvertSampleToWav(
          file.Source, temp.Fd(), file.WavBitDepth, FDisk,
          [&](std::int64_t done, std::int64_t frames) {
            return !FProgress ||
                   FProgress(FDone + static_cast<std::int64_t>(static_cast<double>(file.Bytes) *
                                                               static_cast<double>(done) /
                                                               static_cast<double>(frames)),
                             FTotal);
          });
    } catch (const std::runtime_error& error) {
      FailCollect(what + error.what());
    }
    if (!finished) throw TCancelled{};
  }

  const TCollectPlan& FPlan;
  const TCollectProgress& FProgress;
  TDiskWriter& FDisk;
  const std::int64_t FTotal;
  std::int64_t FDone = 0;
  // Destroyed before a failure is reported further: their files are removed.
  std::vector<TStaged> FStaged;
};

void CheckReady(const TCollectPlan& plan) {
  if (!plan.Missing.empty()) {
    std::string list;
    for (const TMissingSample& missing : plan.Missing)
      list += (list.empty() ? "" : "; ") +
              ("pad " + std::to_string(missing.Pad) + ", zone " + std::to_string(missing.Zone) +
               ": " + Quoted(missing.FileName) + " is " + missing.Problem);
    FailCollect("samples cannot be copied: " + list);
  }
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Conflict)
      FailCollect("the folder holds a different file " + Quoted(file.TargetName) +
                  "; replace it or keep both");
}

// The folders a run made for a plan that MakesFolder, removed again (deepest first) when the run
// fails or is cancelled, so that a failed run leaves the disk as it was.
class TMadeFolders {
 public:
  TMadeFolders() = default;
  TMadeFolders(const TMadeFolders&) = delete;
  TMadeFolders& operator=(const TMadeFolders&) = delete;
  ~TMadeFolders() {
    for (auto folder = FMade.rbegin(); folder != FMade.rend(); ++folder) ::rmdir(folder->c_str());
  }

  // Makes `folder` and those above it that are missing. The folder itself must not have appeared
  // since the plan: its files were never looked at.
  void Make(const std::string& folder) {
    std::string path;
    std::size_t at = 0;
    while (at != std::string::npos) {
      at = folder.find('/', at + 1);
      path = folder.substr(0, at);
      if (path.empty() || path.ends_with('/')) continue;
      if (::mkdir(path.c_str(), 0777) == 0) {
        FMade.push_back(path);
        continue;
      }
      const int error = errno;
      struct stat status {};
      if (error != EEXIST || at == std::string::npos || ::stat(path.c_str(), &status) != 0 ||
          !S_ISDIR(status.st_mode))
        FailCollect("cannot make the folder " + Quoted(path) + ": " +
                    (error == EEXIST && at == std::string::npos
                         ? std::string("it was made by someone else since the save was planned")
                         : std::strerror(error)));
    }
  }

  void Keep() { FMade.clear(); }

 private:
  std::vector<std::string> FMade;
};

}  // namespace

TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress) {
  TPosixDiskWriter disk;
  return RunCollectPlan(plan, sampleDirectory, copyright, progress, disk);
}

TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress,
                               TDiskWriter& disk, const TCollectStepHook& beforeStep) {
  CheckReady(plan);
  // A text the kit file cannot hold fails now, before a single byte is copied.
  try {
    KitFileText(plan.Kit, plan.KitPath, sampleDirectory, copyright);
  } catch (const std::out_of_range& error) {
    FailCollect(error.what());
  }
  return RunCollectPlan(
      plan, plan.KitPath,
      [&](const TCollectPlan& run, TDiskWriter& writer) {
        SaveKitFile(run.Kit, run.KitPath, sampleDirectory, copyright, writer);
      },
      progress, disk, beforeStep);
}

TCollectOutcome RunCollectPlan(const TCollectPlan& plan, const std::string& indexPath,
                               const TCollectIndexWriter& writeIndex,
                               const TCollectProgress& progress, TDiskWriter& disk,
                               const TCollectStepHook& beforeStep) {
  CheckReady(plan);
  TMadeFolders madeFolders;
  if (plan.MakesFolder) madeFolders.Make(plan.Folder);
  // Declared before what it guards, so that it goes last: a sweep never sees a half run.
  const TCollectLock lock(plan.Folder);
  if (lock.Busy())
    FailCollect("another save with samples into " + Quoted(plan.Folder) + " is under way");
  TFolderJournal journal;
  bool journalWritten = false;
  // Undoes this run's changes; the journal goes only once the folder is as it was.
  const auto undo = [&] {
    std::string left = journal.Undo();
    if (journalWritten && left.empty()) RemoveCollectJournal(plan.Folder);
    return left;
  };
  try {
    TCollectRun run(plan, progress, disk);
    run.WriteCopies();
    run.WriteJournal(indexPath, beforeStep);
    journalWritten = true;
    run.PlaceCopies(journal, beforeStep);
    if (beforeStep) beforeStep("save the kit file");
    writeIndex(plan, disk);
  } catch (const TCancelled&) {
    if (const std::string left = undo(); !left.empty())
      FailCollect("cancelled, but the folder could not be restored fully:" + left);
    return TCollectOutcome::Cancelled;
  } catch (const EKitSaveError& error) {
    const std::string left = undo();
    if (left.empty()) throw;
    throw EKitSaveError(error.what() + (" The folder could not be restored fully:" + left));
  } catch (...) {
    undo();
    throw;
  }
  SyncFolderOf(Joined(plan.Folder, "."));
  journal.Commit(beforeStep);
  if (beforeStep) beforeStep("remove the journal");
  RemoveCollectJournal(plan.Folder);
  madeFolders.Keep();
  return TCollectOutcome::Saved;
}

}  // namespace zb6
