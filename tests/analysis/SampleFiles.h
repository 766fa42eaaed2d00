#pragma once
// Sample files the analysis tests make in a temporary folder: exact frames through libsndfile,
// and 1 kHz tones at a level given in dBFS.

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "kit/SampleFacts.h"

namespace zb6 {

// Failures show the facts instead of their bytes.
inline void PrintTo(const TSampleFacts& facts, std::ostream* out) {
  *out << "{Problem \"" << facts.Problem << "\", " << facts.SampleRate << " Hz, " << facts.Channels
       << " ch, " << facts.BitDepth << (facts.Float ? " bit float, " : " bit, ") << facts.Frames
       << " frames}";
}

}  // namespace zb6

namespace zb6::test {

// Writes interleaved frames; empty on success, else why not.
std::string WriteFrames(const std::filesystem::path& path, int format, int rate, int channels,
                        const std::vector<float>& interleaved);

// A 1 kHz sine whose peak is `peakDbfs` on every channel (starting at phase 0), `seconds` long;
// then `tailSeconds` of the same sine at `tailDbfs`. No level (`Silent`) writes zeros.
struct TToneLevel {
  double PeakDbfs = -20;
  double Seconds = 1.0;
  double TailDbfs = -200;
  double TailSeconds = 0;
};
inline constexpr double Silent = -1000;

std::string WriteToneAt(const std::filesystem::path& path, int format, int rate, int channels,
                        const TToneLevel& level);

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace zb6::test
