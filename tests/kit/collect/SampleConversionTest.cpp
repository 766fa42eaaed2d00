/*
 * Checks the probing of sample files and their conversion to WAV, on real files written into a
 * temporary folder. One table of cases drives two tests: the first probes each source, the second
 * converts it at the depth the table expects and decodes the copy. Separate tests cover a lossy
 * codec, progress and stopping, files that hold no usable sample, and a file that cannot be
 * opened. Conversions write to a descriptor the test opens, and a copy is decoded only after the
 * block holding that descriptor has ended.
 */
#include "kit/collect/SampleConversion.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <vector>

#include "CollectTestFiles.h"
#include "kit/collect/FileDescriptor.h"

namespace zb6 {
namespace {

// One source file and what is expected of it. Either Ints or Floats holds the samples, interleaved
// by channel, and the other stays empty. Depth is also set for sources that play as they are,
// because the conversion test converts those too.
struct TSampleCase {
  const char* Label;
  int Format;
  int Channels;
  int Rate;
  std::vector<int> Ints;       // written when Floats is empty
  std::vector<double> Floats;  // for float files
  bool PlaysAsIs;
  int Depth;                  // of a WAV conversion
  std::vector<int> Expected;  // the conversion's samples; empty: as the source decodes
};

void PrintTo(const TSampleCase& c, std::ostream* out) {
  *out << c.Label;
}

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

class SampleConversionTest : public testing::TestWithParam<TSampleCase> {
 protected:
  // Floats decides which writer is used, so a case with both lists filled would ignore its Ints.
  // Since AIFF, FLAC and the others all get the .wav name, a probe that went by the extension
  // would fail here.
  test::fs::path WriteSource() {
    const TSampleCase& c = GetParam();
    const test::fs::path source = Tree.Root() / "source.wav";  // the name says nothing
    if (c.Floats.empty())
      test::WriteSample(source, c.Format, c.Channels, c.Rate, c.Ints);
    else
      test::WriteFloatSample(source, c.Format, c.Channels, c.Rate, c.Floats);
    return source;
  }

  test::TTempTree Tree;
};

// Lossy is expected to be false for the whole table, the mu-law case included; the Vorbis test
// below covers the true side.
TEST_P(SampleConversionTest, ProbeTellsWhatTheInstrumentPlays) {
  const TSampleProbe probe = ProbeCollectSource(WriteSource().string());
  EXPECT_TRUE(probe.Ok()) << probe.Problem;
  EXPECT_EQ(probe.PlaysAsIs, GetParam().PlaysAsIs);
  EXPECT_EQ(probe.WavBitDepth, GetParam().Depth);
  EXPECT_FALSE(probe.Lossy);
}

TEST_P(SampleConversionTest, WavCopyKeepsRateChannelsAndSamples) {
  const TSampleCase& c = GetParam();
  const test::fs::path source = WriteSource();
  const test::fs::path copy = Tree.Root() / "copy.wav";
  {
    // O_EXCL makes the open fail if copy.wav exists already, so the samples checked below can only
    // come from this conversion.
    const TFileDescriptor fd(::open(copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    ASSERT_TRUE(fd.Valid());
    TPosixDiskWriter disk;
    // The callback's true lets the conversion go on; false would stop it.
    EXPECT_TRUE(ConvertSampleToWav(source.string(), fd.Get(), c.Depth, disk,
                                   [](std::int64_t, std::int64_t) { return true; }));
  }
  const test::TDecoded wav = test::ReadSample(copy);
  // The copy must be a plain WAV whatever the source was: the WAVEX case has to come back as
  // SF_FORMAT_WAV, not as SF_FORMAT_WAVEX.
  EXPECT_EQ(wav.Format, SF_FORMAT_WAV | (c.Depth == 16 ? SF_FORMAT_PCM_16 : SF_FORMAT_PCM_24));
  EXPECT_EQ(wav.Channels, c.Channels);
  EXPECT_EQ(wav.Rate, c.Rate);
  // An empty Expected compares the copy with the decoded source instead of the written integers.
  // The mu-law case needs this, since its encoding has already changed the values by the time the
  // source is read.
  EXPECT_EQ(wav.Samples, c.Expected.empty() ? test::ReadSample(source).Samples : c.Expected);
}

// Integers are left-aligned in 32 bits: a 16-bit 1000 is 1000 << 16, a 24-bit 5 is 5 << 8. A
// fraction is scaled by 8388608 for 24 bits, so 0.5 gives 4194304, and 1.0 / 3 gives 2796202.67,
// rounded to 2796203. 1.5 ends at the highest step, 8388607, and -2.0 at the lowest, -8388608. For
// 32-bit input 0x12345678 becomes 0x12345600, while its negative goes down to -0x12345700.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleConversionTest,
    testing::Values(TSampleCase{"Wav16",
                                SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                1,
                                44100,
                                {1000 << 16, -1000 << 16},
                                {},
                                true,
                                16,
                                {1000 << 16, -1000 << 16}},
                    TSampleCase{"WavExtensible24",
                                SF_FORMAT_WAVEX | SF_FORMAT_PCM_24,
                                2,
                                48000,
                                {5 << 8, -5 << 8},
                                {},
                                true,
                                24,
                                {5 << 8, -5 << 8}},
                    TSampleCase{"Aiff16",
                                SF_FORMAT_AIFF | SF_FORMAT_PCM_16,
                                1,
                                22050,
                                {7 << 16},
                                {},
                                true,
                                16,
                                {7 << 16}},
                    TSampleCase{"AifcFloat",
                                SF_FORMAT_AIFF | SF_FORMAT_FLOAT,
                                1,
                                44100,
                                {},
                                {0.5},
                                true,
                                24,
                                {4194304 << 8}},
                    TSampleCase{"Flac16Stereo",
                                SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                                2,
                                48000,
                                {1000 << 16, -1000 << 16, 32767 << 16, -32768 * 65536},
                                {},
                                false,
                                16,
                                {1000 << 16, -1000 << 16, 32767 << 16, -32768 * 65536}},
                    TSampleCase{"Flac24",
                                SF_FORMAT_FLAC | SF_FORMAT_PCM_24,
                                1,
                                96000,
                                {8388607 << 8, -8388608 * 256, 1 << 8},
                                {},
                                false,
                                24,
                                {8388607 << 8, -8388608 * 256, 1 << 8}},
                    TSampleCase{"Flac8BecomesSixteen",
                                SF_FORMAT_FLAC | SF_FORMAT_PCM_S8,
                                1,
                                22050,
                                {127 << 24, -128 * (1 << 24), 1 << 24},
                                {},
                                false,
                                16,
                                {127 << 24, -128 * (1 << 24), 1 << 24}},
                    // Rounded to the nearest 24-bit step; beyond full scale clipped; NaN silent.
                    TSampleCase{"FloatBecomesTwentyFour",
                                SF_FORMAT_CAF | SF_FORMAT_FLOAT,
                                1,
                                44100,
                                {},
                                {0.5, -1.0, 1.5, -2.0, 1.0 / 3, NaN},
                                false,
                                24,
                                {4194304 << 8, -8388608 * 256, 8388607 << 8, -8388608 * 256,
                                 2796203 << 8, 0}},
                    // The lowest 8 bits go; libsndfile shifts, so negative values round down.
                    TSampleCase{"Int32BecomesTwentyFour",
                                SF_FORMAT_W64 | SF_FORMAT_PCM_32,
                                1,
                                44100,
                                {0x12345678, -0x12345678},
                                {},
                                false,
                                24,
                                {0x12345600, -0x12345700}},
                    TSampleCase{"RiffSixtyFour",
                                SF_FORMAT_RF64 | SF_FORMAT_PCM_24,
                                1,
                                44100,
                                {9 << 8},
                                {},
                                false,
                                24,
                                {9 << 8}},
                    TSampleCase{"MuLawAsItDecodes",
                                SF_FORMAT_AU | SF_FORMAT_ULAW,
                                1,
                                8000,
                                {1000 << 16, -20000 * 65536, 3 << 16},
                                {},
                                false,
                                16,
                                {}}),
    test::TLabelName{});

// For tests that need files of their own rather than the table. Each test gets a new fixture and
// so an empty folder, which lets file names repeat between tests.
class SampleConversionFiles : public testing::Test {
 protected:
  test::TTempTree Tree;
};

TEST_F(SampleConversionFiles, LossySourceBecomesSixteenBit) {
  const test::fs::path source = Tree.Root() / "tone.ogg";
  std::vector<double> tone;
  // 441 Hz at 44100 frames a second is 100 samples a period, so 4410 samples hold about 44
  // periods, enough for the peak to be reached many times over.
  for (int i = 0; i < 4410; ++i) tone.push_back(0.5 * std::sin(i * 2 * M_PI * 441 / 44100));
  test::WriteFloatSample(source, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100, tone);
  const TSampleProbe probe = ProbeCollectSource(source.string());
  EXPECT_FALSE(probe.PlaysAsIs);
  EXPECT_TRUE(probe.Lossy);
  // Asserted, not just expected, because the conversion below is given the literal 16.
  ASSERT_EQ(probe.WavBitDepth, 16);

  const test::fs::path copy = Tree.Root() / "tone.wav";
  {
    const TFileDescriptor fd(::open(copy.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    TPosixDiskWriter disk;
    ASSERT_TRUE(ConvertSampleToWav(source.string(), fd.Get(), 16, disk,
                                   [](std::int64_t, std::int64_t) { return true; }));
  }
  const test::TDecoded wav = test::ReadSample(copy);
  EXPECT_EQ(wav.Format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  EXPECT_EQ(wav.Rate, 44100);
  // The copy must have exactly as many frames as were encoded, with no codec padding at either
  // end.
  ASSERT_EQ(wav.Samples.size(), 4410u);
  // The tone survives the codec: the peak is near half scale (16384 in 16 bits).
  int peak = 0;
  // The shift brings the left-aligned sample back to the 16-bit range, where half of full scale is
  // 0.5 * 32768 = 16384.
  for (const int sample : wav.Samples) peak = std::max(peak, std::abs(sample >> 16));
  // Vorbis does not return the exact samples, so the peak may differ by 1600, about a tenth.
  EXPECT_NEAR(peak, 16384, 1600);
}

// Converts the same source twice: once to the end, collecting the reports, and once with a
// callback that refuses at the first report.
TEST_F(SampleConversionFiles, ProgressCountsFramesAndCanStop) {
  const test::fs::path source = Tree.Root() / "long.flac";
  test::WriteSample(source, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 44100,
                    std::vector<int>(20000, 3 << 16));
  TPosixDiskWriter disk;
  std::vector<std::int64_t> reports;
  {
    const TFileDescriptor fd(
        ::open((Tree.Root() / "all.wav").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    EXPECT_TRUE(ConvertSampleToWav(source.string(), fd.Get(), 16, disk,
                                   [&](std::int64_t done, std::int64_t frames) {
                                     // The total is in frames, not bytes, and has to be the same
                                     // in each report.
                                     EXPECT_EQ(frames, 20000);
                                     reports.push_back(done);
                                     return true;
                                   }));
  }
  ASSERT_GE(reports.size(), 2u) << "a 20000-frame file should take several blocks";
  // Equal neighbours pass as sorted, so a repeated count is allowed but a step backwards is not.
  // The last report has to reach the total.
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_EQ(reports.back(), 20000);

  int calls = 0;
  const TFileDescriptor fd(
      ::open((Tree.Root() / "stopped.wav").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  // `++calls < 1` is already false on the first call. The conversion must then return false and
  // not call again, which the count of 1 below confirms.
  EXPECT_FALSE(ConvertSampleToWav(source.string(), fd.Get(), 16, disk,
                                  [&](std::int64_t, std::int64_t) { return ++calls < 1; }));
  EXPECT_EQ(calls, 1);
}

// Probing must put the reason in Problem, word for word. A file with a good header but no frames
// gets a different text from one whose header cannot be read.
TEST_F(SampleConversionFiles, WhatIsNoSampleIsSaid) {
  struct TCase {
    const char* Name;
    std::string Problem;
  };
  test::WriteBytes(Tree.Root() / "notes.wav", "not a sound at all, just some words\n");
  // An empty sample list still produces a complete WAV header, so libsndfile opens the file and
  // finds zero frames.
  test::WriteSample(Tree.Root() / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, {});
  // Uses the file written just above, so the order matters. Twenty bytes hold the 12-byte RIFF
  // header and the 8-byte header of the next chunk, but none of that chunk's contents.
  test::WriteBytes(Tree.Root() / "cut.wav",
                   test::ReadBytes(Tree.Root() / "empty.wav").substr(0, 20));
  const TCase cases[] = {
      {"notes.wav", "not an audio file libsndfile reads"},
      {"empty.wav", "empty (no frames)"},
      {"cut.wav", "not an audio file libsndfile reads"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ProbeCollectSource((Tree.Root() / c.Name).string()).Problem, c.Problem);
  }
}

// Root reads whatever the mode says, so as root the file is opened as the user nobody.
TEST_F(SampleConversionFiles, AnUnreadableFileSaysWhyItCannotBeOpened) {
  const test::fs::path path = Tree.Root() / "locked.wav";
  // The file is a valid sample, so only its permissions can be the cause of the problem reported.
  test::WriteSample(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, {1, 2, 3});
  test::fs::permissions(path, test::fs::perms::none);
  const bool root = ::geteuid() == 0;
  if (root) {
    // Only the effective user changes, which is what lets the process switch back to root
    // afterwards. If the switch failed, root would open the file and the check would mean nothing,
    // so the test stops here.
    ASSERT_EQ(::seteuid(65534), 0);
  }
  const TSampleProbe probe = ProbeCollectSource(path.string());
  // Root comes back before the result is checked, and so before the fixture removes its folder,
  // which the other user would have no right to do.
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  EXPECT_EQ(probe.Problem, "unreadable: Permission denied");
}

}  // namespace
}  // namespace zb6
