#pragma once
// Mono float wave files of given samples, for tests that judge what plays by the levels heard,
// and sound files read back as float frames.

#include <sndfile.h>

#include <string>
#include <vector>

namespace zb6::test {

// False when the file cannot be written.
inline bool WriteMonoFloatWave(const std::string& path, const std::vector<float>& samples,
                               int rate = 44100) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const sf_count_t frames = static_cast<sf_count_t>(samples.size());
  const bool written = sf_writef_float(file, samples.data(), frames) == frames;
  return sf_close(file) == 0 && written;
}

// A sound file's interleaved frames; no frames when it cannot be read.
struct TFloatWave {
  std::vector<float> Frames;
  int Channels = 0;
  int Rate = 0;
};

inline TFloatWave ReadFloatWave(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  TFloatWave wave;
  wave.Frames.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t read = sf_readf_float(file, wave.Frames.data(), info.frames);
  sf_close(file);
  wave.Frames.resize(static_cast<std::size_t>(read * info.channels));
  wave.Channels = info.channels;
  wave.Rate = info.samplerate;
  return wave;
}

}  // namespace zb6::test
