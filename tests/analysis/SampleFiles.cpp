/*
 * Builds audio files on disk for tests. WriteToneAt computes a sine as interleaved float samples
 * and hands them to WriteFrames, which has libsndfile encode them in the requested format.
 * WriteBytes goes round libsndfile, so a file with a broken header or no audio at all can be made
 * as well.
 */
#include "SampleFiles.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <numbers>

namespace zb6::test {

std::string WriteFrames(const std::filesystem::path& path, int format, int rate, int channels,
                        const std::vector<float>& interleaved) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  if (!sf_format_check(&info)) return "libsndfile cannot write this format";
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // With no handle to ask, a null argument fetches the error of the failed open.
  if (file == nullptr) return sf_strerror(nullptr);
  // The format check above has already refused a channel count below 1, so this cannot divide by
  // zero.
  const auto frames =
      static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
  const sf_count_t written = sf_writef_float(file, interleaved.data(), frames);
  sf_close(file);
  return written == frames ? std::string() : "short write";
}

std::string WriteToneAt(const std::filesystem::path& path, int format, int rate, int channels,
                        const TToneLevel& level) {
  const auto amplitude = [](double dbfs) {
    // A peak of -20 dBFS gives 10^(-20/20) = 0.1 of full scale.
    return dbfs <= Silent ? 0.0 : std::pow(10.0, dbfs / 20);
  };
  const auto head = static_cast<std::size_t>(std::lround(level.Seconds * rate));
  const auto tail = static_cast<std::size_t>(std::lround(level.TailSeconds * rate));
  std::vector<float> samples;
  samples.reserve((head + tail) * static_cast<std::size_t>(channels));
  for (std::size_t f = 0; f < head + tail; ++f) {
    const double a = amplitude(f < head ? level.PeakDbfs : level.TailDbfs);
    // f keeps counting into the tail, so the phase runs on and only the amplitude changes.
    const double v = a * std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(f) / rate);
    for (int c = 0; c < channels; ++c) samples.push_back(static_cast<float>(v));
  }
  return WriteFrames(path, format, rate, channels, samples);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zb6::test
