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

// A zone's level and the kit's velocity sensitivity: ordinary undo steps (a level refused for a
// zone without a sample), a level moved with its sample, and both remembered with the kit file,
// which stays as it was.
TEST_F(KitEditingTest, ZoneLevelsAndVelocitySensitivityAreUndoStepsRememberedBesideTheKitFile) {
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

  // The sensitivity: one undo step per change, kept to 0..100 %, a change to save.
  EXPECT_EQ(kit_.VelocitySensitivity, kDefaultVelocitySensitivity);
  editing_.Rules().SetVelocitySensitivity(-5);
  EXPECT_EQ(kit_.VelocitySensitivity, 0);
  const int sensitivitySteps = Steps();
  editing_.Rules().SetVelocitySensitivity(140);
  EXPECT_EQ(kit_.VelocitySensitivity, 100);
  editing_.Rules().SetVelocitySensitivity(40);
  editing_.Rules().SetVelocitySensitivity(40);
  EXPECT_EQ(Steps(), sensitivitySteps + 2);
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(kit_.VelocitySensitivity, 100);
  editing_.Document().UndoStack().redo();
  EXPECT_EQ(kit_.VelocitySensitivity, 40);
  EXPECT_TRUE(editing_.Files().WorkChanged());
  EXPECT_FALSE(editing_.Files().KitChanged()) << "the kit file does not hold it";

  // The level moves with its sample; an emptied zone has none.
  ASSERT_TRUE(editing_.Rules().MoveOrCopy(1, 1, 1, 2, true).Done == false);  // zone 2 not played
  editing_.Rules().SetZoneCount(1, 2);
  ASSERT_TRUE(editing_.Rules().MoveOrCopy(1, 1, 1, 2, true).Done);
  EXPECT_EQ(Zone(1, 2).LevelDb, 6.0);
  ASSERT_TRUE(editing_.Rules().EmptyZone(1, 2).Done);
  EXPECT_EQ(Zone(1, 2).LevelDb, 0.0);
  editing_.Rules().SetZoneCount(1, 1);

  // Saved and opened again: the level and the sensitivity are back, the kit file the same bytes
  // as without them. A new kit starts at the default.
  ASSERT_TRUE(editing_.Files().Save(Path("kit.txt")).Done);
  EXPECT_EQ(bytes(Path("kit.txt")), plain);
  editing_.Rules().Reset();
  EXPECT_EQ(kit_.VelocitySensitivity, kDefaultVelocitySensitivity);
  ASSERT_TRUE(editing_.Files().Open(Path("kit.txt")).Done);
  EXPECT_EQ(Zone(1, 1).LevelDb, 6.0);
  EXPECT_EQ(kit_.VelocitySensitivity, 40);
  EXPECT_FALSE(editing_.Files().WorkChanged());
  // Without the memory (another machine) it opens at the samples' own levels and the default.
  editing_.Files().SetSampleMemoryFolder("");
  ASSERT_TRUE(editing_.Files().Open(Path("kit.txt")).Done);
  EXPECT_EQ(Zone(1, 1).LevelDb, 0.0);
  EXPECT_EQ(kit_.VelocitySensitivity, kDefaultVelocitySensitivity);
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

// What killed saves left in a folder (a temporary nobody holds, a copy of a save with samples
// that never took its name) goes with the next open or save of a kit there, the Restore of a kit
// there and Locate's next search there.
TEST_F(KitEditingTest, LeftoversOfKilledSavesGoWithTheNextOpenSaveRestoreOrLocateThere) {
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  ASSERT_TRUE(editing_.Files().Save(Path("kit")).Done);
  const std::vector<std::pair<const char*, std::function<bool()>>> actions = {
      {"open", [&] { return editing_.Files().Open(Path("kit.txt")).Done; }},
      {"save", [&] { return editing_.Files().Save(Path("kit")).Done; }},
      {"locate", [&] {
         editing_.Files().Locate(root_);
         return true;
       }},
      // The start that restores a crashed editor's kit.
      {"restore", [&] {
         editing_.Files().Restore({kit_, {}, Path("kit.txt"), {}, std::nullopt});
         return true;
       }}};
  for (const auto& [name, action] : actions) {
    SCOPED_TRACE(name);
    for (const char* left : {".kit.txt.zb6edit-AbCd3f12", ".zb6edit-new.bd01.wav"})
      std::ofstream(Path(left)) << "left by a killed save";
    ASSERT_TRUE(action());
    EXPECT_FALSE(std::filesystem::exists(Path(".kit.txt.zb6edit-AbCd3f12")));
    EXPECT_FALSE(std::filesystem::exists(Path(".zb6edit-new.bd01.wav")));
  }
}

// Locate sweeps every folder it looks into, not only the one picked.
TEST_F(KitEditingTest, LocateSweepsTheSubfoldersItWalks) {
  editing_.Document().EditPad(2, "test set-up",
                              [](TPadState& state) { state.Zone(1).FileName = "crash.wav"; });
  std::filesystem::create_directories(Path("gig/deep"));
  std::filesystem::rename(Path("crash.wav"), Path("gig/deep/crash.wav"));
  const std::vector<std::string> left = {"gig/.kit.txt.zb6edit-AbCd3f12",
                                         "gig/deep/.zb6edit-new.crash.wav"};
  for (const std::string& file : left) std::ofstream(Path(file)) << "left by a killed save";
  ASSERT_TRUE(editing_.Files().Locate(root_).Done);
  EXPECT_EQ(Zone(2, 1).Path, Path("gig/deep/crash.wav"));
  for (const std::string& file : left)
    EXPECT_FALSE(std::filesystem::exists(Path(file))) << file;
  EXPECT_TRUE(std::filesystem::exists(Path("gig/deep/crash.wav")));
}

}  // namespace
}  // namespace zb6::test
