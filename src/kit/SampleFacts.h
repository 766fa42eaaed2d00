#pragma once

#include <cstdint>
#include <string>

namespace zb6 {

// What the editor needs to know of one sample file before it lets the file into a kit, and what
// the whole-kit check compares: whether it plays, and its format, as its header tells.
struct TSampleFacts {
  // Empty when the file plays; otherwise why not, in a few words that follow "the sample is ...",
  // "the file is ...": "missing", "not an audio file", "truncated", "empty (no frames)".
  std::string Problem;
  int SampleRate = 0;
  int Channels = 0;
  // Bits per sample of the stored format: 8, 16, 24, 32 or 64; 0 for compressed formats that
  // have none (Ogg Vorbis). Float tells 32-bit float from 32-bit integer.
  int BitDepth = 0;
  bool Float = false;
  std::int64_t Frames = 0;

  bool Ok() const { return Problem.empty(); }
  friend bool operator==(const TSampleFacts&, const TSampleFacts&) = default;
};

// A channel count as a musician reads it: "mono", "stereo", "4 channels".
inline std::string ChannelsText(int channels) {
  if (channels == 1) return "mono";
  if (channels == 2) return "stereo";
  return std::to_string(channels) + " channels";
}

}  // namespace zb6
