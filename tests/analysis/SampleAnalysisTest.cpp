#include "analysis/SampleAnalysis.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <ostream>

#include "SampleFiles.h"
#include "ToneFiles.h"

namespace zb6 {
namespace {

// Loudness of steady 1 kHz sines, whose value the loudness standards fix: the K-weighting gains
// +0.69 dB at 1 kHz, which the -0.691 of the loudness formula cancels, so a sine of peak P dBFS
// on one channel is P - 3.01 LUFS, and the same sine on both channels of a stereo file 3.01 LU
// more. EBU Tech 3341, case 1: stereo at -23 dBFS is -23.0 LUFS.
struct TReferenceCase {
  const char* Name;
  int Rate;
  int Channels;
  double PeakDbfs;
  double Lufs;
};

void PrintTo(const TReferenceCase& c, std::ostream* out) {
  *out << c.Name;
}

class LoudnessReference : public testing::TestWithParam<TReferenceCase> {};

TEST_P(LoudnessReference, SineMeasuresAsTheStandardDefines) {
  const TReferenceCase& c = GetParam();
  test::TempFolder folder;
  const auto path = folder / "sine.wav";
  ASSERT_EQ(test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.Rate, c.Channels,
                              {.PeakDbfs = c.PeakDbfs, .Seconds = 10}),
            "");
  const TSampleAnalysis analysis = AnalyseSample(path.string());
  ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
  EXPECT_NEAR(analysis.IntegratedLufs, c.Lufs, 0.1);
  // A steady tone is as loud in every 400 ms window as in the whole.
  EXPECT_NEAR(analysis.MaxMomentaryLufs, c.Lufs, 0.1);
  EXPECT_NEAR(analysis.PeakDbfs, c.PeakDbfs, 0.01);
  EXPECT_DOUBLE_EQ(analysis.Seconds, 10.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sines, LoudnessReference,
    testing::Values(TReferenceCase{"Tech3341Case1Stereo48k", 48000, 2, -23, -23.0},
                    TReferenceCase{"MonoMinus20dBFS48k", 48000, 1, -20, -23.0},
                    TReferenceCase{"MonoFullScale44k1", 44100, 1, 0, -3.01},
                    TReferenceCase{"StereoMinus23dBFS44k1", 44100, 2, -23, -23.0}),
    [](const testing::TestParamInfo<TReferenceCase>& row) { return row.param.Name; });

class SampleAnalysisTest : public testing::Test {
 protected:
  TSampleAnalysis Analyse(const test::TToneLevel& level, int channels = 1, int columns = 8) {
    const auto path = folder_ / "sample.wav";
    EXPECT_EQ(test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, channels, level), "");
    return AnalyseSample(path.string(), columns);
  }

  test::TempFolder folder_;
};

// Shorter than the 400 ms window: measured as followed by silence up to 400 ms, so 100 ms of a
// -23 LUFS tone is a quarter of the energy, 6.02 LU less.
TEST_F(SampleAnalysisTest, OneShotShorterThanTheWindowIsMeasuredAsPaddedWithSilence) {
  const TSampleAnalysis analysis = Analyse({.PeakDbfs = -20, .Seconds = 0.1});
  ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
  EXPECT_NEAR(analysis.MaxMomentaryLufs, -29.0, 0.1);
  EXPECT_NEAR(analysis.IntegratedLufs, -29.0, 0.1);
  EXPECT_NEAR(analysis.PeakDbfs, -20.0, 0.01);
}

// The hit decides the maximum momentary loudness, whatever follows it; the integrated loudness
// sinks as a quiet tail grows. 300 ms at -20 dBFS fills three quarters of a window.
TEST_F(SampleAnalysisTest, QuietTailLowersIntegratedButNotMaxMomentaryLoudness) {
  const TSampleAnalysis shortTail =
      Analyse({.PeakDbfs = -20, .Seconds = 0.3, .TailDbfs = -40, .TailSeconds = 0.2});
  const TSampleAnalysis longTail =
      Analyse({.PeakDbfs = -20, .Seconds = 0.3, .TailDbfs = -40, .TailSeconds = 5});
  EXPECT_NEAR(shortTail.MaxMomentaryLufs, -24.2, 0.1);
  EXPECT_NEAR(longTail.MaxMomentaryLufs, -24.2, 0.1);
  EXPECT_LT(longTail.IntegratedLufs, shortTail.IntegratedLufs - 5);
}

TEST_F(SampleAnalysisTest, SilenceIsMinusInfinity) {
  const TSampleAnalysis analysis = Analyse({.PeakDbfs = test::Silent, .Seconds = 0.5}, 2);
  ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
  const double minusInfinity = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(analysis.PeakDbfs, minusInfinity);
  EXPECT_EQ(analysis.IntegratedLufs, minusInfinity);
  EXPECT_EQ(analysis.MaxMomentaryLufs, minusInfinity);
  EXPECT_EQ(analysis.Thumbnail, std::vector<TWaveColumn>(8, TWaveColumn{0, 0}));
  EXPECT_DOUBLE_EQ(analysis.Seconds, 0.5);
}

// Rates libebur128 cannot filter, and data rates whose loudness state would take hundreds of
// megabytes: the file is measured but for its loudness.
// Rates below the loudness measure's range are refused before it (see the probe's refusals);
// within the range, a file whose measure would hold hundreds of megabytes is left unmeasured.
TEST(UnmeasurableLoudness, IsNotANumber) {
  struct TCase {
    int Rate;
    int Channels;
  };
  for (const TCase c : {TCase{768000, 16}}) {
    SCOPED_TRACE(std::to_string(c.Rate) + " Hz, " + std::to_string(c.Channels) + " channels");
    test::TempFolder folder;
    const auto path = folder / "odd.wav";
    ASSERT_EQ(
        test::WriteFrames(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.Rate, c.Channels,
                          std::vector<float>(static_cast<std::size_t>(c.Channels) * 20, 0.5f)),
        "");
    const TSampleAnalysis analysis = AnalyseSample(path.string(), 4);
    ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
    EXPECT_TRUE(std::isnan(analysis.IntegratedLufs));
    EXPECT_TRUE(std::isnan(analysis.MaxMomentaryLufs));
    EXPECT_NEAR(analysis.PeakDbfs, -6.02, 0.01);
    EXPECT_EQ(analysis.Thumbnail, std::vector<TWaveColumn>(4, TWaveColumn{0.5f, 0.5f}));
  }
}

// Waveform thumbnails of a few exact frames.
struct TThumbnailCase {
  const char* Name;
  int Channels;
  std::vector<float> Frames;  // interleaved
  int Columns;
  std::vector<TWaveColumn> Expected;
};

void PrintTo(const TThumbnailCase& c, std::ostream* out) {
  *out << c.Name;
}

class Thumbnail : public testing::TestWithParam<TThumbnailCase> {};

TEST_P(Thumbnail, HoldsMinAndMaxOfEachColumn) {
  const TThumbnailCase& c = GetParam();
  test::TempFolder folder;
  const auto path = folder / "frames.wav";
  ASSERT_EQ(test::WriteFrames(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 8000, c.Channels, c.Frames),
            "");
  const TSampleAnalysis analysis = AnalyseSample(path.string(), c.Columns);
  ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
  ASSERT_EQ(analysis.Thumbnail.size(), c.Expected.size());
  for (std::size_t i = 0; i < c.Expected.size(); ++i) {
    EXPECT_EQ(analysis.Thumbnail[i].Min, c.Expected[i].Min) << "column " << i;
    EXPECT_EQ(analysis.Thumbnail[i].Max, c.Expected[i].Max) << "column " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Thumbnail,
    testing::Values(
        TThumbnailCase{"TwoFramesPerColumn",
                       1,
                       {0.125f, -0.25f, 0.375f, -0.5f, 0.625f, -0.75f, 0.875f, -1.0f},
                       4,
                       {{-0.25f, 0.125f}, {-0.5f, 0.375f}, {-0.75f, 0.625f}, {-1.0f, 0.875f}}},
        // Frames split 2, 3, 2, 3 over the columns.
        TThumbnailCase{"UnevenSplit",
                       1,
                       {0.5f, 0.25f, -0.5f, 0.0f, 0.75f, 0.125f, 0.125f, -0.25f, 1.0f, 0.0f},
                       4,
                       {{0.25f, 0.5f}, {-0.5f, 0.75f}, {0.125f, 0.125f}, {-0.25f, 1.0f}}},
        TThumbnailCase{"ChannelsTogether",
                       2,
                       {0.5f, -0.125f, 0.25f, 0.75f, -0.5f, 0.0f, 0.0f, -0.25f},
                       2,
                       {{-0.125f, 0.75f}, {-0.5f, 0.0f}}},
        TThumbnailCase{"FewerFramesThanColumns",
                       1,
                       {0.5f, -0.25f},
                       4,
                       {{0.5f, 0.5f}, {0.5f, 0.5f}, {-0.25f, -0.25f}, {-0.25f, -0.25f}}},
        TThumbnailCase{"OneColumn", 1, {0.5f, -0.25f, 0.125f}, 1, {{-0.25f, 0.5f}}},
        TThumbnailCase{"NoColumns", 1, {0.5f, -0.25f}, 0, {}}),
    [](const testing::TestParamInfo<TThumbnailCase>& row) { return row.param.Name; });

// Decoding runs in blocks; a column that straddles two blocks still sees all its frames.
TEST(ThumbnailAcrossBlocks, ColumnsSpanningBlockEdgesSeeEveryFrame) {
  test::TempFolder folder;
  const auto path = folder / "long.wav";
  constexpr int kFrames = 100'000;
  std::vector<float> frames(kFrames, 0.0f);
  frames[16'383] = 0.5f;   // last frame of the first block
  frames[16'384] = -0.5f;  // first of the second
  frames[99'999] = 0.25f;
  ASSERT_EQ(test::WriteFrames(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, frames), "");
  // 3 columns: frames 0..33332, 33333..66665, 66666..99999.
  const TSampleAnalysis analysis = AnalyseSample(path.string(), 3);
  ASSERT_TRUE(analysis.Ok()) << analysis.Facts.Problem;
  EXPECT_EQ(analysis.Thumbnail,
            (std::vector<TWaveColumn>{{-0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.25f}}));
  EXPECT_NEAR(analysis.PeakDbfs, -6.02, 0.01);
}

}  // namespace
}  // namespace zb6
