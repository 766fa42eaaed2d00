/*
 * Checks MixChannels on interleaved float frames, one table row per channel layout; the frame
 * count is derived from the row's input size.
 */
#include "platform/sound/ChannelMix.h"

#include <gtest/gtest.h>

#include <vector>

namespace zb6 {
namespace {

// The size of `in` must be a multiple of inChannels, since the division drops a partial frame.
struct MixCase {
  const char* name;
  int inChannels;
  int outChannels;
  std::vector<float> in;
  std::vector<float> expected;
};

void PrintTo(const MixCase& c, std::ostream* out) {
  *out << c.name;
}

class ChannelMixTest : public testing::TestWithParam<MixCase> {};

TEST_P(ChannelMixTest, FitsFramesToTheOutput) {
  const MixCase& c = GetParam();
  const std::size_t frames = c.in.size() / static_cast<std::size_t>(c.inChannels);
  // No row expects -99, so a sample left unwritten fails the comparison.
  std::vector<float> out(frames * static_cast<std::size_t>(c.outChannels), -99.0f);
  MixChannels(c.in.data(), c.inChannels, out.data(), c.outChannels, frames);
  // Exact comparison works because the averaged inputs and their results are exact binary
  // fractions.
  EXPECT_EQ(out, c.expected);
}

// Input channels fold onto outputs by turns, each averaged over its own count: with three, output
// 0 is (0.5 + 0.5) / 2 and output 1 stays 0.25, not halved.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelMixTest,
    testing::Values(
        MixCase{"Same", 2, 2, {0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f, 0.4f}},
        MixCase{"MonoToStereo", 1, 2, {0.5f, -0.25f}, {0.5f, 0.5f, -0.25f, -0.25f}},
        MixCase{"StereoToMono", 2, 1, {0.5f, 0.25f, -1.0f, 1.0f}, {0.375f, 0.0f}},
        MixCase{"FourToStereo", 4, 2, {0.5f, 0.25f, 0.25f, -0.25f}, {0.375f, 0.0f}},
        MixCase{"ThreeToStereoKeepsTheLoneChannelWhole", 3, 2, {0.5f, 0.25f, 0.5f}, {0.5f, 0.25f}},
        MixCase{"StereoToFourSilencesTheRest", 2, 4, {0.5f, 0.25f}, {0.5f, 0.25f, 0.0f, 0.0f}}),
    [](const testing::TestParamInfo<MixCase>& row) { return row.param.name; });

}  // namespace
}  // namespace zb6
