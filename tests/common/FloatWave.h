#pragma once
// Mono float wave files of given samples, for tests that judge what plays by the levels heard.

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

}  // namespace zb6::test
