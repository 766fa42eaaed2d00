#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "kit/DiskWriter.h"
#include "kit/collect/CollectPlan.h"

namespace zb6 {

// Called on the thread that runs the plan, after every block written, with the source bytes done
// and BytesToCopy(); false cancels the run. May be empty.
using TCollectProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

enum class TCollectOutcome { Saved, Cancelled };

// Carries out a ready plan:
//   1. every file to copy or convert is written to a hidden temporary file in the folder
//      (exclusive create, synced, closed);
//   2. then each is renamed to its name; a file it replaces is first renamed aside, to a hidden
//      name, and so kept;
//   3. then the kit file is written through SaveKitFile, with the plan's kit;
//   4. only then are the files put aside removed.
// A failure or a cancel at any step leaves the folder as it was: temporary files are removed,
// files this run renamed into place are removed, files put aside are renamed back, and the kit
// file is only ever replaced whole. Should the machine stop during the run (no failure reported),
// what can remain is hidden files named ".<sample name>.<8 letters>", each either a complete copy
// or a replaced file put aside.
//
// Throws EKitSaveError when the plan is not ready (missing samples, open conflicts), when a text
// of the kit cannot be written (checked before anything is copied), and on any failure; the
// message names the file and the system's reason. Returns Cancelled when `progress` said so.
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress);

// The file that refers to the copies, written through `disk` once every copy is in place, as
// step 3 writes the kit file; what it throws undoes the run as any failure does.
using TCollectIndexWriter = std::function<void(const TCollectPlan& plan, TDiskWriter& disk)>;

// The run with another sampler's file in place of the kit file (an export with its samples).
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, const TCollectIndexWriter& writeIndex,
                               const TCollectProgress& progress, TDiskWriter& disk);

// The same with the disk calls given, so that a test can make them fail.
TCollectOutcome RunCollectPlan(const TCollectPlan& plan, std::string_view sampleDirectory,
                               std::string_view copyright, const TCollectProgress& progress,
                               TDiskWriter& disk);

}  // namespace zb6
