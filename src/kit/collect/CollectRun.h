#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "kit/DiskWriter.h"
#include "kit/collect/CollectPlan.h"

namespace zb6 {

// Called on the thread that runs the plan, after every block written, with the source bytes done
// and BytesToCopy(); false cancels the run. May be empty.
using TCollectProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

enum class TCollectOutcome { Saved, Cancelled };

// Called before each change a run makes to the names in its folder, with what it is about to
// do; a test stops the run there as a kill would.
using TCollectStepHook = std::function<void(const std::string& step)>;

// Carries out a ready plan:
//   1. every file to copy or convert is written to a file without a name in the folder (or,
//      where the file system has none, a hidden one), synced, and given the hidden name
//      ".zb6edit-new.<sample name>";
//   2. a journal (".zb6edit-collect") records what is about to change, by inode;
//   3. each copy takes its name; a file it replaces is swapped with it (renameat2 with
//      RENAME_EXCHANGE; elsewhere a second hard link keeps it), so that the name always holds
//      one of the two, and the previous file waits under a hidden name;
//   4. then the kit file is written through SaveKitFile, with the plan's kit;
//   5. only then are the previous files and the journal removed.
// A failure or a cancel at any step leaves the folder as it was. A run that is killed or stopped
// by a power cut leaves the journal, and the next MakeCollectPlan for the folder puts things
// right: the previous files back when the kit file was not saved yet, else the copies kept, and
// the hidden files gone.
//
// Throws EKitSaveError when the plan is not ready (missing samples, open conflicts), when a text
// of the kit cannot be written (checked before anything is copied), and on any failure; the
// message names the file and the system's reason. Returns Cancelled when `progress` said so.
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress);

// The file that refers to the copies, written through `disk` once every copy is in place, as
// step 3 writes the kit file; what it throws undoes the run as any failure does.
using TCollectIndexWriter = std::function<void(const TCollectPlan& plan, TDiskWriter& disk)>;

// The run with another sampler's file at `indexPath` in place of the kit file (an export with
// its samples); the journal watches that file as it watches the kit file.
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, const std::string& indexPath,
                               const TCollectIndexWriter& writeIndex,
                               const TCollectProgress& progress, TDiskWriter& disk,
                               const TCollectStepHook& beforeStep = {});

// The same with the disk calls given, so that a test can make them fail, and a hook before
// each step.
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress,
                               TDiskWriter& disk, const TCollectStepHook& beforeStep = {});

}  // namespace zb6
