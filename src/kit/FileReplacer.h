#pragma once

#include <string>
#include <string_view>

#include "kit/DiskWriter.h"

namespace zb6 {

// Puts `bytes` at `path` so that a failure leaves a previous file there byte for byte unchanged:
// the bytes go to a temporary file in the same folder, which is synced, closed and renamed over
// the target. An existing target keeps its permission bits (and, where allowed, its owner); a new
// file gets 0666 less the umask. A target that is read-only (no write bit, or not writable for this
// process), a folder or not a regular file is refused. A symbolic link is kept and the file it
// points to replaced. Throws EKitSaveError naming the path and the system's reason; the temporary
// file never outlives a failure. A success removes the temporaries that saves killed before
// left in that folder (RemoveStaleTemporaries). `what` names the file in that error ("the kit file").
void ReplaceFile(const std::string& path, std::string_view bytes, TDiskWriter& disk,
                 std::string_view what = "the kit file");

}  // namespace zb6
