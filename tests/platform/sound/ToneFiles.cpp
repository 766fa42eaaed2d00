/*
 * Makes sine tones as sound files and measures recorded float samples, so that a test can compare
 * what it asked for with what came out. WriteTone renders a ToneShape into a file, TempFolder
 * gives such files a place that goes away with the object, and ReadBytes loads a file unparsed.
 * The analysis functions share no state: they take interleaved samples, find a sample at frame *
 * channels + channel, and ignore an incomplete last frame. They divide by `channels`, which
 * therefore must not be zero.
 */
#include "ToneFiles.h"

#include <sndfile.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>

namespace zb6::test {

std::string WriteTone(const std::filesystem::path& path, const ToneShape& tone) {
  SF_INFO info{};
  info.samplerate = tone.rate;
  info.channels = static_cast<int>(tone.frequencies.size());
  info.format = tone.format;
  // The check covers the channel count too, so an empty `frequencies` list is refused here, before
  // a file is created.
  if (!sf_format_check(&info)) return "libsndfile cannot write this format";
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  // There is no handle after a failed open; a null one asks libsndfile for the error of that open.
  if (file == nullptr) return sf_strerror(nullptr);
  // Rounded, so that a product just under a whole number does not lose a frame; the defaults give
  // 0.3 * 48000 = 14400.
  const auto frames = static_cast<std::size_t>(std::lround(tone.seconds * tone.rate));
  std::vector<double> samples(frames * tone.frequencies.size());
  for (std::size_t f = 0; f < frames; ++f)
    for (std::size_t c = 0; c < tone.frequencies.size(); ++c)
      samples[f * tone.frequencies.size() + c] =
          tone.amplitude *
          std::sin(2 * std::numbers::pi * tone.frequencies[c] * static_cast<double>(f) / tone.rate);
  // Counts frames, not single samples, hence the comparison with `frames` below. The file is
  // closed before that comparison, so a short write does not leak the handle.
  const sf_count_t written =
      sf_writef_double(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return written == static_cast<sf_count_t>(frames) ? std::string() : "short write";
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream-buffer iterators keep whitespace bytes. A file that cannot be opened gives an empty
  // vector, just as an empty file does.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zb6-sound-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer. On failure path_ stays
  // empty, and the destructor then removes nothing.
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::size_t AudibleFrames(const std::vector<float>& samples, int channels, float threshold,
                          std::size_t from) {
  const auto width = static_cast<std::size_t>(channels);
  std::size_t count = 0;
  for (std::size_t f = from; f < samples.size() / width; ++f) {
    for (std::size_t c = 0; c < width; ++c) {
      if (std::fabs(samples[f * width + c]) > threshold) {
        ++count;
        // One loud channel is enough; going on would count the same frame twice.
        break;
      }
    }
  }
  return count;
}

Span AudibleSpan(const std::vector<float>& samples, int channels, int channel, float threshold,
                 std::size_t from) {
  Span span;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t f = from; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      if (channel >= 0 && c != channel) continue;
      if (std::fabs(samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]) >
          threshold) {
        // `first` is fixed once while `last` keeps moving, so quiet in between belongs to the
        // span: sound at frames 10 and 40 only gives 10 to 40, 31 frames.
        if (!span.found) span.first = f;
        span.last = f;
        span.found = true;
      }
    }
  }
  return span;
}

std::vector<Span> AudibleRuns(const std::vector<float>& samples, int channels, float threshold,
                              std::size_t maxQuietFrames, std::size_t from) {
  std::vector<Span> runs;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t f = from; f < frames; ++f) {
    bool audible = false;
    for (int c = 0; c < channels && !audible; ++c)
      audible =
          std::fabs(samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]) >
          threshold;
    if (!audible) continue;
    // The difference includes `f` itself, hence the + 1. With maxQuietFrames 2 and a last audible
    // frame 10, frame 13 (quiet: 11, 12) still joins, while frame 14 starts a new run.
    if (runs.empty() || f - runs.back().last > maxQuietFrames + 1)
      runs.push_back({f, f, true});
    else
      runs.back().last = f;
  }
  return runs;
}

double ToneMagnitude(const std::vector<float>& samples, int channels, int channel, int rate,
                     double frequency, std::size_t first, std::size_t count) {
  const double w = 2 * std::numbers::pi * frequency / rate;
  const double coefficient = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
  for (std::size_t f = first; f < first + count && f < frames; ++f) {
    const double x =
        samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)];
    // The recurrence needs just the two previous states, and the magnitude comes from them after
    // the loop.
    const double s = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  // Rounding can push a power near zero below it, which sqrt would turn into NaN. Dividing by
  // `count` makes a sine of amplitude 0.5 over whole periods read about 0.25; the divisor stays
  // `count` even if the recording ends earlier.
  return count > 0 ? std::sqrt(std::max(power, 0.0)) / static_cast<double>(count) : 0.0;
}

}  // namespace zb6::test
