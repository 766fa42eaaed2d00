// The rules of editing a kit, without a window: what each edit does to the kit as one undo step,
// what it refuses and why (the kit staying as it was), the selection and its listeners, the
// status messages and the plays.

#include "editing/Editing.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUndoStack>
#include <sndfile.hh>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/FloatWave.h"
#include "common/FourZoneTable.h"
#include "common/TinyWave.h"
#include "editing/EditorState.h"
#include "kit/KitFileSave.h"

namespace zb6::test {
namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class KitEditingTest : public ::testing::Test {
 protected:
  KitEditingTest() {
    root_ = temp_.path().toStdString();
    for (const char* name : {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh_closed.wav", "crash.wav"})
      WriteTinyWave(Path(name));
    editing_.Rules().StartWithDefaultKit({"C:\\samples", "jorin vasko"});
    editing_.Sound().SetOutput({[this](const std::string& path) {
                               plays_.push_back(path);
                               return !path.empty();
                             },
                             [this] { ++stops_; },
                             {}});
    editing_.Sound().SetHitOutput([this](int pad, int velocity) {
      hits_.push_back({pad, velocity});
      return true;
    });
    editing_.StatusLine().AddListener([this](const std::string& text) { status_.push_back(text); });
    editing_.Selection().AddListener(
        [this](int pad, int zone) { selections_.push_back({pad, zone}); });
  }

  std::string Path(const std::string& name) const { return root_ + "/" + name; }
  const TSound& Zone(int pad, int zone) const { return kit_.Sounds[kit_.SoundSlot(pad, zone)]; }
  int Steps() { return editing_.Document().UndoStack().count(); }

  QTemporaryDir temp_;
  std::string root_;
  TKit kit_;
  TEditing editing_{kit_};
  std::vector<std::string> plays_;
  int stops_ = 0;
  std::vector<std::pair<int, int>> hits_;  // pad, velocity
  std::vector<std::string> status_;
  std::vector<std::pair<int, int>> selections_;
};

TEST_F(KitEditingTest, StartsWithTheDefaultKitAndNothingToUndoOrSave) {
  EXPECT_EQ(kit_.Pads[1].Name, DefaultPadTable()[1].Name);
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1);
  EXPECT_EQ(editing_.Selection().SelectedZone(), 1);
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(editing_.Files().WorkChanged());
}

// --- Transfer and drops: what enters a zone, and what is refused ------------------------------

struct TRefusedSample {
  const char* Name;
  const char* File;
  void (*Make)(const std::string& path);
  const char* Message;
};

const TRefusedSample kRefusedSamples[] = {
    {"Empty", "empty.wav", [](const std::string& p) { WriteBytes(p, ""); },
     "Cannot transfer the sample: empty.wav is empty (no frames)."},
    {"Truncated", "cut.wav",
     [](const std::string& p) {
       WriteTinyWave(p, {.Frames = 400});
       std::filesystem::resize_file(p, 300);
     },
     "Cannot transfer the sample: cut.wav is truncated."},
    {"RandomBytes", "noise.wav",
     [](const std::string& p) { WriteBytes(p, std::string(512, '\x5A') + "not a wave at all"); },
     "Cannot transfer the sample: noise.wav is not an audio file."},
    {"HeaderOnly", "header.wav", [](const std::string& p) { WriteTinyWave(p, {.Frames = 0}); },
     "Cannot transfer the sample: header.wav is empty (no frames)."},
    {"CommaInName", "bd,01.wav", [](const std::string& p) { WriteTinyWave(p); },
     "Cannot transfer the sample: pad 1, zone 1: the sample file name contains a comma."},
    {"JapaneseName", "\xE5\xA4\xAA\xE9\xBC\x93.wav", [](const std::string& p) { WriteTinyWave(p); },
     "Cannot transfer the sample: pad 1, zone 1: the sample file name contains the character "
     "U+592A, which Windows-1252 cannot represent."},
    {"NothingSelected", "", nullptr, "No sample is selected: click a file in the list first."},
};

class RefusedTransfer : public KitEditingTest,
                        public ::testing::WithParamInterface<TRefusedSample> {};

TEST_P(RefusedTransfer, SaysWhyAndLeavesTheZoneAsItWas) {
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  const std::string file = GetParam().File;
  if (GetParam().Make != nullptr) GetParam().Make(Path(file));
  const TKit before = kit_;
  const TEditResult result = editing_.Rules().Transfer(1, 1, file.empty() ? "" : Path(file));
  EXPECT_FALSE(result.Done);
  EXPECT_EQ(result.Text, GetParam().Message);
  EXPECT_EQ(kit_, before);
  EXPECT_EQ(Zone(1, 1).Path, Path("bd01.wav"));
  // A refusal is no step to undo.
  EXPECT_EQ(Steps(), 1);
}

INSTANTIATE_TEST_SUITE_P(Samples, RefusedTransfer, ::testing::ValuesIn(kRefusedSamples),
                         [](const auto& sample) { return std::string(sample.param.Name); });

TEST_F(KitEditingTest, TransferAboveTheZoneCountIsRefusedUntilTheCountIsRaised) {
  EXPECT_EQ(editing_.Rules().Transfer(1, 2, Path("sn_soft.wav")).Text, kIncreaseZonesMessage);
  EXPECT_TRUE(Zone(1, 2).FileName.empty());
  editing_.Rules().SetZoneCount(1, 2);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 2, Path("sn_soft.wav")).Done);
  EXPECT_EQ(Zone(1, 2).FileName, "sn_soft.wav");
  EXPECT_EQ(Zone(1, 2).Path, Path("sn_soft.wav"));
  EXPECT_EQ(editing_.Document().UndoStack().undoText().toStdString(),
            "transfer to pad 1, zone 2");
  // The transfer's zone is the selected one.
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(1, 2));
}

struct TRefusedDrop {
  const char* Name;
  std::vector<std::string> Files;
  int SelectedZone;
  int FirstZone;
  const char* Message;
};

const TRefusedDrop kRefusedDrops[] = {
    {"MoreThanFour",
     {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh_closed.wav", "crash.wav"},
     1,
     0,
     "A pad holds at most 4 zones: drop 4 samples or fewer."},
    {"MoreThanTheZonesLeft",
     {"bd01.wav", "sn_hard.wav"},
     1,
     4,
     "A pad holds at most 4 zones: drop 1 sample or fewer."},
    {"ZoneAboveTheCount", {"bd01.wav"}, 3, 0, "increase velocity zones first!!!"},
    {"SeveralFromAZoneAboveTheCount", {"bd01.wav", "sn_hard.wav"}, 1, 2,
     "increase velocity zones first!!!"},
    {"ABrokenOneAmongThem",
     {"bd01.wav", "broken.wav"},
     1,
     0,
     "Nothing was dropped on pad 1: broken.wav is not an audio file"},
    {"ANameTheFileCannotHold",
     {"bd,02.wav"},
     1,
     0,
     "Nothing was dropped on pad 1: pad 1, zone 1: the sample file name contains a comma"},
};

class RefusedDrop : public KitEditingTest, public ::testing::WithParamInterface<TRefusedDrop> {};

TEST_P(RefusedDrop, ChangesNothingAndSaysWhy) {
  WriteBytes(Path("broken.wav"), "RIFF and nothing");
  WriteTinyWave(Path("bd,02.wav"));
  editing_.Selection().SelectZone(GetParam().SelectedZone);
  const TKit before = kit_;
  std::vector<std::string> paths;
  for (const std::string& file : GetParam().Files) paths.push_back(Path(file));
  const TEditResult result = editing_.Rules().DropSamples(1, paths, GetParam().FirstZone);
  EXPECT_FALSE(result.Done);
  EXPECT_EQ(result.Text, GetParam().Message);
  EXPECT_EQ(kit_, before);
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(status_.empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDrop, ::testing::ValuesIn(kRefusedDrops),
                         [](const auto& drop) { return std::string(drop.param.Name); });

TEST_F(KitEditingTest, OneDroppedSampleGoesIntoTheSelectedZone) {
  editing_.Rules().SetZoneCount(1, 2);
  editing_.Selection().SelectZone(2);
  ASSERT_TRUE(editing_.Rules().DropSamples(1, {Path("sn_soft.wav")}).Done);
  EXPECT_EQ(Zone(1, 2).FileName, "sn_soft.wav");
  EXPECT_EQ(status_, (std::vector<std::string>{"Dropped sn_soft.wav on pad 1."}));
  // Nothing plays: a drop is a transfer.
  EXPECT_TRUE(plays_.empty());
}

TEST_F(KitEditingTest, SeveralDroppedSamplesFillTheZonesByNameAndRaiseTheCountInOneStep) {
  // A count typed out of range gives way too.
  editing_.Rules().SetZoneCount(6, 0);
  const int steps = Steps();
  ASSERT_TRUE(editing_.Rules()
                  .DropSamples(6, {Path("sn_soft.wav"), Path("bd01.wav"), Path("hh_closed.wav")})
                  .Done);
  EXPECT_EQ(kit_.Pads[6].Zones, 3);
  EXPECT_EQ(Zone(6, 1).FileName, "bd01.wav");
  EXPECT_EQ(Zone(6, 2).FileName, "hh_closed.wav");
  EXPECT_EQ(Zone(6, 3).FileName, "sn_soft.wav");
  EXPECT_EQ(Steps(), steps + 1);
  // The test's samples are silent alike: their names decide.
  EXPECT_EQ(status_.back(),
            "Dropped 3 samples on pad 6, in the order of their names: too close in loudness to "
            "tell.");
}

// Measured, not by name: "Hard, Hardest, Med, Soft" would put the hardest hit in zone 2. The
// status line says the order.
TEST_F(KitEditingTest, SeveralDroppedSamplesFillTheZonesLoudestFirst) {
  const auto tone = [&](const char* name, float amplitude) {
    std::vector<float> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / 44100.0));
    ASSERT_TRUE(WriteMonoFloatWave(Path(name), samples));
  };
  tone("Kick-Hard.wav", 0.25F);
  tone("Kick-Hardest.wav", 0.5F);
  tone("Kick-Med.wav", 0.125F);
  tone("Kick-Soft.wav", 0.0625F);
  ASSERT_TRUE(editing_.Rules()
                  .DropSamples(4, {Path("Kick-Soft.wav"), Path("Kick-Hard.wav"),
                                   Path("Kick-Med.wav"), Path("Kick-Hardest.wav")})
                  .Done);
  EXPECT_EQ(Zone(4, 1).FileName, "Kick-Hardest.wav");
  EXPECT_EQ(Zone(4, 2).FileName, "Kick-Hard.wav");
  EXPECT_EQ(Zone(4, 3).FileName, "Kick-Med.wav");
  EXPECT_EQ(Zone(4, 4).FileName, "Kick-Soft.wav");
  // A 1 kHz sine at -6 dBFS peak: -9.0 dB RMS, +0.7 of K-weighting at 1 kHz, -0.69 of the
  // meter: -9.0 LUFS; each half 6.0 LU less.
  EXPECT_EQ(status_.back(),
            "Dropped 4 samples on pad 4, loudest first: Kick-Hardest.wav -9.0 LUFS, "
            "Kick-Hard.wav -15.0 LUFS, Kick-Med.wav -21.1 LUFS, Kick-Soft.wav -27.1 LUFS.");
}

TEST_F(KitEditingTest, ADropFromAGivenZoneFillsThatZoneAndTheOnesAfter) {
  editing_.Rules().SetZoneCount(2, 3);
  ASSERT_TRUE(editing_.Rules().DropSamples(2, {Path("sn_hard.wav"), Path("sn_soft.wav")}, 2).Done);
  EXPECT_EQ(Zone(2, 2).FileName, "sn_hard.wav");
  EXPECT_EQ(Zone(2, 3).FileName, "sn_soft.wav");
  EXPECT_EQ(kit_.Pads[2].Zones, 3);
}

// --- Moves, copies and emptied zones between pads ------------------------------------------

struct TZoneEditCase {
  const char* Name;
  std::function<TEditResult(TKitEditing&)> Edit;
  bool Done;
  std::string Text;
  // Pads 1 and 2, zones 1 and 2, by file name afterwards.
  std::vector<std::string> After;
};

class ZoneEdit : public KitEditingTest, public ::testing::WithParamInterface<TZoneEditCase> {
 protected:
  void SetUp() override {
    editing_.Rules().SetZoneCount(1, 2);
    editing_.Rules().SetZoneCount(2, 2);
    ASSERT_TRUE(editing_.Rules().DropSamples(1, {Path("bd01.wav"), Path("sn_hard.wav")}, 1).Done);
    ASSERT_TRUE(editing_.Rules().DropSamples(2, {Path("sn_soft.wav")}, 1).Done);
    // A sample named in the kit that is not on this machine.
    editing_.Document().EditPad(3, "test set-up", [](TPadState& state) {
      state.Zone(1).FileName = "lost.wav";
    });
  }
  std::vector<std::string> Files() const {
    return {Zone(1, 1).FileName, Zone(1, 2).FileName, Zone(2, 1).FileName, Zone(2, 2).FileName};
  }
};

TEST_P(ZoneEdit, DoesOneStepOrChangesNothing) {
  const TZoneEditCase& c = GetParam();
  const int steps = Steps();
  const TKit before = kit_;
  const TEditResult result = c.Edit(editing_.Rules());
  EXPECT_EQ(result.Done, c.Done);
  EXPECT_EQ(result.Text, c.Text);
  EXPECT_EQ(Files(), c.After);
  EXPECT_EQ(Steps(), steps + (c.Done ? 1 : 0));
  // Undone, a step leaves the kit as it was; a refusal left it so.
  if (c.Done) editing_.Document().UndoStack().undo();
  EXPECT_EQ(kit_, before);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ZoneEdit,
    ::testing::Values(
        TZoneEditCase{"MoveToAnEmptyZone",
                      [](TKitEditing& e) { return e.MoveOrCopy(1, 1, 2, 2, false); }, true,
                      "Moved bd01.wav to pad 2, zone 2.",
                      {"", "sn_hard.wav", "sn_soft.wav", "bd01.wav"}},
        TZoneEditCase{"MoveOntoASampleSwaps",
                      [](TKitEditing& e) { return e.MoveOrCopy(1, 1, 2, 1, false); }, true,
                      "Swapped pad 1, zone 1 with pad 2, zone 1.",
                      {"sn_soft.wav", "sn_hard.wav", "bd01.wav", ""}},
        TZoneEditCase{"CopyReplaces", [](TKitEditing& e) { return e.MoveOrCopy(1, 2, 2, 1, true); },
                      true, "Copied sn_hard.wav to pad 2, zone 1.",
                      {"bd01.wav", "sn_hard.wav", "sn_hard.wav", ""}},
        TZoneEditCase{"Empty", [](TKitEditing& e) { return e.EmptyZone(1, 2); }, true,
                      "Emptied pad 1, zone 2 (sn_hard.wav).", {"bd01.wav", "", "sn_soft.wav", ""}},
        TZoneEditCase{"EmptyAnEmptyZone", [](TKitEditing& e) { return e.EmptyZone(2, 2); }, false,
                      "", {"bd01.wav", "sn_hard.wav", "sn_soft.wav", ""}},
        TZoneEditCase{"OntoItself", [](TKitEditing& e) { return e.MoveOrCopy(1, 1, 1, 1, false); },
                      false, "", {"bd01.wav", "sn_hard.wav", "sn_soft.wav", ""}},
        TZoneEditCase{"FromAnEmptyZone",
                      [](TKitEditing& e) { return e.MoveOrCopy(2, 2, 1, 1, false); }, false,
                      "pad 2, zone 2 holds no sample.",
                      {"bd01.wav", "sn_hard.wav", "sn_soft.wav", ""}},
        TZoneEditCase{"OntoAZoneThePadDoesNotPlay",
                      [](TKitEditing& e) { return e.MoveOrCopy(1, 1, 4, 2, false); }, false,
                      "Cannot drop on pad 4, zone 2: increase velocity zones first!!!",
                      {"bd01.wav", "sn_hard.wav", "sn_soft.wav", ""}},
        TZoneEditCase{"AMissingSample",
                      [](TKitEditing& e) { return e.MoveOrCopy(3, 1, 2, 2, false); }, false,
                      "Cannot move lost.wav to pad 2, zone 2: the sample lost.wav is missing.",
                      {"bd01.wav", "sn_hard.wav", "sn_soft.wav", ""}}),
    [](const auto& row) { return std::string(row.param.Name); });

// --- The pad's fields and the kit's texts --------------------------------------------------

TEST_F(KitEditingTest, KeyAndGroupAreKeptToTheKitFilesRanges) {
  const struct {
    int Typed;
    int Key;
    int Group;
  } cases[] = {{0, 1, 0}, {-5, 1, 0}, {60, 60, 60}, {127, 127, 127}, {300, 127, 127}};
  for (const auto& c : cases) {
    editing_.Rules().SetRootKey(2, c.Typed);
    editing_.Rules().SetGroup(2, c.Typed);
    EXPECT_EQ(kit_.Pads[2].RootKey, c.Key) << c.Typed;
    EXPECT_EQ(kit_.Pads[2].Group, c.Group) << c.Typed;
  }
}

TEST_F(KitEditingTest, TypingIsOneStepPerFieldUntilThePadIsSelectedAgain) {
  for (const char* name : {"b", "bi", "big"}) editing_.Rules().SetPadName(1, name);
  for (const char* text : {"C:\\s", "C:\\sa"}) editing_.Rules().SetSampleDirectoryText(text);
  for (const char* text : {"j", "jo"}) editing_.Rules().SetCopyrightText(text);
  EXPECT_EQ(Steps(), 3);
  editing_.Selection().SelectPad(1);
  editing_.Rules().SetPadName(1, "bigger");
  EXPECT_EQ(Steps(), 4);
  EXPECT_TRUE(editing_.Files().WorkChanged());

  QUndoStack& stack = editing_.Document().UndoStack();
  stack.undo();
  EXPECT_EQ(kit_.Pads[1].Name, "big");
  stack.undo();
  EXPECT_EQ(editing_.Document().Texts().Copyright, "jorin vasko");
  stack.undo();
  EXPECT_EQ(editing_.Document().Texts().SampleDirectory, "C:\\samples");
  stack.undo();
  EXPECT_EQ(kit_.Pads[1].Name, DefaultPadTable()[1].Name);
  EXPECT_FALSE(editing_.Files().WorkChanged());
}

// --- The selection ----------------------------------------------------------------------------

TEST_F(KitEditingTest, TheSelectionIsHeardAndNoUndoMovesIt) {
  editing_.Selection().SelectPad(5);
  editing_.Rules().SetZoneCount(5, 3);
  editing_.Selection().SelectZone(3);
  editing_.Selection().SelectZone(3);  // no change: not heard again
  EXPECT_EQ(selections_, (std::vector<std::pair<int, int>>{{5, 1}, {5, 3}}));
  EXPECT_EQ(kit_.CurrentPad, 5);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(5, 3));

  ASSERT_TRUE(editing_.Rules().Transfer(5, 3, Path("crash.wav")).Done);
  editing_.Selection().SelectPad(9);
  editing_.Document().UndoStack().undo();
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(kit_.CurrentPad, 9);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(9, 1));
}

TEST_F(KitEditingTest, AResetKeepsTheZonePageAndShowsPadOne) {
  editing_.Selection().SelectPad(4);
  editing_.Rules().SetZoneCount(4, 2);
  editing_.Selection().SelectZone(2);
  ASSERT_TRUE(editing_.Rules().Transfer(4, 2, Path("crash.wav")).Done);
  editing_.Rules().Reset();
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1);
  EXPECT_EQ(editing_.Selection().SelectedZone(), 2);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(1, 2));
  EXPECT_TRUE(Zone(4, 2).FileName.empty());
  EXPECT_EQ(selections_.back(), (std::pair<int, int>{1, 2}));
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(Zone(4, 2).FileName, "crash.wav");
}

// --- Sounds --------------------------------------------------------------------------------

// A zone is played as a hit at the hardest velocity of its range, the way the instrument would
// play it loudest; a file of the browser plays as it is.
TEST_F(KitEditingTest, AZonePlaysAsAHitAndAMissingOneSaysSo) {
  editing_.Rules().SetZoneCount(1, 4);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 3, Path("sn_soft.wav")).Done);
  EXPECT_TRUE(editing_.Sound().PlayZone(1, 1));
  EXPECT_TRUE(editing_.Sound().PlayZone(1, 3));
  // Four zones: 121-127, 96-120, 66-95, 0-65.
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{1, 127}, {1, 95}}));
  EXPECT_TRUE(plays_.empty());
  // An empty zone plays no file, which cuts the sound that plays.
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 2));
  EXPECT_EQ(hits_.size(), 2u);
  EXPECT_TRUE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(plays_, (std::vector<std::string>{"", Path("bd01.wav")}));
  const int stopsBefore = stops_;

  editing_.Document().EditPad(2, "test set-up",
                              [](TPadState& state) { state.Zone(1).FileName = "lost.wav"; });
  EXPECT_FALSE(editing_.Sound().PlayZone(2, 1));
  EXPECT_EQ(stops_, stopsBefore + 1);
  EXPECT_EQ(hits_.size(), 2u);
  EXPECT_EQ(status_.back(),
            "Pad 2, zone 1: the sample lost.wav is missing; File > Locate samples\u2026 can look "
            "for it.");
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 5));
  EXPECT_EQ(status_.back(), "Pad 1 plays no zone 5: its zone count is 4.");
  editing_.Sound().SetHitOutput({});
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 1));
  EXPECT_EQ(status_.back(), "Cannot play: there is no sound output.");
}

// The file's own problem comes first; a file that is fine failed in the output, which says why.
TEST_F(KitEditingTest, AFileThatDoesNotPlayTellsWhy) {
  WriteBytes(Path("noise.wav"), std::string(512, '\x5A'));
  editing_.Sound().SetOutput({[](const std::string&) { return false; }, [] {},
                              [] { return std::string("the sound device \"default\" is busy"); }});
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("noise.wav")));
  EXPECT_EQ(PreviewFile, Path("noise.wav"));
  EXPECT_EQ(status_.back(), "Cannot play noise.wav: the file is not an audio file.");
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(status_.back(), "Cannot play bd01.wav: the sound device \"default\" is busy.");
  // An output that cannot tell.
  editing_.Sound().SetOutput({[](const std::string&) { return false; }, [] {}, {}});
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(status_.back(), "Cannot play bd01.wav.");
}

TEST_F(KitEditingTest, APadAtAVelocityPlaysTheZoneWhoseRangeHoldsIt) {
  editing_.Rules().SetZoneCount(3, 4);
  ASSERT_TRUE(editing_.Rules()
                  .DropSamples(3, {Path("bd01.wav"), Path("crash.wav"), Path("hh_closed.wav"),
                                   Path("sn_hard.wav")})
                  .Done);
  for (const TVelocityZone& c : kFourZoneEdges) {
    EXPECT_EQ(editing_.Sound().ZoneAtVelocity(3, c.Velocity), c.Zone) << c.Velocity;
    hits_.clear();
    EXPECT_TRUE(editing_.Sound().PlayPadAtVelocity(3, c.Velocity));
    EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{3, c.Velocity}})) << c.Velocity;
  }
  editing_.Rules().SetZoneCount(3, 7);
  EXPECT_EQ(editing_.Sound().ZoneAtVelocity(3, 100), 0);
  EXPECT_FALSE(editing_.Sound().PlayPadAtVelocity(3, 100));
}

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
