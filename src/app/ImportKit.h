#pragma once
// File > Import kit…: a kit built from a drum kit of another sampler (an SFZ instrument, a
// Hydrogen drum kit) replaces the kit, as one undo step, after the user chose its pads, zones and
// keys (TImportChoiceDialog; Cancel changes nothing), and a report lists what became what and
// what the kit does not hold. The imported kit is a new kit with changes to lose; the sample
// directory and copyright texts stay as they were, as after a reset.

#include <functional>
#include <string>

namespace zb6 {

class TEditing;

inline constexpr const char* kImportQuestion =
    "The kit has changes that are not saved. Save them before importing another kit?";

// Asks `mayGoOn` first (the unsaved-changes question), then for the file. True when a kit was
// imported.
bool ImportKitWithDialog(TEditing& editing, const std::function<bool()>& mayGoOn);
// Imports `path` without the unsaved-changes question: an .sfz file, or a Hydrogen drumkit.xml or
// the folder holding one. A file that cannot be imported says why and leaves the kit as it was.
bool ImportKitUnasked(TEditing& editing, const std::string& path);

}  // namespace zb6
