#pragma once
// Process-wide state of the editor: the kit with its selection, and the sample browser's state.
// It lives as long as the process. Every window reads it; only the editing layer changes it.

#include <string>

#include "kit/Kit.h"

namespace zb6 {

// The kit being edited, with the selection (CurrentPad, CurrentSound).
extern TKit Kit;
// The directory the browser shows, as a full path.
extern std::string SampleDirectory;
// The name, without directory, of the file selected in the browser; empty when none is.
extern std::string SelectedSample;
// The full path of the file last played from the browser.
extern std::string PreviewFile;

}  // namespace zb6
