#pragma once
// The files of a folder for a kit made from it (see kit/formats/FolderKit.h): every file of the
// folder and of its subfolders two levels down, each measured as the overview measures it (the
// hit's loudness) and for the brightness of its attack. Hidden files and folders are passed over.

#include <string>
#include <vector>

#include "kit/formats/FolderKit.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

// Subfolders below the chosen folder that are read: "Kit/Kick/Close/kick1.wav" is.
inline constexpr int FolderDepth = 2;

// Sorted by path. A file the player cannot play keeps its reason in Problem; nothing throws.
// An unreadable subfolder is passed over.
std::vector<TFolderFile> ReadFolderFiles(const std::string& folder);

// The RMS frequency (Hz) of the first 250 ms, all channels mixed: sqrt(power of the signal's
// slope / power of the signal) as a frequency. A loudness-free measure of timbre: a kick's
// attack lies low, a snare's higher, a hat's highest; 0 for silence.
double AttackBrightness(SoundSource& source);

}  // namespace zb6
