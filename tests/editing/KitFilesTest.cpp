// The kit files: saved and opened again, refused with the kit as it was, checked before a save,
// what is remembered beside a kit file, a file changed elsewhere noticed, samples located.

#include "editing/KitFiles.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <sndfile.hh>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EditingFixture.h"
#include "common/FloatWave.h"
#include "common/TinyWave.h"
#include "editing/EditorState.h"
#include "kit/KitFileSave.h"

namespace zb6::test {
namespace {

// --- Files: save, open, check ----------------------------------------------------------------

TEST_F(KitEditingTest, ASavedKitOpensAgainAsItWasWithItsTexts) {
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  editing_.Rules().SetPadName(1, "kick");
  editing_.Rules().SetCopyrightText("me");
  const TEditResult saved = editing_.Files().Save(Path("kit"));
  ASSERT_TRUE(saved.Done) << saved.Text;
  EXPECT_EQ(saved.Text, "Saved " + Path("kit.txt") + ".");
  EXPECT_FALSE(editing_.Files().WorkChanged());

  editing_.Rules().Reset();
  editing_.Selection().SelectPad(7);
  const TOpenResult opened = editing_.Files().Open(Path("kit.txt"));
  ASSERT_TRUE(opened.Done) << opened.Text;
  EXPECT_EQ(opened.Text, "Opened " + Path("kit.txt") + ".");
  EXPECT_EQ(kit_.Pads[1].Name, "kick");
  EXPECT_EQ(Zone(1, 1).Path, Path("bd01.wav"));
  EXPECT_EQ(editing_.Document().Texts(), (TKitTexts{"C:\\samples", "me"}));
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1);
  EXPECT_FALSE(editing_.Files().WorkChanged());
}

TEST_F(KitEditingTest, WhatCannotBeOpenedOrSavedIsRefusedWithTheKitAsItWas) {
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  WriteBytes(Path("bad.txt"), "not a kit\n");
  const TKit before = kit_;
  const TOpenResult opened = editing_.Files().Open(Path("bad.txt"));
  EXPECT_FALSE(opened.Done);
  EXPECT_NE(opened.Text.find("bad.txt"), std::string::npos) << opened.Text;
  const TEditResult saved = editing_.Files().Save(Path("no such folder/kit"));
  EXPECT_FALSE(saved.Done);
  EXPECT_FALSE(saved.Text.empty());
  EXPECT_EQ(kit_, before);
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(editing_.Files().WorkChanged());
}

TEST_F(KitEditingTest, TheCheckBeforeASaveRefusesOrWarnsOrLetsThrough) {
  EXPECT_EQ(editing_.Files().CheckBeforeSave().Refusal, "");
  EXPECT_TRUE(editing_.Files().CheckBeforeSave().Warnings.empty());

  // Zone 1 of 2 filled: the pad is left out, which only warns.
  editing_.Rules().SetZoneCount(1, 2);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  const TSaveCheck warned = editing_.Files().CheckBeforeSave();
  EXPECT_EQ(warned.Refusal, "");
  EXPECT_EQ(warned.Warnings.size(), 1u);
  EXPECT_EQ(editing_.Files().CheckLines(), warned.Warnings);

  editing_.Rules().SetSampleDirectoryText("C:\\a,b");
  const TSaveCheck refused = editing_.Files().CheckBeforeSave();
  EXPECT_NE(refused.Refusal.find("comma"), std::string::npos) << refused.Refusal;
}

// The 16-bit samples of a wave, as integers.
std::vector<int> Samples16(const std::string& path) {
  SndfileHandle file(path);
  std::vector<short> samples(static_cast<std::size_t>(file.frames() * file.channels()));
  file.read(samples.data(), static_cast<sf_count_t>(samples.size()));
  EXPECT_EQ(file.format() & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16) << path;
  return {samples.begin(), samples.end()};
}

// A zone's level: an ordinary undo step, refused for a zone without a sample, played, moved with
// its sample, and remembered with the kit file, which stays as it was.
TEST_F(KitEditingTest, AZoneLevelIsAnUndoStepPlayedAndRememberedBesideTheKitFile) {
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<std::int16_t> recorded{1000, -2000, 4000, -8000, 20000, 0};
  WriteWave16(Path("kick.wav"), recorded);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("kick.wav")).Done);
  ASSERT_TRUE(editing_.Files().Save(Path("kit.txt")).Done);
  const std::string plain = bytes(Path("kit.txt"));
  editing_.Files().SetSampleMemoryFolder(Path("memory"));
  const int steps = Steps();

  EXPECT_EQ(editing_.Rules().SetZoneLevel(2, 1, 3).Text,
            "Cannot set a level: pad 2, zone 1 holds no sample.");
  // Stepping the level is one undo step, kept to 0.1 dB and the range.
  EXPECT_TRUE(editing_.Rules().SetZoneLevel(1, 1, 3).Done);
  EXPECT_TRUE(editing_.Rules().SetZoneLevel(1, 1, 6.0206).Done);
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Zone(1, 1).LevelDb, 6.0);
  EXPECT_TRUE(editing_.Files().WorkChanged());
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(Zone(1, 1).LevelDb, 0.0);
  EXPECT_FALSE(editing_.Files().WorkChanged());
  editing_.Document().UndoStack().redo();
  EXPECT_EQ(Zone(1, 1).LevelDb, 6.0);
  editing_.Document().EndMerging();
  editing_.Rules().SetZoneLevel(1, 1, 99);
  EXPECT_EQ(Zone(1, 1).LevelDb, kMaxZoneLevelDb);
  editing_.Document().UndoStack().undo();

  // It plays a copy at +6 dB: twice the samples (10^(6/20) = 1.995), the loudest clipped.
  ASSERT_TRUE(editing_.Sound().PlayZone(1, 1));
  ASSERT_NE(plays_.back(), Path("kick.wav"));
  const std::vector<int> played = Samples16(plays_.back());
  ASSERT_EQ(played.size(), recorded.size());
  for (std::size_t i = 0; i + 2 < recorded.size(); ++i)
    EXPECT_NEAR(played[i], recorded[i] * 1.9953, 1.0) << i;
  EXPECT_EQ(played[4], 32767);

  // The level moves with its sample; an emptied zone has none.
  ASSERT_TRUE(editing_.Rules().MoveOrCopy(1, 1, 1, 2, true).Done == false);  // zone 2 not played
  editing_.Rules().SetZoneCount(1, 2);
  ASSERT_TRUE(editing_.Rules().MoveOrCopy(1, 1, 1, 2, true).Done);
  EXPECT_EQ(Zone(1, 2).LevelDb, 6.0);
  ASSERT_TRUE(editing_.Rules().EmptyZone(1, 2).Done);
  EXPECT_EQ(Zone(1, 2).LevelDb, 0.0);
  editing_.Rules().SetZoneCount(1, 1);

  // Saved and opened again: the level is back, the kit file the same bytes as without it.
  ASSERT_TRUE(editing_.Files().Save(Path("kit.txt")).Done);
  EXPECT_EQ(bytes(Path("kit.txt")), plain);
  editing_.Rules().Reset();
  ASSERT_TRUE(editing_.Files().Open(Path("kit.txt")).Done);
  EXPECT_EQ(Zone(1, 1).LevelDb, 6.0);
  EXPECT_FALSE(editing_.Files().WorkChanged());
  // Without the memory (another machine) it opens at the samples' own levels.
  editing_.Files().SetSampleMemoryFolder("");
  ASSERT_TRUE(editing_.Files().Open(Path("kit.txt")).Done);
  EXPECT_EQ(Zone(1, 1).LevelDb, 0.0);
}

TEST_F(KitEditingTest, AFileWrittenElsewhereSinceItWasOpenedOrSavedHereIsNoticed) {
  ASSERT_TRUE(editing_.Files().Save(Path("kit")).Done);
  EXPECT_FALSE(editing_.Files().ChangedOnDisk(Path("kit")));
  EXPECT_FALSE(editing_.Files().ChangedOnDisk(Path("other.txt"))) << "never seen here";

  TKit otherKit;
  TEditing other(otherKit);
  ASSERT_TRUE(other.Files().Open(Path("kit.txt")).Done);
  other.Rules().SetPadName(1, "theirs");
  ASSERT_TRUE(other.Files().Save(Path("kit.txt")).Done);
  EXPECT_TRUE(editing_.Files().ChangedOnDisk(Path("kit.txt")));
  EXPECT_TRUE(editing_.Files().KitFileChangedOnDisk());
  EXPECT_FALSE(other.Files().KitFileChangedOnDisk());

  // Opened again, it is what this editing saw last.
  ASSERT_TRUE(editing_.Files().Open(Path("kit.txt")).Done);
  EXPECT_FALSE(editing_.Files().KitFileChangedOnDisk());
  std::filesystem::remove(Path("kit.txt"));
  EXPECT_TRUE(editing_.Files().KitFileChangedOnDisk());
}

TEST_F(KitEditingTest, LocatingFindsMissingSamplesInAFolderAsOneStep) {
  editing_.Document().EditPad(2, "test set-up",
                              [](TPadState& state) { state.Zone(1).FileName = "crash.wav"; });
  const int steps = Steps();
  const TEditResult found = editing_.Files().Locate(root_);
  EXPECT_TRUE(found.Done);
  EXPECT_EQ(found.Text, "Found 1 of 1 missing samples in " + root_ + ".");
  EXPECT_EQ(Zone(2, 1).Path, Path("crash.wav"));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_FALSE(editing_.Files().Locate(root_).Done);
}

}  // namespace
}  // namespace zb6::test
