/*
 * Writes small samples to a temporary folder, has copies made with a level in decibels applied,
 * and reads them back to compare content, format and peak. The first test makes one copy at a time
 * in three encodings; the second applies the levels of a whole kit. Integer samples are scaled to
 * 32 bits whatever the file's depth, so 1 << 30 is half of full scale, or -6.02 dBFS.
 */
#include "kit/collect/SampleLevel.h"

#include <gtest/gtest.h>

#include <sndfile.h>
#include <cmath>
#include <limits>
#include <vector>

#include "CollectTestFiles.h"

namespace zb6 {
namespace {

const double kDouble = 20.0 * std::log10(2.0);

// +6.02 dB doubles every sample, judged by the copy's content, at the source's own depth.
TEST(SampleLevel, ACopyAtPlusSixDecibelsHoldsTwiceTheSamplesAtTheSourcesDepth) {
  struct TCase {
    const char* Label;
    int Encoding;
    int Step;  // one step of the depth, as libsndfile's int samples hold it
  };
  const TCase cases[] = {{"16 bit", SF_FORMAT_PCM_16, 1 << 16},
                         {"24 bit", SF_FORMAT_PCM_24, 1 << 8},
                         {"float", SF_FORMAT_FLOAT, 0}};
  test::TTempTree tree;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    const test::fs::path source = tree.Root() / (std::string(c.Label) + ".wav");
    const test::fs::path copy = tree.Root() / (std::string(c.Label) + " copy.wav");
    // The largest magnitude, 0.3, doubles to 0.6 and stays below full scale, so nothing clips and
    // the peak is about -4.44 dBFS. It belongs to a negative sample, so a peak taken without the
    // absolute value would fail.
    const std::vector<double> fractions{0.01, -0.125, 0.25, -0.3, 0.0};
    if (c.Encoding == SF_FORMAT_FLOAT) {
      test::WriteFloatSample(source, SF_FORMAT_WAV | c.Encoding, 1, 44100, fractions);
    } else {
      std::vector<int> ints;
      for (const double f : fractions) ints.push_back(static_cast<int>(f * 2147483648.0));
      test::WriteSample(source, SF_FORMAT_WAV | c.Encoding, 1, 44100, ints);
    }
    const double peak = WriteSampleWithLevel(source.string(), copy.string(), kDouble);
    EXPECT_NEAR(peak, 20 * std::log10(0.6), 0.01);
    // The source is read back because writing at 16 or 24 bits already drops low bits; the copy is
    // compared with what the file really holds.
    const test::TDecoded before = test::ReadSample(source);
    const test::TDecoded after = test::ReadSample(copy);
    EXPECT_EQ(after.Format, SF_FORMAT_WAV | c.Encoding);
    EXPECT_EQ(after.Rate, 44100);
    ASSERT_EQ(after.Samples.size(), before.Samples.size());
    for (std::size_t i = 0; i < before.Samples.size(); ++i)
      EXPECT_NEAR(after.Samples[i], 2.0 * before.Samples[i], c.Step + 1.0) << i;
  }
}

// The kit's copies: only zones with a level get one, and a copy that would clip says so with
// its peak; the kit refers to the copies at level 0.
TEST(SampleLevel, ApplyingTheKitsLevelsNamesTheCopiesThatClipWithTheirPeak) {
  test::TTempTree tree;
  const test::fs::path loud = tree.Root() / "tom soft.flac";
  const test::fs::path quiet = tree.Root() / "kick.wav";
  std::vector<int> half{1 << 30, -(1 << 29), 0};
  test::WriteSample(loud, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100, half);
  test::WriteSample(quiet, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, half);
  TKit kit;
  kit.DefaultFill();
  const auto put = [&kit](int pad, const test::fs::path& path, double level) {
    TSound& sound = kit.Sounds[kit.SoundSlot(pad, 1)];
    sound.FileName = path.filename().string();
    sound.Path = path.string();
    sound.LevelDb = level;
  };
  put(1, loud, 9.5);
  put(2, quiet, -6);
  // Shares its file with pad 2, whose copy must therefore leave the original alone.
  put(3, quiet, 0);
  EXPECT_EQ(ZonesWithLevels(kit), 2);

  const TLevelsApplied applied = ApplyZoneLevels(kit, (tree.Root() / "copies").string());
  EXPECT_EQ(applied.Applied, 2);
  // Half of full scale raised by 9.5 dB reaches +3.48 dBFS, printed as +3.5. Pad 2 ends near -12
  // dBFS and is not named.
  EXPECT_EQ(applied.Clipping,
            std::vector<std::string>{"pad 1, zone 1 (tom soft.flac) at +9.5 dB peaks at +3.5 dBFS"});
  const TSound& tom = applied.Kit.Sounds[kit.SoundSlot(1, 1)];
  EXPECT_EQ(tom.FileName, "tom soft.wav");
  EXPECT_EQ(tom.LevelDb, 0.0);
  const test::TDecoded clipped = test::ReadSample(tom.Path);
  EXPECT_EQ(clipped.Format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // The copy is clamped to the largest 16-bit value, not wrapped round to a negative one.
  EXPECT_EQ(clipped.Samples[0], 32767 << 16);
  EXPECT_EQ(applied.Kit.Sounds[kit.SoundSlot(3, 1)], kit.Sounds[kit.SoundSlot(3, 1)]);
  // Rounded at 16-bit depth before shifting back: 16384 * 0.5012 is about 8211.45, which gives
  // 8211.
  EXPECT_EQ(test::ReadSample(applied.Kit.Sounds[kit.SoundSlot(2, 1)].Path).Samples[0],
            std::lround((1 << 30) * std::pow(10, -6 / 20.0) / 65536) << 16);
}

}  // namespace
}  // namespace zb6
