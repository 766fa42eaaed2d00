// Inputs the sound call must refuse: it returns false, plays nothing and never throws. None of
// these reach the audio system, so no sound server is needed.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "ToneFiles.h"
#include "player/PlaySound.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {
namespace {

// Tells ReturnsFalse how to turn a row's string into the sound pointer. The table is built before
// the temporary folder exists, so a row can hold just a file name, and the full path is made when
// the test runs.
enum class Argument { FileInFolder, Text, MemoryImage };

struct BadInputCase {
  const char* name;
  Argument kind;
  std::string argument;  // a file name in the folder, the text itself, or a memory image's key
  std::uint32_t flags;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadInputCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const BadInputCase& c, std::ostream* out) {
  *out << c.name;
}

// The files and images are made once for the whole suite and the test body just reads them, so the
// cases can run in any order.
class BadInputTest : public testing::TestWithParam<BadInputCase> {
 protected:
  // The sound files come first because the damaged ones are cut from their bytes. A failed ASSERT
  // leaves this function at once with images_ still null, which the delete in the tear-down
  // accepts.
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder;
    const test::ToneShape tone{SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.2, 0.5};
    ASSERT_EQ(test::WriteTone(Path("good.wav"), tone), "");
    ASSERT_EQ(test::WriteTone(Path("good.aiff"),
                              {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000, {440.0}, 0.2, 0.5}),
              "");
    ASSERT_EQ(test::WriteTone(Path("noframes.wav"),
                              {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.0, 0.5}),
              "");
    // A folder whose name looks like a sound file: the path exists but cannot be read as one.
    std::filesystem::create_directory(Path("folder.wav"));
    const auto good = test::ReadBytes(Path("good.wav"));
    const auto goodAiff = test::ReadBytes(Path("good.aiff"));
    Write("empty.wav", {});
    Write("text.wav", Bytes("this is a text file, not a sound at all\n"));
    // The header stays whole but promises more than is left: 0.2 s at 48000 Hz is 9600 frames, or
    // 19200 bytes of 16-bit samples, and about half of them are gone.
    Write("truncated.wav", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
    Write("truncated.aiff",
          {goodAiff.begin(), goodAiff.begin() + static_cast<long>(goodAiff.size() / 2)});
    // 20 bytes hold the 12-byte RIFF header and the first chunk's 8-byte name and size, so the
    // file ends before that chunk's contents.
    Write("headercut.wav", {good.begin(), good.begin() + 20});
    Write("garbage.wav", Garbage());
    // The keys are what the MemoryImage rows name. The last image is 16 bytes long, but its
    // little-endian size field reads 0xFFFFFFF0, or 4294967280. A memory sound is passed as a bare
    // pointer, so the call is given no length to check that claim against.
    images_ = new std::map<std::string, std::vector<std::uint8_t>>{
        {"text", Bytes("this is a text, not a wave image")},
        {"garbage", Garbage()},
        {"claimsFourGigabytes",
         {'R', 'I', 'F', 'F', 0xF0, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E', 0, 0, 0, 0}},
    };
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete images_;
  }

  static std::filesystem::path Path(const std::string& name) { return *folder_ / name; }
  static std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // when this returns.
  static void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // A sound container header that claims exactly the bytes that follow, which are noise.
  static std::vector<std::uint8_t> Garbage() {
    // The size field is 0x01F4 = 500 and counts what follows it: the 4 letters WAVE and the 496
    // noise bytes of the loop. Change one and the other must follow. The cast wraps the noise at
    // 256, so i = 7 gives 270 and is stored as 14.
    std::vector<std::uint8_t> bytes{'R', 'I', 'F', 'F', 0xF4, 0x01, 0, 0, 'W', 'A', 'V', 'E'};
    for (int i = 0; i < 500 - 4; ++i) bytes.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    return bytes;
  }

  static test::TempFolder* folder_;
  static std::map<std::string, std::vector<std::uint8_t>>* images_;
};

// Static because GoogleTest makes a new fixture object for each test, while these must last from
// the suite's set-up to its tear-down.
test::TempFolder* BadInputTest::folder_ = nullptr;
std::map<std::string, std::vector<std::uint8_t>>* BadInputTest::images_ = nullptr;

TEST_P(BadInputTest, ReturnsFalse) {
  const BadInputCase& c = GetParam();
  // Declared outside the switch because sound may point into it, and it must outlive both calls
  // below.
  std::string text;
  const char* sound = nullptr;
  switch (c.kind) {
    case Argument::FileInFolder:
      text = Path(c.argument).string();
      sound = text.c_str();
      break;
    case Argument::Text: sound = c.argument.c_str(); break;
    case Argument::MemoryImage:
      // at() throws on a misspelt key. operator[] would add an empty image, whose data may be
      // null, and a null sound is a request to stop that succeeds.
      sound = reinterpret_cast<const char*>(images_->at(c.argument).data());
      break;
  }
  EXPECT_FALSE(PlaySound(sound, nullptr, c.flags));
  EXPECT_FALSE(PlaySound(sound, nullptr, c.flags | SND_ASYNC)) << "asynchronously";
}

constexpr std::uint32_t kFile = SND_FILENAME;

// The last argument names the tests after their rows, as in
// Inputs/BadInputTest.ReturnsFalse/MemoryText, so row names must be unique and free of spaces.
// FileAndResourceTogether uses the intact good.wav, which leaves the pair of source flags as the
// reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadInputTest,
    testing::Values(
        BadInputCase{"EmptyName", Argument::Text, "", kFile},
        BadInputCase{"MissingFile", Argument::FileInFolder, "missing.wav", kFile},
        BadInputCase{"Folder", Argument::FileInFolder, "folder.wav", kFile},
        BadInputCase{"EmptyFile", Argument::FileInFolder, "empty.wav", kFile},
        BadInputCase{"TextFile", Argument::FileInFolder, "text.wav", kFile},
        BadInputCase{"TruncatedWav", Argument::FileInFolder, "truncated.wav", kFile},
        BadInputCase{"TruncatedAiff", Argument::FileInFolder, "truncated.aiff", kFile},
        BadInputCase{"HeaderCutShort", Argument::FileInFolder, "headercut.wav", kFile},
        BadInputCase{"GarbageAfterHeader", Argument::FileInFolder, "garbage.wav", kFile},
        BadInputCase{"NoFrames", Argument::FileInFolder, "noframes.wav", kFile},
        BadInputCase{"NameWithoutSourceFlagMissing", Argument::FileInFolder, "missing.wav", 0},
        BadInputCase{"FileAndResourceTogether", Argument::FileInFolder, "good.wav",
                     kFile | SND_RESOURCE},
        BadInputCase{"MemoryText", Argument::MemoryImage, "text", SND_MEMORY},
        BadInputCase{"MemoryGarbage", Argument::MemoryImage, "garbage", SND_MEMORY},
        BadInputCase{"MemoryClaimsFourGigabytes", Argument::MemoryImage, "claimsFourGigabytes",
                     SND_MEMORY},
        BadInputCase{"UnknownResource", Argument::Text, "NO_SUCH_SOUND", SND_RESOURCE},
        BadInputCase{"EmptyResourceName", Argument::Text, "", SND_RESOURCE}),
    [](const testing::TestParamInfo<BadInputCase>& row) { return row.param.name; });

// A loop that is not asynchronous would never return: refused, for a sound that plays otherwise.
TEST(SoundCallTest, LoopWithoutAsyncIsRefused) {
  test::TempFolder folder;
  ASSERT_EQ(test::WriteTone(folder / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.2, 0.5}),
            "");
  // The temporary path lives until the whole statement ends, so its c_str() is valid throughout
  // the call.
  EXPECT_FALSE(PlaySound((folder / "t.wav").c_str(), nullptr, SND_FILENAME | SND_LOOP));
  EXPECT_FALSE(PlaySound("CLICK", nullptr, SND_RESOURCE | SND_LOOP));
}

// A sample below the lowest rate is refused as the sample check refuses it, with the same words.
TEST(SoundCallTest, RateBelowTheLowestIsRefusedWithTheRate) {
  test::TempFolder folder;
  // 999 is one below the lowest accepted rate and pins the limit from beneath.
  for (const int rate : {16, 500, 999}) {
    // Appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    const auto path = folder / std::to_string(rate).insert(0, 1, 't').append(".wav");
    // A 5 Hz tone fits even the 16 Hz file, which can carry up to 8 Hz, and 0.2 s there still
    // makes about 3 frames, so the file is not refused for being empty.
    ASSERT_EQ(test::WriteTone(path, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, rate, {5.0}, 0.2, 0.5}), "");
    EXPECT_FALSE(PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC)) << rate << " Hz";
    // The rate is part of the expected text, so a reason left over from the previous pass would
    // not match.
    EXPECT_EQ(PlaySoundFailure(), "sampled at " + std::to_string(rate) +
                                      " Hz; the editor takes samples of 1000 to 1536000 Hz");
  }
}

// Null is not bad input: the call succeeds even though the flags name a file or a memory image as
// the source.
TEST(SoundCallTest, NullSoundOnlyStops) {
  EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_FILENAME));
  EXPECT_TRUE(PlaySound(nullptr, nullptr, SND_MEMORY | SND_ASYNC));
}

}  // namespace
}  // namespace zb6
