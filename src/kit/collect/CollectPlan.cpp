/*
 * Turns a kit and a folder into a plan that gives each sample source a name in the folder and a
 * step to get there. The planner's constructor checks the kit file name, puts an interrupted run
 * right and lists the folder. Make then gathers one source per distinct file, lets sources already
 * in the folder claim their names, names the rest, and writes the results into the plan's files,
 * notes and kit copy. Claims refer to sources by index, so the source list must neither grow nor
 * be reordered once claiming starts. File stamps are taken last, when the target names are final.
 */
#include "kit/collect/CollectPlan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "kit/KitFileName.h"
#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"
#include "kit/collect/CollectJournal.h"
#include "kit/collect/CollectSupport.h"
#include "kit/collect/FileDescriptor.h"
#include "kit/collect/SampleConversion.h"
#include "kit/collect/SampleFileName.h"

namespace zb6 {

namespace {

// A path without a slash is returned whole, and one that ends in a slash gives an empty name.
std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Both are regular files of the same size and the same bytes. Unreadable counts as different.
bool SameBytes(const std::string& a, const std::string& b) {
  // O_NONBLOCK: a FIFO put where a file was must not stall the plan.
  const TFileDescriptor first(::open(a.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  const TFileDescriptor second(::open(b.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  struct stat firstStatus {
  }, secondStatus{};
  if (!first.Valid() || !second.Valid() || ::fstat(first.Get(), &firstStatus) != 0 ||
      ::fstat(second.Get(), &secondStatus) != 0 || !S_ISREG(firstStatus.st_mode) ||
      !S_ISREG(secondStatus.st_mode) || firstStatus.st_size != secondStatus.st_size)
    return false;
  // Two paths to one inode, through a hard or symbolic link, need no reading.
  if (firstStatus.st_dev == secondStatus.st_dev && firstStatus.st_ino == secondStatus.st_ino)
    return true;
  constexpr std::size_t Block = 64 * 1024;
  const auto buffers = std::make_unique<std::array<char, 2 * Block>>();
  char* const x = buffers->data();
  char* const y = x + Block;
  for (;;) {
    const ssize_t got = ::read(first.Get(), x, Block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    // The sizes were equal at fstat, so the end of the first file ends the comparison.
    if (got == 0) return true;
    ssize_t matched = 0;
    // A read may return fewer bytes than asked for, so the second file is read until it has as
    // many as the first gave. If the first read gave 65536 and the second 4096, the next one asks
    // for the remaining 61440 at y + 4096. An end of file in between counts as different.
    while (matched < got) {
      const ssize_t part =
          ::read(second.Get(), y + matched, static_cast<std::size_t>(got - matched));
      if (part < 0 && errno == EINTR) continue;
      if (part <= 0) return false;
      matched += part;
    }
    if (std::memcmp(x, y, static_cast<std::size_t>(got)) != 0) return false;
  }
}

// The folder's entries by their folded names. Several entries may share one on a file system
// that tells case apart.
std::map<std::string, std::vector<std::string>> FolderListing(const std::string& folder) {
  // The pointer closes the directory on the throwing paths too.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) FailCollect("the folder " + Quoted(folder) + ": " + std::strerror(errno));
  std::map<std::string, std::vector<std::string>> listing;
  // readdir returns null both at the end and on an error, and only errno tells them apart. It is
  // cleared before each call, since the work in the loop body may leave a value in it.
  errno = 0;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      if (const std::optional<std::string> key = FoldedSampleName(name))
        listing[*key].push_back(name);
    errno = 0;
  }
  if (errno != 0) FailCollect("the folder " + Quoted(folder) + ": " + std::strerror(errno));
  return listing;
}

// A zone the kit file holds, with the index in Sounds of the sample it plays.
struct TZone {
  int Pad;
  int Zone;
  int Slot;
};

std::string Where(const TZone& zone) {
  return "pad " + std::to_string(zone.Pad) + ", zone " + std::to_string(zone.Zone);
}

// One distinct source while the plan is made.
struct TSource {
  TCollectFile File;
  // The zone that brought the source in; notes about the file name this place, even when later
  // zones share it.
  TZone First;
  // Device and inode identify the file, so zones that reach it by different paths share one
  // source.
  dev_t Device;
  ino_t Inode;
  std::string FileName;  // as the first zone holds it
  std::string Desired;   // the safe name, before numbering
  // Empty unless the source is converted. Finish adds the target name, which is not known when
  // this is written.
  std::string FormatNote;
  bool Merged = false;  // the same bytes as an earlier source of the same name: its slots moved
};

// Serves one plan: Make moves the plan out at its end, so it can be called once. The kit and the
// answers are held by reference and must outlive the planner.
class TPlanner {
 public:
  TPlanner(const TKit& kit, const std::string& folder, std::string_view kitFileName,
           const TConflictAnswers& answers)
      : FKit(kit), FAnswers(answers) {
    const bool kitFile = !kitFileName.empty();
    if (kitFile &&
        (kitFileName.find('/') != std::string_view::npos || KitName(kitFileName).empty()))
      FailCollect("the kit file name " + Quoted(kitFileName) + " is no bare file name");
    FPlan.Folder = folder;
    if (kitFile) FPlan.KitPath = Joined(folder, KitOutputPath(kitFileName));
    FPlan.Kit = kit;
    if (folder.empty()) FailCollect("no folder is given");
    // The kit file's folded name is reserved, so that no sample is placed over the kit file, not
    // even under a spelling that differs only by case.
    FKitKey = FoldedSampleName(BaseOf(FPlan.KitPath));
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) {
      // A folder typed into the dialog is made by the run; nothing is written while planning.
      if (errno != ENOENT) FailCollect("the folder " + Quoted(folder) + ": " + std::strerror(errno));
      // The listing stays empty on this path, so no name counts as taken by a file of the folder.
      FPlan.MakesFolder = true;
      return;
    }
    if (!S_ISDIR(status.st_mode))
      FailCollect("the folder " + Quoted(folder) + ": " + std::strerror(ENOTDIR));
    // Recovery may rename and remove files, so it has to come before the listing, which would
    // otherwise hold names that are gone.
    FRecovered = RecoverInterruptedCollect(folder);
    FListing = FolderListing(folder);
    if (!kitFile) return;
    // lstat also counts a symbolic link whose target is missing as an existing kit file.
    FPlan.KitFileExists = ::lstat(FPlan.KitPath.c_str(), &status) == 0;
  }

  // Visits pads and zones in ascending order, which decides who gets a name first and who is
  // numbered. On a complete pad with Zones at 3, zones 1 to 3 are collected; a zone 4 whose slot
  // names a file is only counted as left out.
  TCollectPlan Make() {
    int leftOut = 0;
    for (int pad = 1; pad <= PadCount; ++pad) {
      const bool complete = IsCompletePad(FKit, pad);
      for (int zone = 1; zone <= ZonesPerPad; ++zone) {
        const int slot = FKit.SoundSlot(pad, zone);
        if (complete && zone <= FKit.Pads[pad].Zones)
          AddZone({pad, zone, slot}, FKit.Sounds[slot]);
        else if (slot >= 1 && slot <= SoundCount && !FKit.Sounds[slot].FileName.empty())
          ++leftOut;
      }
    }
    ClaimSourcesInFolder();
    // Sources claimed as files of the folder have a target name already and are skipped.
    for (TSource& source : FSources)
      if (source.File.TargetName.empty()) Name(source);
    Finish(leftOut);
    std::vector<std::string> notes;
    for (const std::string& recovered : FRecovered)
      notes.push_back("An interrupted save into this folder was put right: " + recovered + ".");
    FPlan.Notes.insert(FPlan.Notes.begin(), notes.begin(), notes.end());
    if (FPlan.MakesFolder)
      FPlan.Notes.insert(FPlan.Notes.begin(),
                         "The folder " + Quoted(FPlan.Folder) + " does not exist yet and is made.");
    // Needs the final target names, and comes after recovery so that its changes to the folder are
    // not taken for someone else's.
    Stamp();
    return std::move(FPlan);
  }

 private:
  // Ends in one of three ways: the zone is reported as missing, its slot joins a source already
  // known, or a new source is added. A problem does not stop the planning, so the user sees all
  // such zones at once.
  void AddZone(const TZone& zone, const TSound& sound) {
    TMissingSample missing{zone.Pad, zone.Zone, sound.FileName, sound.Path, {}};
    struct stat status {};
    if (sound.Path.empty())
      missing.Problem = "missing: the editor does not know where the file is";
    else if (::stat(sound.Path.c_str(), &status) != 0)
      missing.Problem = std::string("missing: ") + std::strerror(errno);
    else if (!S_ISREG(status.st_mode))
      missing.Problem = "not a regular file";
    if (!missing.Problem.empty()) {
      FPlan.Missing.push_back(std::move(missing));
      return;
    }
    // The file's first zone has settled the name and format, so a later zone adds just its slot
    // and the file is not probed again.
    for (TSource& source : FSources)
      if (source.Device == status.st_dev && source.Inode == status.st_ino) {
        source.File.Slots.push_back(zone.Slot);
        return;
      }
    const TSampleProbe probe = ProbeCollectSource(sound.Path);
    if (!probe.Ok()) {
      missing.Problem = probe.Problem;
      FPlan.Missing.push_back(std::move(missing));
      return;
    }
    TSource source{};
    source.File.Source = sound.Path;
    source.File.Convert = !probe.PlaysAsIs;
    source.File.WavBitDepth = source.File.Convert ? probe.WavBitDepth : 0;
    source.File.Bytes = status.st_size;
    source.File.Slots.push_back(zone.Slot);
    source.First = zone;
    source.Device = status.st_dev;
    source.Inode = status.st_ino;
    source.FileName = sound.FileName;
    // The name is changed to its WAV form before it is made safe, so that the safe name is the one
    // written.
    source.Desired =
        SafeSampleName(source.File.Convert ? WavSampleName(sound.FileName) : sound.FileName);
    if (source.File.Convert)
      source.FormatNote = Where(zone) + ": " + Quoted(sound.FileName) + " is " + probe.Format +
                          (probe.Lossy ? ", a lossy format," : "") + " and is converted to a " +
                          std::to_string(probe.WavBitDepth) + "-bit WAV";
    FSources.push_back(std::move(source));
  }

  // Sources that already are files of the folder keep their names, before any other file is
  // named, so that nothing is planned over them.
  void ClaimSourcesInFolder() {
    for (std::size_t index = 0; index < FSources.size(); ++index) {
      TSource& source = FSources[index];
      const std::string name = BaseOf(source.File.Source);
      struct stat status {};
      // A converted source cannot stay, because its WAV differs from the file that is there. The
      // identity check matters because a file of the same name elsewhere is not the folder's file.
      if (source.File.Convert || SafeSampleName(name) != name ||
          ::stat(Joined(FPlan.Folder, name).c_str(), &status) != 0 ||
          status.st_dev != source.Device || status.st_ino != source.Inode)
        continue;
      const std::optional<std::string> key = FoldedSampleName(name);
      // On a file system that tells case apart, two sources can be in the folder under names that
      // fold alike. The first keeps its name and the other goes through Name.
      if (!key || key == FKitKey || FClaims.contains(*key)) continue;
      FClaims[*key] = index;
      source.File.Step = TCollectStep::InFolder;
      source.File.TargetName = name;
    }
  }

  // Tries numbered candidates until one is free, already holds the same bytes, or may be settled
  // by the user's answer. For sources A, B and a second copy of B that all want one name, A takes
  // it, B differs and takes number 2, and the copy differs from A but matches B at number 2 and is
  // merged there.
  void Name(TSource& source) {
    // The index comes from the element's address, so the argument must be an element of FSources.
    const std::size_t index = static_cast<std::size_t>(&source - FSources.data());
    for (int number = 1;; ++number) {
      const std::string candidate = NumberedSampleName(source.Desired, number);
      // A safe name always has a key.
      const std::string key = FoldedSampleName(candidate).value_or(candidate);
      if (key == FKitKey) continue;
      if (const auto claim = FClaims.find(key); claim != FClaims.end()) {
        TSource& holder = FSources[claim->second];
        // The same bytes still give different files when one is converted and the other copied, so
        // both flags must agree.
        if (holder.File.Convert == source.File.Convert &&
            SameBytes(holder.File.Source, source.File.Source)) {
          holder.File.Slots.insert(holder.File.Slots.end(), source.File.Slots.begin(),
                                   source.File.Slots.end());
          source.Merged = true;
          return;
        }
        continue;
      }
      const auto existing = FListing.find(key);
      if (existing == FListing.end()) {
        Claim(source, index, key, TCollectStep::Copy, candidate);
        return;
      }
      // A converted source is not compared, since its bytes are not those that would be written.
      if (!source.File.Convert)
        for (const std::string& name : existing->second)
          if (SameBytes(Joined(FPlan.Folder, name), source.File.Source)) {
            // The folder's own spelling is used, which may differ in case from the candidate.
            Claim(source, index, key, TCollectStep::Identical, name);
            return;
          }
      struct stat status {};
      const std::string& name = existing->second.front();
      // A folder, or several files that differ only by case, cannot simply be replaced.
      if (existing->second.size() != 1 ||
          ::stat(Joined(FPlan.Folder, name).c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        continue;
      // The answer belongs to the source, not to a number, so it also applies to a different file
      // met at a later number. An unanswered conflict still claims the name, which keeps later
      // sources from taking it.
      switch (FAnswers.For(source.File.Source)) {
        case TConflictAnswer::Ask: Claim(source, index, key, TCollectStep::Conflict, name); return;
        case TConflictAnswer::Replace:
          Claim(source, index, key, TCollectStep::Replace, name);
          return;
        // Goes on with the next number of the outer loop.
        case TConflictAnswer::KeepBoth: continue;
      }
    }
  }

  // Records the state that CollectFolderChanged compares with later. Files to be copied are left
  // out because their names were free; the folder's own stamp stands for them.
  void Stamp() {
    const auto see = [&](const std::string& path) {
      FPlan.Seen.emplace_back(path, FileStampOf(path));
    };
    see(FPlan.Folder);
    see(FPlan.KitPath);
    for (const TCollectFile& file : FPlan.Files)
      if (file.Step != TCollectStep::Copy) see(Joined(FPlan.Folder, file.TargetName));
  }

  // Callers have checked that the key is unclaimed; an existing claim would be overwritten here.
  void Claim(TSource& source, std::size_t index, const std::string& key, TCollectStep step,
             const std::string& name) {
    FClaims[key] = index;
    source.File.Step = step;
    source.File.TargetName = name;
  }

  // Moves each file into the plan, so the sources are spent afterwards. The note on left-out
  // samples is added last because the plan promises that place for it.
  void Finish(int leftOut) {
    for (TSource& source : FSources) {
      if (source.Merged) continue;
      // Slots of merged sources came last.
      std::sort(source.File.Slots.begin(), source.File.Slots.end());
      // Compared with the WAV form for a converted source, so that the change of extension alone
      // is not reported as an unusable name.
      const std::string wanted =
          source.File.Convert ? WavSampleName(source.FileName) : source.FileName;
      if (source.Desired != wanted)
        FPlan.Notes.push_back(Where(source.First) + ": the kit file cannot hold the name " +
                              Quoted(wanted) + "; it is saved as " +
                              Quoted(source.File.TargetName));
      else if (source.File.TargetName != source.Desired && source.File.Step == TCollectStep::Copy)
        FPlan.Notes.push_back(Where(source.First) + ": another file is named " +
                              Quoted(source.Desired) + "; this one is saved as " +
                              Quoted(source.File.TargetName));
      if (!source.FormatNote.empty())
        FPlan.Notes.push_back(source.FormatNote + ", " + Quoted(source.File.TargetName));
      // Changes the plan's copy of the kit, not the caller's; slots that were not collected keep
      // their names and paths.
      for (const int slot : source.File.Slots) {
        FPlan.Kit.Sounds[slot].FileName = source.File.TargetName;
        FPlan.Kit.Sounds[slot].Path = Joined(FPlan.Folder, source.File.TargetName);
      }
      FPlan.Files.push_back(std::move(source.File));
    }
    FPlan.LeftOutSamples = leftOut;
    if (leftOut > 0)
      FPlan.Notes.push_back(std::to_string(leftOut) +
                            (leftOut == 1 ? " sample is" : " samples are") +
                            " in zones the kit file does not hold (incomplete pads, zones above a "
                            "pad's count): not copied, and those zones keep their present files");
  }

  const TKit& FKit;
  const TConflictAnswers& FAnswers;
  TCollectPlan FPlan;
  std::map<std::string, std::vector<std::string>> FListing;
  std::vector<std::string> FRecovered;
  // When this is empty it equals no sample's key, and so reserves nothing.
  std::optional<std::string> FKitKey;
  std::vector<TSource> FSources;
  // Names taken in the folder, by folded name: the index in FSources of the source holding it.
  std::map<std::string, std::size_t> FClaims;
};

}  // namespace

// An answer for this very source wins over the general one, so one file can be kept while the rest
// are replaced.
TConflictAnswer TConflictAnswers::For(const std::string& source) const {
  const auto answer = BySource.find(source);
  return answer == BySource.end() ? Otherwise : answer->second;
}

bool TCollectPlan::HasConflicts() const {
  return std::any_of(Files.begin(), Files.end(),
                     [](const TCollectFile& file) { return file.Step == TCollectStep::Conflict; });
}

// Counts source sizes, also for conversions, where the WAV written may differ in size. With a Copy
// of 300 bytes, a Replace of 200 and an Identical of 900, the total is 500. An open conflict adds
// nothing until it is answered.
std::int64_t TCollectPlan::BytesToCopy() const {
  std::int64_t total = 0;
  for (const TCollectFile& file : Files)
    if (file.Step == TCollectStep::Copy || file.Step == TCollectStep::Replace) total += file.Bytes;
  return total;
}

// One changed stamp is enough, and the search stops there.
bool CollectFolderChanged(const TCollectPlan& plan) {
  return std::any_of(plan.Seen.begin(), plan.Seen.end(),
                     [](const auto& seen) { return ChangedSince(seen.first, seen.second); });
}

// The planner lives only for this call. An index out of range is turned into the error callers
// expect from a failed plan.
TCollectPlan MakeCollectPlan(const TKit& kit, const std::string& folder,
                             std::string_view kitFileName, const TConflictAnswers& answers) {
  try {
    return TPlanner(kit, folder, kitFileName, answers).Make();
  } catch (const std::out_of_range& error) {
    // Only a kit whose first slots were never set can point outside Sounds.
    FailCollect(error.what());
  }
}

}  // namespace zb6
