#pragma once
// File > Export > SFZ… and Hydrogen drum kit…: the kit written for another sampler, its samples
// referred to relative to the exported file. The export offers to copy the samples beside it
// first (as Save kit with samples does, the kit file included, so that the folder also serves
// the instrument); the exported file then refers to the copies, to which the zones' levels may be
// applied. A level not applied is written in the format's own field (SFZ volume=, the Hydrogen
// layer's gain). The kit itself does not change.

#include <optional>
#include <string>

#include "editing/KitFiles.h"

namespace zb6 {

class TEditing;

// Asks for the file (the SFZ file; the Hydrogen kit's folder, or its drumkit.xml), whether to
// copy the samples, writes, and lists what the other sampler will not get as the kit has it.
// Returns the file written.
std::optional<std::string> ExportKitWithDialog(TEditing& editing, TExportFormat format);

}  // namespace zb6
