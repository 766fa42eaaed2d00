/*
 * Checks how a wave player turns its properties into a single sound call, and how those properties
 * are stored and read back. One table of cases drives two tests: the first calls the argument
 * builder directly, the second sets the same values on a player and records what reaches a
 * substitute sound call. SetPlaySoundCall swaps a hook that lives outside the player and returns
 * the previous one, so a test that installs a recorder must put the earlier hook back before
 * moving on. The remaining tests cover a new player's state, a throwing call, the default call and
 * the stored text.
 */
#include "wave_player/WavePlay.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/toolkit/DesignStream.h"

namespace zb6 {
namespace {

// Stops the build if the enumeration grows beyond one byte.
static_assert(sizeof(TWhereWave) == 1);

// A wave image's address; only its identity matters here.
const unsigned char kImage[16] = {'R', 'I', 'F', 'F'};

// One table row: the first five values after the name are the player's settings, the last two what
// must come out of them.
struct ArgumentCase {
  const char* name;
  TWhereWave where;
  std::string waveName;
  const void* waveData;
  bool loop;
  bool async;
  std::uint32_t flags;
  bool soundIsData;  // else the sound is WaveName's text
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure
// instead of its raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
  *out << c.name;
}

class PlaySoundArgumentsTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(PlaySoundArgumentsTest, ChoosesSoundModuleAndFlags) {
  const ArgumentCase& c = GetParam();
  const TPlaySoundArguments arguments =
      PlaySoundArguments(c.waveName, c.waveData, c.where, c.loop, c.async);
  EXPECT_EQ(arguments.Flags, c.flags) << std::hex << arguments.Flags;
  EXPECT_EQ(arguments.Module, nullptr);
  if (c.soundIsData) {
    EXPECT_EQ(static_cast<const void*>(arguments.Sound), c.waveData);
  } else {
    // Fatal, unlike the checks around it, so the text comparison below never runs on a null
    // pointer.
    ASSERT_NE(arguments.Sound, nullptr) << "a name is never passed as a null pointer";
    EXPECT_STREQ(arguments.Sound, c.waveName.c_str());
  }
}

// Play hands exactly these arguments to the sound call and gives back its result.
TEST_P(PlaySoundArgumentsTest, PlayPassesThemToTheSoundCall) {
  const ArgumentCase& c = GetParam();
  TPlayerWave player(nullptr);
  player.SetWhereWave(c.where);
  player.SetWaveName(c.waveName);
  player.SetWaveData(c.waveData);
  player.SetLoop(c.loop);
  player.SetAsync(c.async);

  // Both outcomes are tried, so a Play that returned a constant would fail one pass.
  for (const bool result : {true, false}) {
    int calls = 0;
    const void* sound = nullptr;
    std::optional<std::string> text;
    // Starts non-null, so the null check below passes only if the call really received null.
    void* module = &calls;
    std::uint32_t flags = 0xFFFFFFFF;
    const TPlaySoundCall previous = SetPlaySoundCall([&](const char* s, void* m, std::uint32_t f) {
      ++calls;
      sound = s;
      // The text is copied during the call, so the later check doesn't depend on how long the
      // pointer stays valid. An unset optional also keeps a null pointer distinct from an empty
      // name.
      if (!c.soundIsData && s != nullptr) text = s;
      module = m;
      flags = f;
      return result;
    });
    EXPECT_EQ(player.Play(), result);
    // The recorder holds references to this pass's locals, so it must be removed before they go
    // out of scope.
    SetPlaySoundCall(previous);

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(flags, c.flags) << std::hex << flags;
    EXPECT_EQ(module, nullptr);
    if (c.soundIsData)
      EXPECT_EQ(sound, c.waveData);
    else
      EXPECT_EQ(text, c.waveName);
  }
}

// In these rows loop adds 8 and async adds 1 to the base for the source: a file with both gives
// 0x00020000 + 8 + 1 = 0x00020009, a resource 0x0004000D. The row names become test name suffixes,
// so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaySoundArgumentsTest,
    testing::Values(
        ArgumentCase{"File", wwInFile, "C:\\kits\\kick.wav", nullptr, false, false, 0x00020000,
                     false},
        ArgumentCase{"FileAsync", wwInFile, "C:\\kits\\kick.wav", nullptr, false, true, 0x00020001,
                     false},
        ArgumentCase{"FileLoopAsync", wwInFile, "C:\\kits\\kick.wav", nullptr, true, true,
                     0x00020009, false},
        ArgumentCase{"FileLoopWithoutAsyncPassedUnchanged", wwInFile, "a.wav", nullptr, true, false,
                     0x00020008, false},
        ArgumentCase{"FileEmptyNameIsEmptyText", wwInFile, "", nullptr, false, false, 0x00020000,
                     false},
        ArgumentCase{"FileNameEndingInBackslash", wwInFile, "C:\\samples\\", nullptr, false, false,
                     0x00020000, false},
        ArgumentCase{"FileIgnoresWaveData", wwInFile, "b.wav", kImage, false, false, 0x00020000,
                     false},
        ArgumentCase{"Resource", wwInResource, "CLICK", nullptr, false, false, 0x00040004, false},
        ArgumentCase{"ResourceLoopAsync", wwInResource, "CLICK", nullptr, true, true, 0x0004000D,
                     false},
        ArgumentCase{"ResourceEmptyNameIsEmptyText", wwInResource, "", nullptr, false, true,
                     0x00040005, false},
        ArgumentCase{"RamAsyncWhateverTheName", wwInRAM, "C:\\kits\\kick.wav", kImage, false, true,
                     0x00000005, true},
        ArgumentCase{"Ram", wwInRAM, "", kImage, false, false, 0x00000004, true},
        ArgumentCase{"RamLoopAsync", wwInRAM, "x", kImage, true, true, 0x0000000D, true},
        ArgumentCase{"RamWithoutDataPassesNull", wwInRAM, "named", nullptr, false, false,
                     0x00000004, true}),
    [](const testing::TestParamInfo<ArgumentCase>& row) { return row.param.name; });

TEST(PlayerWaveTest, StartsZeroedAndPlaysAnEmptyFileNameSynchronously) {
  TPlayerWave player(nullptr);
  EXPECT_EQ(player.WaveName(), "");
  EXPECT_EQ(player.WaveData(), nullptr);
  EXPECT_EQ(player.WhereWave(), wwInFile);
  EXPECT_FALSE(player.Loop());
  EXPECT_FALSE(player.Async());

  std::optional<std::string> text;
  std::uint32_t flags = 0;
  const TPlaySoundCall previous = SetPlaySoundCall([&](const char* s, void*, std::uint32_t f) {
    // Text stays unset on null, so the check below demands a real empty string.
    if (s != nullptr) text = s;
    flags = f;
    return false;
  });
  player.Play();
  SetPlaySoundCall(previous);
  EXPECT_EQ(text, "");
  EXPECT_EQ(flags, 0x00020000u);
}

TEST(PlayerWaveTest, PlayRaisesNothingWhenTheCallFails) {
  TPlayerWave player(nullptr);
  player.SetWaveName("x.wav");
  const TPlaySoundCall previous = SetPlaySoundCall(
      [](const char*, void*, std::uint32_t) -> bool { throw std::runtime_error("no sound"); });
  // Starts true, so the final check proves that Play returned false rather than leaving the
  // variable untouched.
  bool result = true;
  EXPECT_NO_THROW(result = player.Play());
  SetPlaySoundCall(previous);
  EXPECT_FALSE(result);
}

// Without a call of its own put in place, Play reaches the platform's sound call, which refuses
// a missing file.
TEST(PlayerWaveTest, DefaultCallIsThePlatformsSoundCall) {
  // An empty function selects the default call, whatever was installed before.
  SetPlaySoundCall({});
  TPlayerWave player(nullptr);
  player.SetWaveName("/nonexistent/zb6/missing.wav");
  EXPECT_FALSE(player.Play());
  player.SetWhereWave(wwInResource);
  player.SetWaveName("NO_SUCH_RESOURCE");
  EXPECT_FALSE(player.Play());
}

// The stored design holds WaveName, Loop and Async always (they declare no default) and
// WhereWave only when it is not wwInFile; WaveData never.
TEST(PlayerWaveTest, StoredDesignRoundTrip) {
  TPlayerWave player(nullptr);
  // Set so that its absence from the text below shows it is not stored.
  player.SetWaveData(kImage);
  EXPECT_EQ(WriteDesignText(player),
            "object : TPlayerWave\n"
            "  WaveName = ''\n"
            "  Loop = False\n"
            "  Async = False\n"
            "end\n");

  // Each value set from here differs from a new player's, so a property lost in writing or reading
  // would show up.
  player.SetWaveName("C:\\kits\\snare.wav");
  player.SetWhereWave(wwInResource);
  player.SetLoop(true);
  player.SetAsync(true);
  const std::string text = WriteDesignText(player);
  TPlayerWave read(nullptr);
  ReadDesignText(text, read);
  EXPECT_EQ(read.WaveName(), "C:\\kits\\snare.wav");
  EXPECT_EQ(read.WhereWave(), wwInResource);
  EXPECT_TRUE(read.Loop());
  EXPECT_TRUE(read.Async());
  // The writer still holds kImage, so null here shows the pointer did not travel with the text.
  EXPECT_EQ(read.WaveData(), nullptr);
}

}  // namespace
}  // namespace zb6
