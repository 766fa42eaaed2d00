/*
 * Checks sound loading from the header up: the length that an image's first 12 bytes state, the
 * decoding of generated tones from a file and from memory, and the lookup of named resources. The
 * decoding tests write a tone with a known formula into a temporary folder, read it back through
 * SoundSource, and compare samples or the strength of one frequency. Expected values are therefore
 * computed, not stored.
 */
#include "platform/sound/SoundSource.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <numbers>

#include "ToneFiles.h"
#include "platform/sound/SoundResources.h"

namespace zb6 {
namespace {

using test::ToneShape;

// A header is a four-byte tag, a four-byte size and a four-byte form type. The size leaves out the
// tag and itself, so the whole image is 8 bytes longer; nullopt marks a header that must be
// refused.
struct ImageHeaderCase {
  const char* name;
  std::array<unsigned char, 12> header;
  std::optional<std::size_t> expected;
};

class SoundImageLengthTest : public testing::TestWithParam<ImageHeaderCase> {};

TEST_P(SoundImageLengthTest, ReadsTheContainerSize) {
  EXPECT_EQ(SoundImageLength(GetParam().header.data()), GetParam().expected);
}

// The size bytes 24 01 00 00 read little-endian are 0x124, or 292, so the image is 300 bytes; RIFX
// and FORM store the size big-endian. A size of 11 cannot hold the form type (4) and one chunk
// header (8). At the upper end, 0xFFFFFFF8 + 8 would wrap to 0 in 32 bits and must still be
// refused, while 0x0FFFFFF8 + 8 = 0x10000000 is exactly the largest length accepted.
INSTANTIATE_TEST_SUITE_P(
    Headers, SoundImageLengthTest,
    testing::Values(
        ImageHeaderCase{"RiffLittleEndian",
                        {'R', 'I', 'F', 'F', 0x24, 0x01, 0, 0, 'W', 'A', 'V', 'E'},
                        0x124 + 8},
        ImageHeaderCase{
            "RifxBigEndian", {'R', 'I', 'F', 'X', 0, 0, 0x01, 0x24, 'W', 'A', 'V', 'E'}, 0x124 + 8},
        ImageHeaderCase{
            "FormAiff", {'F', 'O', 'R', 'M', 0, 0, 0x10, 0x00, 'A', 'I', 'F', 'F'}, 0x1000 + 8},
        ImageHeaderCase{
            "FormAifc", {'F', 'O', 'R', 'M', 0, 0, 0x10, 0x00, 'A', 'I', 'F', 'C'}, 0x1000 + 8},
        ImageHeaderCase{"RiffButNotWave",
                        {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'A', 'V', 'I', ' '},
                        std::nullopt},
        ImageHeaderCase{
            "NotAContainer", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0}, std::nullopt},
        ImageHeaderCase{"TooSmallForAChunk",
                        {'R', 'I', 'F', 'F', 11, 0, 0, 0, 'W', 'A', 'V', 'E'},
                        std::nullopt},
        ImageHeaderCase{"BeyondTheBound",
                        {'R', 'I', 'F', 'F', 0xF8, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'},
                        std::nullopt},
        ImageHeaderCase{"JustWithinTheBound",
                        {'R', 'I', 'F', 'F', 0xF8, 0xFF, 0xFF, 0x0F, 'W', 'A', 'V', 'E'},
                        kMaxSoundImageBytes}),
    [](const testing::TestParamInfo<ImageHeaderCase>& row) { return row.param.name; });

TEST(SoundImageLengthTest, NullHasNoLength) {
  EXPECT_EQ(SoundImageLength(nullptr), std::nullopt);
}

struct FormatCase {
  const char* name;
  int format;
  int rate;
  int channels;
  double tolerance;  // of a decoded sample against the exact sine
};

class SoundSourceFormatTest : public testing::TestWithParam<FormatCase> {
 protected:
  test::TempFolder folder_;
};

// Every container and sample format decodes to the same tone, from a file and from memory.
TEST_P(SoundSourceFormatTest, DecodesTheToneFromFileAndMemory) {
  const FormatCase& c = GetParam();
  // Stereo carries a different frequency on each channel, so swapped or mixed channels fail the
  // comparison.
  const ToneShape tone{c.format, c.rate,
                       c.channels == 1 ? std::vector{440.0} : std::vector{440.0, 660.0}, 0.1, 0.5};
  // The name has no extension, so the format has to be recognised from the content.
  const auto path = folder_ / "tone";
  ASSERT_EQ(test::WriteTone(path, tone), "");
  const std::vector<std::uint8_t> image = test::ReadBytes(path);

  auto fromFile = SoundSource::OpenFile(path.string());
  // Only a pointer is passed, so the image's length has to come from its own header.
  auto fromMemory = SoundSource::OpenImage(image.data());
  ASSERT_TRUE(fromFile);
  ASSERT_TRUE(fromMemory);
  for (SoundSource* source : {fromFile.get(), fromMemory.get()}) {
    EXPECT_EQ(source->Channels(), c.channels);
    EXPECT_EQ(source->SampleRate(), c.rate);
    // lround takes halves away from zero: at 11025 Hz, 0.1 s is 1102.5 frames and counts as 1103.
    const auto frames = static_cast<std::size_t>(std::lround(0.1 * c.rate));
    EXPECT_EQ(source->Frames(), static_cast<std::int64_t>(frames));
    // Room for more than there is: the read must stop at the end.
    std::vector<float> decoded((frames + 10) * static_cast<std::size_t>(c.channels));
    // Read takes and returns frames, not samples, so the buffer holds that count times the
    // channels.
    ASSERT_EQ(source->Read(decoded.data(), frames + 10), frames);
    for (std::size_t f = 0; f < frames; ++f)
      for (int ch = 0; ch < c.channels; ++ch) {
        const double expected =
            0.5 * std::sin(2 * std::numbers::pi * tone.frequencies[static_cast<std::size_t>(ch)] *
                           static_cast<double>(f) / c.rate);
        // ASSERT ends the test at the first wrong sample instead of reporting thousands.
        ASSERT_NEAR(
            decoded[f * static_cast<std::size_t>(c.channels) + static_cast<std::size_t>(ch)],
            expected, c.tolerance)
            << "frame " << f << " channel " << ch;
      }
    // Filled with 1 because the tone starts at 0: a read after Rewind that claimed a frame without
    // writing it would fail the last check. The read before Rewind shows that the end is lasting
    // and reported as 0 frames.
    std::vector<float> frame(static_cast<std::size_t>(c.channels), 1.0f);
    EXPECT_EQ(source->Read(frame.data(), 1), 0u);
    ASSERT_TRUE(source->Rewind());
    EXPECT_EQ(source->Read(frame.data(), 1), 1u);
    EXPECT_NEAR(frame[0], 0.0, c.tolerance);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SoundSourceFormatTest,
    testing::Values(
        FormatCase{"Wav16Mono22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 1e-4},
        FormatCase{"Wav16Stereo48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 1e-4},
        FormatCase{"WavU8Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 1e-2},
        FormatCase{"Wav24Stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 1e-6},
        FormatCase{"Wav32Mono", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 96000, 1, 1e-6},
        FormatCase{"WavFloatStereo22050", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, 1e-6},
        FormatCase{"WavDoubleMono", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 48000, 1, 1e-6},
        FormatCase{"Aiff16Mono48000", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000, 1, 1e-4},
        FormatCase{"Aiff24Stereo22050", SF_FORMAT_AIFF | SF_FORMAT_PCM_24, 22050, 2, 1e-6},
        FormatCase{"AifcFloatStereo", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 48000, 2, 1e-6}),
    [](const testing::TestParamInfo<FormatCase>& row) { return row.param.name; });

TEST(SoundSourceTest, MemoryImageIsCopiedSoTheCallerMayReuseItsBuffer) {
  test::TempFolder folder;
  ASSERT_EQ(test::WriteTone(folder / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.05, 0.5}),
            "");
  std::vector<std::uint8_t> image = test::ReadBytes(folder / "t.wav");
  auto source = SoundSource::OpenImage(image.data());
  ASSERT_TRUE(source);
  // Overwritten after opening but before the first read, so a source that still pointed into this
  // buffer would decode zeros or fail.
  std::fill(image.begin(), image.end(), std::uint8_t{0});
  std::vector<float> decoded(2400);
  ASSERT_EQ(source->Read(decoded.data(), decoded.size()), 2400u);
  // A tone of amplitude 0.5 measures 0.25 here, half its amplitude. The 2400 frames are 0.05 s,
  // which is 22 whole cycles of 440 Hz.
  EXPECT_NEAR(test::ToneMagnitude(decoded, 1, 0, 48000, 440, 0, decoded.size()), 0.25, 0.01);
}

TEST(SoundSourceTest, MemoryImageShorterThanItsHeaderIsRefused) {
  test::TempFolder folder;
  ASSERT_EQ(test::WriteTone(folder / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.05, 0.5}),
            "");
  std::vector<std::uint8_t> image = test::ReadBytes(folder / "t.wav");
  // The header still states the full size. The vector overload knows how many bytes it was given,
  // so it can tell that they fall short.
  image.resize(image.size() / 2);
  EXPECT_FALSE(SoundSource::OpenImage(image));
}

// Each spelling must lead to the same sound. At 22050 Hz, 50 ms is 1102.5 frames, rounded up to
// 1103, and the energy must lie at 1000 Hz.
TEST(SoundResourcesTest, BuiltInClickIsAShortBeepFoundWhateverTheCase) {
  for (const char* name : {"CLICK", "click", "Click"}) {
    const auto image = FindSoundResource(name);
    ASSERT_FALSE(image.empty()) << name;
    auto source = SoundSource::OpenImage(std::vector<std::uint8_t>(image.begin(), image.end()));
    ASSERT_TRUE(source) << name;
    EXPECT_EQ(source->SampleRate(), 22050);
    EXPECT_EQ(source->Channels(), 1);
    EXPECT_EQ(source->Frames(), 1103);  // 50 ms
    std::vector<float> decoded(1103);
    ASSERT_EQ(source->Read(decoded.data(), decoded.size()), decoded.size());
    EXPECT_GT(test::ToneMagnitude(decoded, 1, 0, 22050, 1000, 0, decoded.size()), 0.2);
  }
}

// Registrations outlast the call, so the first lookup needs a name that nothing earlier in the
// process has registered. The spellings differ on purpose: the second registration must replace
// the first entry, not add one beside it.
TEST(SoundResourcesTest, RegisteredResourceIsFoundAndReplaceable) {
  EXPECT_TRUE(FindSoundResource("ZB6_TEST_RESOURCE").empty());
  RegisterSoundResource("zb6_test_resource", {1, 2, 3});
  // Taken before the replacement and compared after it, so the last check covers bytes whose entry
  // has since been replaced.
  const auto first = FindSoundResource("ZB6_TEST_RESOURCE");
  RegisterSoundResource("ZB6_Test_Resource", {4, 5});
  const auto second = FindSoundResource("zb6_test_resource");
  EXPECT_EQ(std::vector<std::uint8_t>(second.begin(), second.end()),
            (std::vector<std::uint8_t>{4, 5}));
  // The replaced bytes stay readable for whoever still holds them.
  EXPECT_EQ(std::vector<std::uint8_t>(first.begin(), first.end()),
            (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace zb6
