#pragma once
// The files of a folder for a kit made from it (see kit/formats/FolderKit.h): every file of the
// folder and of its subfolders two levels down, each measured as the overview measures it (the
// hit's loudness) and for the brightness of its attack. Hidden files and folders are passed over.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/SampleAnalysis.h"
#include "kit/formats/FolderKit.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

// Subfolders below the chosen folder that are read: "Kit/Kick/Close/kick1.wav" is.
inline constexpr int FolderDepth = 2;

// After each file measured: the files done and their total; false stops the reading.
using TFolderProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// Sorted by path. A file the player cannot play keeps its reason in Problem; nothing throws.
// An unreadable subfolder is passed over. Stopped by `progress`: what was read so far.
std::vector<TFolderFile> ReadFolderFiles(const std::string& folder,
                                         const TFolderProgress& progress = {});

// The RMS frequency (Hz) of the attack, the 100 ms from the loudest sample of the first second
// on, all channels mixed: sqrt(power of the signal's slope / power of the signal) as a
// frequency. A loudness-free measure of timbre (a kick's attack lies low, a snare's higher, a
// hat's highest) that a soft take's noise floor hardly moves; 0 for silence.
double AttackBrightness(SoundSource& source);

// Seconds from the start of `analysis`'s sample to the end of the last thumbnail column whose
// peak lies within 30 dB of the sample's: how long the hit rings (a cowbell's or a closed hat's
// a few tenths, a crash's or an open hat's seconds); 0 for silence.
double RingSeconds(const TSampleAnalysis& analysis);

}  // namespace zb6
