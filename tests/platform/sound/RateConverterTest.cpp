#include "platform/sound/RateConverter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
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
  return out;
}

struct RateCase {
  int from;
  int to;
};

class RateConverterTest : public testing::TestWithParam<RateCase> {};

TEST_P(RateConverterTest, KeepsLengthAndPitch) {
  const auto [from, to] = GetParam();
  const std::size_t frames = static_cast<std::size_t>(from);  // one second
  const std::vector<float> out = Convert(Sine(440, from, frames), from, to, 256);
  // Up to one input frame's worth is held back at the very end.
  EXPECT_NEAR(static_cast<double>(out.size()), to, static_cast<double>(to) / from + 1);
  const double at440 = test::ToneMagnitude(out, 1, 0, to, 440, 0, out.size());
  const double at660 = test::ToneMagnitude(out, 1, 0, to, 660, 0, out.size());
  EXPECT_NEAR(at440, 0.25, 0.01);  // a sine of amplitude a measures a/2
  EXPECT_LT(at660, at440 / 50);
}

TEST_P(RateConverterTest, ChunkingDoesNotChangeTheResult) {
  const auto [from, to] = GetParam();
  const std::vector<float> in = Sine(1000, from, 5000);
  const std::vector<float> whole = Convert(in, from, to, in.size());
  for (std::size_t chunk : {1u, 7u, 256u}) {
    const std::vector<float> pieces = Convert(in, from, to, chunk);
    ASSERT_EQ(pieces.size(), whole.size()) << "chunk " << chunk;
    for (std::size_t i = 0; i < whole.size(); ++i)
      ASSERT_EQ(pieces[i], whole[i]) << "chunk " << chunk << " frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, RateConverterTest,
                         testing::Values(RateCase{22050, 48000}, RateCase{48000, 44100},
                                         RateCase{8000, 48000}, RateCase{96000, 48000}),
                         [](const testing::TestParamInfo<RateCase>& row) {
                           return std::to_string(row.param.from) + "To" +
                                  std::to_string(row.param.to);
                         });

}  // namespace
}  // namespace zb6
