#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/FileStamp.h"
#include "kit/Kit.h"

namespace zb6 {

// Saving a kit together with its samples: the kit file and a copy of every sample it names go into
// one folder, so that the folder is complete for the instrument. The plan decides everything and
// copies nothing; RunCollectPlan carries it out.
//
// Which samples: the zones the kit file holds, zones 1..Zones of every complete pad. Zones it does
// not hold (an incomplete pad, zones above a pad's count) are left as they are, pointing at their
// present files, and a note says how many there are.

// What becomes of one source file.
enum class TCollectStep {
  Copy,       // written into the folder as TargetName (converted to WAV when Convert)
  InFolder,   // the source is the folder's file TargetName already: nothing to write
  Identical,  // the folder holds TargetName with the same bytes: nothing to write
  Replace,    // written over the folder's different file TargetName, as the user answered
  Conflict,   // the folder holds a different file TargetName and the user has not answered yet
};

// The user's answer when the folder holds a different file of the name a sample wants.
enum class TConflictAnswer {
  Ask,       // not answered: the plan reports a conflict
  Replace,   // the folder's file is replaced, once everything else is copied
  KeepBoth,  // the sample takes the next distinct name, "bd_01 (2).wav"
};

struct TConflictAnswers {
  // By TCollectFile::Source.
  std::map<std::string, TConflictAnswer> BySource;
  // For every conflict not in BySource ("replace all", "keep all").
  TConflictAnswer Otherwise = TConflictAnswer::Ask;

  TConflictAnswer For(const std::string& source) const;
};

struct TCollectFile {
  // The source's full path, as the first zone that uses it recorded it.
  std::string Source;
  // Its bare name in the folder, as the kit file will hold it.
  std::string TargetName;
  TCollectStep Step = TCollectStep::Copy;
  // The source's container is not one the instrument plays: it is written as a WAV of
  // WavBitDepth (16 or 24) bits.
  bool Convert = false;
  int WavBitDepth = 0;
  // The source's size: its share of the progress.
  std::int64_t Bytes = 0;
  // The kit's slots that use it, in the order of the kit file's records.
  std::vector<int> Slots;
};

// A zone the kit file holds whose sample cannot be copied. A plan with one is not run.
struct TMissingSample {
  int Pad = 0;
  int Zone = 0;
  std::string FileName;
  std::string Path;
  // "missing", "not a regular file", "unreadable: Permission denied", "not an audio file
  // libsndfile reads", ...
  std::string Problem;
};

struct TCollectPlan {
  std::string Folder;
  // The folder does not exist yet: the run makes it, with the folders above it that are missing.
  bool MakesFolder = false;
  // The folder and every file of it the plan looked at (those the samples' names were compared
  // with, the kit file), as they were when it was made; see CollectFolderChanged.
  std::vector<std::pair<std::string, TFileStamp>> Seen;
  // Where the kit file goes; a file there is replaced when the plan is run. Empty for a plan of
  // the samples alone, which another sampler's file refers to.
  std::string KitPath;
  bool KitFileExists = false;
  // One per distinct source file, in the order of the kit file's records.
  std::vector<TCollectFile> Files;
  std::vector<TMissingSample> Missing;
  // What the user should know before saving: names made safe or distinct, conversions, zones
  // left out. One sentence each.
  std::vector<std::string> Notes;
  // Samples in zones the kit file does not hold; when there are any, the last note says so.
  int LeftOutSamples = 0;
  // The kit as it will be written: each collected zone's FileName is its TargetName and its Path
  // the file in the folder.
  TKit Kit;

  bool HasConflicts() const;
  bool Ready() const { return Missing.empty() && !HasConflicts(); }
  // The bytes of the sources that are copied or converted: the total of the run's progress.
  std::int64_t BytesToCopy() const;
};

// Whether the folder changed since the plan was made (a file of it written, added, removed or
// renamed, the folder made or removed), so that running the plan could write over something the
// user has not seen in it.
bool CollectFolderChanged(const TCollectPlan& plan);

// Plans saving `kit` into `folder` as the kit file `kitFileName` (a bare name; ".txt" is added
// unless it ends so; empty: the samples alone, for an export that writes its own file). Reads the
// folder's listing, the sources' headers, and the bytes of files that might be the same; writes
// nothing, except to put right what an interrupted run left in the folder (see RunCollectPlan),
// which the notes then tell first. Distinct files that want one name (compared without
// regard to case) are numbered in the order of the kit file's records; a file used by several
// zones is one file; two sources of one name and the same bytes are one file too. Throws
// EKitSaveError when the folder cannot be read or the kit file name is no bare file name. A folder
// that does not exist (nor the ones above it) is planned as empty and MakesFolder.
TCollectPlan MakeCollectPlan(const TKit& kit, const std::string& folder,
                             std::string_view kitFileName, const TConflictAnswers& answers = {});

}  // namespace zb6
