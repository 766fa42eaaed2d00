#pragma once
// The words and figures a zone cell of the overview shows for a sample's analysis. No toolkit.

#include <string>
#include <vector>

#include "analysis/SampleAnalysis.h"
#include "kit/Names.h"
#include "kit/SampleFacts.h"

namespace zb6 {

// "4 ms", "0.52 s", "12.3 s".
std::string DurationText(double seconds);
// "44.1 kHz, 16-bit, stereo"; "48 kHz, 32-bit float, 6 channels"; "compressed" for a format
// without a bit depth.
std::string FormatText(const TSampleFacts& facts);
// A level with one decimal ("-14.0 LUFS"), "silent" for -inf, "n/a" for what could not be
// measured (NaN); a non-empty `unit` follows a number only.
std::string LevelText(double value, const std::string& unit);
// A zone's level as its cell shows it: "+8.0 dB", "-6.5 dB", "silent"; empty for 0.
std::string ZoneLevelText(double levelDb);
// "100-127".
std::string VelocityRangeText(int low, int high);

// The lines under a cell's file name for a measured sample: its length and format, then peak
// and loudness, integrated (I) and of the loudest momentary window (M), which the loudness order
// uses; "silent" instead for a file of zeros.
std::vector<std::string> AnalysisLines(const TSampleAnalysis& analysis);

// The forms of the file name `names[index]` a cell tries, longest first, among the file names of
// its pad's zones (empty ones ignored): the whole name; then without the start all the names
// share ("\u2026Hard.wav"); then without the shared end too ("\u2026Hard\u2026"). Velocity
// layers differ in the middle, so a cell too narrow for the whole name still tells them apart.
// Shared parts end at a separator (space, "-", "_", ".", brackets), so no word is split.
std::vector<std::string> NameForms(const std::vector<std::string>& names, std::size_t index);

}  // namespace zb6
