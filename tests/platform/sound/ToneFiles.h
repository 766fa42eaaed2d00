#pragma once
// Test sounds made at test time: sine tones written through libsndfile in a given container,
// sample format, rate and channel count, plus analysis of what the sink recorded.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zb6::test {

struct ToneShape {
  int format = 0;  // libsndfile SF_FORMAT_* container | subtype
  int rate = 48000;
  std::vector<double> frequencies;  // one per channel
  double seconds = 0.3;
  double amplitude = 0.5;
};

// Writes the tone; empty on success, else why not.
std::string WriteTone(const std::filesystem::path& path, const ToneShape& tone);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);

// A fresh folder under the system's temp folder, removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Analysis of interleaved frames.
struct Span {
  std::size_t first = 0;
  std::size_t last = 0;  // inclusive
  bool found = false;
  std::size_t Frames() const { return found ? last - first + 1 : 0; }
};

// First and last frame whose |sample| on `channel` (or any channel, when -1) exceeds `threshold`.
Span AudibleSpan(const std::vector<float>& samples, int channels, int channel, float threshold,
                 std::size_t from = 0);
// How many frames from `from` on are louder than `threshold` on any channel.
std::size_t AudibleFrames(const std::vector<float>& samples, int channels, float threshold,
                          std::size_t from = 0);
// The stretches of sound from frame `from` on: audible frames (as AudibleSpan, any channel)
// joined across quiet of up to `maxQuietFrames` (a sine's zero crossings), split by longer quiet
// (a gap, or the pause between two sounds).
std::vector<Span> AudibleRuns(const std::vector<float>& samples, int channels, float threshold,
                              std::size_t maxQuietFrames, std::size_t from = 0);
// Goertzel magnitude of `frequency` on `channel` over frames [first, first + count).
double ToneMagnitude(const std::vector<float>& samples, int channels, int channel, int rate,
                     double frequency, std::size_t first, std::size_t count);

}  // namespace zb6::test
