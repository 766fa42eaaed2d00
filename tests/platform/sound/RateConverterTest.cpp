#include "platform/sound/RateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "ToneFiles.h"

namespace zb6 {
namespace {

std::vector<float> Sine(double frequency, int rate, std::size_t frames) {
  std::vector<float> out(frames);
  for (std::size_t i = 0; i < frames; ++i)
    out[i] = static_cast<float>(
        0.5 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
  return out;
}

std::vector<float> Convert(const std::vector<float>& in, int from, int to, std::size_t chunk) {
  RateConverter converter(from, to, 1);
  std::vector<float> out;
  for (std::size_t at = 0; at < in.size(); at += chunk)
    converter.Process(in.data() + at, std::min(chunk, in.size() - at), out);
  converter.Flush(out);
  return out;
}

// The amplitude of `frequency` in mono `samples`, through a 4-term Blackman-Harris window, whose
// side lobes (below -92 dB) keep a strong tone from leaking into a weak one kilohertz away.
double WindowedAmplitude(const std::vector<float>& samples, int rate, double frequency) {
  const std::size_t n = samples.size();
  double re = 0, im = 0, gain = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1);
    const double w =
        0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    const double phase = 2 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
    re += w * samples[i] * std::cos(phase);
    im += w * samples[i] * std::sin(phase);
    gain += w;
  }
  return 2 * std::hypot(re, im) / gain;
}

double Decibels(double ratio) {
  return 20 * std::log10(ratio);
}

struct RateCase {
  int from;
  int to;
};

void PrintTo(const RateCase& c, std::ostream* out) {
  *out << c.from << " Hz to " << c.to << " Hz";
}

class RateConverterTest : public testing::TestWithParam<RateCase> {};

TEST_P(RateConverterTest, KeepsLengthAndPitch) {
  const auto [from, to] = GetParam();
  const std::size_t frames = static_cast<std::size_t>(from);  // one second
  const std::vector<float> out = Convert(Sine(440, from, frames), from, to, 256);
  EXPECT_NEAR(static_cast<double>(out.size()), to, 2);
  const double at440 = test::ToneMagnitude(out, 1, 0, to, 440, 0, out.size());
  const double at660 = test::ToneMagnitude(out, 1, 0, to, 660, 0, out.size());
  EXPECT_NEAR(at440, 0.25, 0.01);  // a sine of amplitude a measures a/2
  EXPECT_LT(at660, at440 / 50);
}

// The filter delays its output; the flush at the end must give back the last input frames, or
// every converted sound loses its tail.
TEST_P(RateConverterTest, TheFlushGivesBackTheTail) {
  const auto [from, to] = GetParam();
  std::vector<float> in(static_cast<std::size_t>(from) / 10, 0.0f);  // 100 ms of silence,
  std::fill(in.end() - from / 100, in.end(), 0.5f);                  // ending in 10 ms of DC
  RateConverter converter(from, to, 1);
  std::vector<float> out;
  converter.Process(in.data(), in.size(), out);
  const std::size_t beforeFlush = out.size();
  converter.Flush(out);
  ASSERT_NEAR(static_cast<double>(out.size()), to / 10.0, 2);
  EXPECT_LT(beforeFlush, out.size()) << "the filter held nothing back";
  // The middle of the last 10 ms is the DC level.
  EXPECT_NEAR(out[out.size() - static_cast<std::size_t>(to / 200)], 0.5f, 0.01f);
}

TEST_P(RateConverterTest, ChunkingDoesNotChangeTheResult) {
  const auto [from, to] = GetParam();
  const std::vector<float> in = Sine(1000, from, 5000);
  const std::vector<float> whole = Convert(in, from, to, in.size());
  for (std::size_t chunk : {1u, 7u, 256u}) {
    const std::vector<float> pieces = Convert(in, from, to, chunk);
    ASSERT_EQ(pieces.size(), whole.size()) << "chunk " << chunk;
    for (std::size_t i = 0; i < whole.size(); ++i)
      ASSERT_FLOAT_EQ(pieces[i], whole[i]) << "chunk " << chunk << " frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, RateConverterTest,
                         testing::Values(RateCase{22050, 48000}, RateCase{48000, 44100},
                                         RateCase{8000, 48000}, RateCase{96000, 48000},
                                         RateCase{44100, 48000}),
                         [](const testing::TestParamInfo<RateCase>& row) {
                           return std::to_string(row.param.from) + "To" +
                                  std::to_string(row.param.to);
                         });

// A tone high in the band, converted from 44.1 to 48 kHz, the way a 44.1 kHz sample reaches an
// output that only plays 48 kHz. Its image at 44 100 - f lies above the input's band; a converter
// that does not filter it out (as linear interpolation does not, by some 20 dB at most) lets it
// fold back into the output at 48 000 - (44 100 - f) = f + 3 900 Hz, which is audible.
struct ToneCase {
  double frequency;
};

void PrintTo(const ToneCase& c, std::ostream* out) {
  *out << c.frequency << " Hz";
}

class RateConverterAliasTest : public testing::TestWithParam<ToneCase> {};

// Images and aliases stay 90 dB under the tone, far below the 16-bit floor of the samples.
constexpr double kMaxAliasDecibels = -90;

TEST_P(RateConverterAliasTest, HighToneKeepsItsLevelAndMakesNoAlias) {
  const double f = GetParam().frequency;
  const std::vector<float> out = Convert(Sine(f, 44100, 44100), 44100, 48000, 256);
  // The filter's start and end are left out; the middle 0.8 s is steady.
  const std::vector<float> steady(out.begin() + 4800, out.end() - 4800);
  const double tone = WindowedAmplitude(steady, 48000, f);
  EXPECT_NEAR(tone, 0.5, 0.01) << "the tone lost level in the passband";
  const double alias = WindowedAmplitude(steady, 48000, f + 3900);
  EXPECT_LT(Decibels(alias / tone), kMaxAliasDecibels) << "alias at " << f + 3900 << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Tones, RateConverterAliasTest,
                         testing::Values(ToneCase{12000}, ToneCase{16000}, ToneCase{18000},
                                         ToneCase{19500}),
                         [](const testing::TestParamInfo<ToneCase>& row) {
                           return std::to_string(static_cast<int>(row.param.frequency)) + "Hz";
                         });

TEST(RateConverterErrorTest, RefusesARateOfZero) {
  EXPECT_THROW(RateConverter(0, 48000, 2), std::runtime_error);
  EXPECT_THROW(RateConverter(44100, 0, 2), std::runtime_error);
}

}  // namespace
}  // namespace zb6
