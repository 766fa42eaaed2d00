// The overview's pieces without a window: the words and figures of a cell, the thumbnail's
// strokes on tiny areas, and the hits of a sweep.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "overview/CellText.h"
#include "overview/ScreenPlace.h"
#include "overview/VelocitySweep.h"
#include "overview/WaveThumbnail.h"

namespace zb6 {

void PrintTo(const TThumbnailStroke& stroke, std::ostream* out) {
  *out << "{" << stroke.Top << ".." << stroke.Bottom << "}";
}
void PrintTo(const TSweepHit& hit, std::ostream* out) {
  *out << "{velocity " << hit.Velocity << ", zone " << hit.Zone << "}";
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TSampleFacts Format(int rate, int channels, int bits, bool isFloat = false) {
  TSampleFacts facts;
  facts.SampleRate = rate;
  facts.Channels = channels;
  facts.BitDepth = bits;
  facts.Float = isFloat;
  return facts;
}

// The overview opened the first time beside the designed window: on the first side where it
// covers nothing, else where it covers the least, the right first among equals.
TEST(ScreenPlace, BesideTheWindowWhereItCoversTheLeast) {
  struct TCase {
    const char* Label;
    QRect Screen;
    QRect Beside;
    QSize Wanted;
    QRect Expected;
  };
  const TCase cases[] = {
      {"room on the right", {0, 0, 1920, 1080}, {100, 100, 620, 500}, {900, 700}, {728, 100, 900, 700}},
      {"room on the left only", {0, 0, 1920, 1080}, {1200, 100, 620, 500}, {900, 700}, {292, 100, 900, 700}},
      {"room below only", {0, 0, 1600, 1000}, {400, 0, 800, 400}, {700, 500}, {400, 408, 700, 500}},
      // Every side covers 527 x 500 of it or more: pushed into the screen on the right.
      {"no room anywhere", {0, 0, 1366, 768}, {373, 134, 620, 500}, {900, 700}, {466, 68, 900, 700}},
      {"larger than the screen", {0, 0, 800, 500}, {0, 0, 620, 480}, {900, 700}, {0, 0, 800, 500}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(PlaceBeside(c.Screen, c.Beside, c.Wanted, QMargins()), c.Expected) << c.Label;
}

TEST(CellText, FiguresAsACellShowsThem) {
  struct TCase {
    std::string Got;
    std::string Want;
  };
  const TCase cases[] = {
      {DurationText(0.5), "0.50 s"},
      {DurationText(0.004), "4 ms"},
      {DurationText(0.1), "0.10 s"},
      {DurationText(12.34), "12.3 s"},
      {FormatText(Format(44100, 2, 16)), "44.1 kHz, 16-bit, stereo"},
      {FormatText(Format(48000, 1, 24)), "48 kHz, 24-bit, mono"},
      {FormatText(Format(22050, 6, 32, true)), "22.05 kHz, 32-bit float, 6 channels"},
      {FormatText(Format(11025, 1, 0)), "11.025 kHz, compressed, mono"},
      {LevelText(-14.04, "LUFS"), "-14.0 LUFS"},
      {LevelText(-0.04, "dBFS"), "0.0 dBFS"},
      {LevelText(3.25, "dBFS"), "3.2 dBFS"},
      {LevelText(-kInf, "LUFS"), "silent"},
      {LevelText(std::nan(""), "LUFS"), "n/a"},
      {LevelText(-9.0, ""), "-9.0"},
      {VelocityRangeText(0, 65), "0-65"},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Got, c.Want);
}

// Velocity layers of one drum differ in the middle of their names: a cell too narrow for the
// whole name drops what all the pad's names share, at a separator, so the layer still shows.
TEST(CellText, NameFormsDropWhatThePadsZonesShare) {
  struct TCase {
    std::vector<std::string> Names;
    std::size_t Index;
    std::vector<std::string> Forms;
  };
  const TCase cases[] = {
      {{"Kick-Hard.wav", "Kick-Hardest.wav", "Kick-Soft.wav"},
       1,
       {"Kick-Hardest.wav", "\u2026Hardest.wav", "\u2026Hardest\u2026"}},
      // A shared start that ends inside a word is kept up to the word.
      {{"Snare_01.wav", "Snare_02.wav"}, 0, {"Snare_01.wav", "\u2026" "01.wav", "\u2026" "01\u2026"}},
      // No shared start: only the end goes.
      {{"hard kick.wav", "soft kick.wav"}, 0, {"hard kick.wav", "hard\u2026"}},
      // Nothing shared at a separator.
      {{"KickA", "KickB"}, 0, {"KickA"}},
      // One sample, or empty zones beside it: nothing to compare with.
      {{"Kick-Hard.wav"}, 0, {"Kick-Hard.wav"}},
      {{"Kick-Hard.wav", "", ""}, 0, {"Kick-Hard.wav"}},
      {{"", "Kick-Hard.wav"}, 0, {""}},
      // The same sample in two zones: what is left would be nothing, so the whole name stays.
      {{"Ride.wav", "Ride.wav"}, 0, {"Ride.wav"}},
      // A name that is all shared start.
      {{"Tom-", "Tom-Low"}, 0, {"Tom-"}},
      // Names in UTF-8 are cut at ASCII separators only.
      {{"Caj\u00f3n-Slap.wav", "Caj\u00f3n-Bass.wav"},
       1,
       {"Caj\u00f3n-Bass.wav", "\u2026" "Bass.wav", "\u2026" "Bass\u2026"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(NameForms(c.Names, c.Index), c.Forms) << c.Names[c.Index];
}

TEST(CellText, AnalysisLinesOfAPlayingAndOfASilentSample) {
  TSampleAnalysis tone;
  tone.Facts = Format(44100, 1, 16);
  tone.Seconds = 0.5;
  tone.PeakDbfs = -6.02;
  tone.IntegratedLufs = -9.03;
  tone.MaxMomentaryLufs = -8.96;
  EXPECT_EQ(AnalysisLines(tone), (std::vector<std::string>{"0.50 s, 44.1 kHz, 16-bit, mono",
                                                           "peak -6.0 dBFS, I -9.0 M -9.0 LUFS"}));
  TSampleAnalysis silence = tone;
  silence.PeakDbfs = silence.IntegratedLufs = silence.MaxMomentaryLufs = -kInf;
  EXPECT_EQ(AnalysisLines(silence),
            (std::vector<std::string>{"0.50 s, 44.1 kHz, 16-bit, mono", "silent"}));
}

struct TStrokeCase {
  const char* Name;
  std::vector<TWaveColumn> Columns;
  int Width;
  int Height;
  std::vector<TThumbnailStroke> Want;
};

class ThumbnailStrokes : public testing::TestWithParam<TStrokeCase> {};

TEST_P(ThumbnailStrokes, ExactRowsOfEachColumn) {
  const TStrokeCase& c = GetParam();
  EXPECT_EQ(zb6::ThumbnailStrokes(c.Columns, c.Width, c.Height), c.Want);
}

// Height 5: +1 at row 0, 0 at row 2, -1 at row 4; +0.5 at row 1.
INSTANTIATE_TEST_SUITE_P(
    TinyAreas, ThumbnailStrokes,
    testing::Values(
        TStrokeCase{"OneColumnEach",
                    {{-1, 1}, {0, 0}, {-0.5f, 0.5f}, {0.25f, 1.5f}},
                    4,
                    5,
                    {{0, 4}, {2, 2}, {1, 3}, {0, 2}}},
        // Two analysis columns per pixel: the extremes of both.
        TStrokeCase{
            "Merged", {{-1, 1}, {0, 0}, {-0.5f, 0.5f}, {0.25f, 1.5f}}, 2, 5, {{0, 4}, {0, 3}}},
        // Fewer columns than pixels: each column spans two pixels.
        TStrokeCase{"Stretched", {{-1, 0}, {0, 1}}, 4, 5, {{2, 4}, {2, 4}, {0, 2}, {0, 2}}},
        // An even height has two middle rows: silence takes the lower one.
        TStrokeCase{"EvenHeight", {{0, 0}, {-1, 1}}, 2, 4, {{2, 2}, {0, 3}}},
        TStrokeCase{"OneRow", {{-1, 1}}, 1, 1, {{0, 0}}}, TStrokeCase{"NoColumns", {}, 3, 5, {}},
        TStrokeCase{"NoWidth", {{-1, 1}}, 0, 5, {}}),
    [](const testing::TestParamInfo<TStrokeCase>& row) { return std::string(row.param.Name); });

TEST(SweepHits, LastZoneFirstEachWhereItsVelocitiesBegin) {
  const std::vector<std::vector<TSweepHit>> want = {
      {{1, 1}},
      {{1, 2}, {100, 1}},
      {{1, 3}, {91, 2}, {110, 1}},
      {{1, 4}, {66, 3}, {96, 2}, {121, 1}},
  };
  for (int zones = 1; zones <= 4; ++zones)
    EXPECT_EQ(SweepHits(zones), want[static_cast<std::size_t>(zones - 1)]) << zones << " zones";
  for (int zones : {0, 5, -1}) EXPECT_TRUE(SweepHits(zones).empty()) << zones << " zones";
}

TEST(SweepHits, AHitLastsItsSampleWithinBoundsThenAGap) {
  EXPECT_EQ(TVelocitySweep::HitIntervalMs(0.002), 400);  // a click still takes a step
  EXPECT_EQ(TVelocitySweep::HitIntervalMs(0.5), 650);
  EXPECT_EQ(TVelocitySweep::HitIntervalMs(10.0), 1650);  // a long tail is cut short
  EXPECT_EQ(TVelocitySweep::HitIntervalMs(0), 950);      // not measured yet
}

}  // namespace
}  // namespace zb6
