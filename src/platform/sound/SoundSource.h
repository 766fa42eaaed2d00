#pragma once
// A decoded view of one sound: a file or a whole wave image in memory, read as interleaved
// float frames through libsndfile (WAV, AIFF and whatever else libsndfile reads, in any sample
// format and rate).

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zb6 {

struct SoundMemoryImage;

// The largest wave image taken from memory; a header claiming more is treated as corrupt.
inline constexpr std::size_t kMaxSoundImageBytes = std::size_t{256} << 20;

// The whole length in bytes of the RIFF (WAVE) or FORM (AIFF/AIFC) image starting at `image`,
// from its container header: the size field plus the 8 bytes of the chunk header. Empty when the
// header is not one of these, or its size is implausibly small or above kMaxSoundImageBytes.
// Reads only the first 12 bytes.
std::optional<std::size_t> SoundImageLength(const void* image);

// Why a sound file was refused.
enum class TSoundRefusal {
  None,
  Missing,     // no such file, or an empty path
  NotAFile,    // a folder or a device
  Unreadable,  // there, but this user may not read it
  NotAudio,    // no format libsndfile reads, or channels or rate out of bounds
  Truncated,   // shorter than its container header declares
  NoFrames,    // an empty file, or a sound of no frames
};

// The sample rates the editor takes, for playing and for measuring alike. The loudness measure
// (libebur128 1.2.6) writes past its buffers at 16 and 17 Hz and filters nothing meaningful far
// below 1 kHz; the upper end keeps the output side's arithmetic far from overflow.
inline constexpr int kLowestSampleRate = 1000;
inline constexpr int kHighestSampleRate = 1'536'000;

// Empty for a rate in the range above, else the words for the user ("sampled at 500 Hz; ...").
std::string SampleRateProblem(int rate);

// The file endings of the formats libsndfile reads here ("wav", "aiff", "aif", "flac", "ogg",
// ...), lower case, each once; asked of libsndfile at the first call. Raw PCM, which needs its
// format told, is not among them.
const std::vector<std::string>& ReadableSoundEndings();

class SoundSource {
 public:
  // Empty when the file is missing, not a plain file, not audio, truncated or holds no frames.
  static std::unique_ptr<SoundSource> OpenFile(const std::string& path);
  // The same, telling why a file was refused (None when it opened).
  static std::unique_ptr<SoundSource> OpenFile(const std::string& path, TSoundRefusal& refusal);
  // Copies the image, so the caller's memory may go away while the sound plays.
  static std::unique_ptr<SoundSource> OpenImage(const void* image);
  static std::unique_ptr<SoundSource> OpenImage(std::vector<std::uint8_t> bytes);

  SoundSource(const SoundSource&) = delete;
  SoundSource& operator=(const SoundSource&) = delete;
  ~SoundSource();

  int Channels() const { return info_.channels; }
  int SampleRate() const { return info_.samplerate; }
  std::int64_t Frames() const { return info_.frames; }
  // libsndfile's SF_FORMAT_* container | subtype.
  int Format() const { return info_.format; }

  // Reads up to `frames` interleaved frames; fewer at the end, 0 after it or on a read error.
  std::size_t Read(float* out, std::size_t frames);
  // Back to the first frame (for a loop); false if the decoder cannot seek.
  bool Rewind();

 private:
  SoundSource() = default;
  TSoundRefusal Check() const;

  std::unique_ptr<SoundMemoryImage> image_;  // set for a memory image; libsndfile reads through it
  SNDFILE* file_ = nullptr;
  SF_INFO info_{};
};

}  // namespace zb6
