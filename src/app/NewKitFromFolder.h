#pragma once
// File > New kit from folder… (and a folder dropped on the window): the samples of a folder and
// its subfolders (FolderDepth levels down) become a new kit in one step. The folder is read and
// measured on a worker thread (a progress dialog with Cancel after half a second), grouped into drums, each drum's samples loudest first, keys and
// hi-hat group proposed (FolderKit); the proposal is shown in the import's choice dialog, where
// the user ticks, orders, renames, rekeys and auditions each zone, the files not taken listed
// below with why. OK replaces the kit as one undo step, and a report lists what became what and
// the files not taken; Cancel changes nothing.

#include <functional>
#include <string>

namespace zb6 {

class TEditing;

inline constexpr const char* kNewFromFolderQuestion =
    "The kit has changes that are not saved. Save them before making a new kit from a folder?";

// Asks `mayGoOn` first (the unsaved-changes question), then for the folder. True when the kit
// was replaced.
bool NewKitFromFolderWithDialog(TEditing& editing, const std::function<bool()>& mayGoOn);
// The same for `folder`, without the unsaved-changes question. A folder without a sample the
// kit can play says so and leaves the kit as it was.
bool NewKitFromFolderUnasked(TEditing& editing, const std::string& folder);

}  // namespace zb6
