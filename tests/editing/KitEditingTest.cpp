// The rules of editing a kit, without a window: what each edit does to the kit as one undo step,
// and what it refuses and why (the kit staying as it was).

#include "editing/KitEditing.h"

#include <gtest/gtest.h>

#include <QUndoStack>
#include <sndfile.hh>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "EditingFixture.h"
#include "common/FloatWave.h"
#include "common/FourZoneTable.h"
#include "common/TinyWave.h"
#include "editing/EditorState.h"
#include "kit/KitFileSave.h"

namespace zb6::test {
namespace {

TEST_F(KitEditingTest, StartsWithTheDefaultKitAndNothingToUndoOrSave) {
  // Both tables count pads from 1, so index 1 is the first pad.
  EXPECT_EQ(kit_.Pads[1].Name, DefaultPadTable()[1].Name);
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1);
  EXPECT_EQ(editing_.Selection().SelectedZone(), 1);
  // Filling in the default kit when the editor starts must not be something the user can undo.
  EXPECT_EQ(Steps(), 0);
  EXPECT_FALSE(editing_.Files().WorkChanged());
}

// --- Transfer and drops: what enters a zone, and what is refused ------------------------------

struct TRefusedSample {
  const char* Name;
  // A name inside the test's folder; empty for the case where no file is selected.
  const char* File;
  // A plain function pointer is enough since these lambdas capture nothing; null means that there
  // is no file to make.
  void (*Make)(const std::string& path);
  // Compared whole, unlike the reasons of a search. "pad 1, zone 1" in it comes from the transfer
  // that the test makes.
  const char* Message;
};

// The table goes from files that cannot be read to good files whose names a kit file cannot hold.
// A comma would split the name, as commas separate the fields of a record. Of the Japanese name
// the first character is told: bytes E5 A4 AA give 0x5000 + 0x0900 + 0x2A = U+592A.
const TRefusedSample kRefusedSamples[] = {
    {"Empty", "empty.wav", [](const std::string& p) { WriteBytes(p, ""); },
     "Cannot transfer the sample: empty.wav is empty (no frames)."},
    {"Truncated", "cut.wav",
     [](const std::string& p) {
       // 400 frames need at least 400 bytes of sound even at one byte each, so a file cut to 300
       // bytes ends inside its data while its header still promises the full length.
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
  // Fills the zone first, so that a refusal has something to leave alone. This is the one step
  // counted at the end.
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  const std::string file = GetParam().File;
  if (GetParam().Make != nullptr) GetParam().Make(Path(file));
  const TKit before = kit_;
  // Path("") would give the folder with a slash, not an empty path, so the case without a
  // selection is passed on as an empty text.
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

// Pad 1 starts with one zone. The same transfer is tried before and after the count goes to 2, so
// the count alone makes the difference. Raising it is a step of its own; the undo text checked is
// that of the transfer on top of it.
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
  // The zone selected before the drop; it decides where a single sample goes when no first zone is
  // given.
  int SelectedZone;
  // 0 stands for no zone given. A single sample then goes to the selected zone, and several fill
  // the pad from zone 1, raising its count as needed. A given zone is the start of the drop and
  // the count is not raised for it.
  int FirstZone;
  const char* Message;
};

// Pad 1 plays one zone here. From zone 4 there is room for 4 - 4 + 1 = 1 sample, and two are
// refused for lack of room although zone 4 is also above the count: the room is checked first.
// From zone 2 two samples would fit, so the count is the reason. One bad file refuses the whole
// drop, the good ones with it.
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
  // Both odd files are written for each case, though just the last two cases drop them.
  WriteBytes(Path("broken.wav"), "RIFF and nothing");
  WriteTinyWave(Path("bd,02.wav"));
  editing_.Selection().SelectZone(GetParam().SelectedZone);
  // Taken after the selection is set, because the selection is kept in the kit too, so that the
  // drop alone could make a difference.
  const TKit before = kit_;
  std::vector<std::string> paths;
  for (const std::string& file : GetParam().Files) paths.push_back(Path(file));
  const TEditResult result = editing_.Rules().DropSamples(1, paths, GetParam().FirstZone);
  EXPECT_FALSE(result.Done);
  EXPECT_EQ(result.Text, GetParam().Message);
  EXPECT_EQ(kit_, before);
  EXPECT_EQ(Steps(), 0);
  // The reason is in the result; the rules do not put it in the status line themselves.
  EXPECT_TRUE(status_.empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, RefusedDrop, ::testing::ValuesIn(kRefusedDrops),
                         [](const auto& drop) { return std::string(drop.param.Name); });

TEST_F(KitEditingTest, OneDroppedSampleGoesIntoTheSelectedZone) {
  // Zone 2 has to be one the pad plays, or the drop would be refused as in ZoneAboveTheCount.
  editing_.Rules().SetZoneCount(1, 2);
  editing_.Selection().SelectZone(2);
  ASSERT_TRUE(editing_.Rules().DropSamples(1, {Path("sn_soft.wav")}).Done);
  EXPECT_EQ(Zone(1, 2).FileName, "sn_soft.wav");
  // The whole list is compared, so the change of the zone count and the selection before it must
  // have said nothing.
  EXPECT_EQ(status_, (std::vector<std::string>{"Dropped sn_soft.wav on pad 1."}));
  // Nothing plays: a drop is a transfer.
  EXPECT_TRUE(plays_.empty());
}

TEST_F(KitEditingTest, SeveralDroppedSamplesFillTheZonesByNameAndRaiseTheCountInOneStep) {
  // A count typed out of range gives way too.
  editing_.Rules().SetZoneCount(6, 0);
  // Counted after the set-up, so that the step of SetZoneCount is not taken for one of the drop.
  const int steps = Steps();
  ASSERT_TRUE(editing_.Rules()
                  .DropSamples(6, {Path("sn_soft.wav"), Path("bd01.wav"), Path("hh_closed.wav")})
                  .Done);
  // From 0 to the number of samples dropped. This and the three zones below come from one step, so
  // a single undo takes back the count together with the samples.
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
  // Writes half a second of a 1 kHz sine (22050 samples at 44100 a second) whose peak is
  // `amplitude`. The ASSERT inside leaves just the lambda, not the test.
  const auto tone = [&](const char* name, float amplitude) {
    std::vector<float> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 1000.0 * i / 44100.0));
    ASSERT_TRUE(WriteMonoFloatWave(Path(name), samples));
  };
  // Each level is half of another, a step of 6.02 dB. The small 0.02 adds up, which is why the
  // rounded numbers below go from -15.0 to -21.1 and not to -21.0.
  tone("Kick-Hard.wav", 0.25F);
  tone("Kick-Hardest.wav", 0.5F);
  tone("Kick-Med.wav", 0.125F);
  tone("Kick-Soft.wav", 0.0625F);
  // Handed over in an order that is neither by loudness nor by name, so the right result cannot
  // come from keeping the order given.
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
  // Gets the rules when the test runs, since the fixture's editor does not exist yet when the
  // table is made.
  std::function<TEditResult(TKitEditing&)> Edit;
  bool Done;
  // The exact answer, also for a refusal; empty when there was simply nothing to do, as with a
  // zone dropped onto itself.
  std::string Text;
  // Pads 1 and 2, zones 1 and 2, by file name afterwards.
  std::vector<std::string> After;
};

class ZoneEdit : public KitEditingTest, public ::testing::WithParamInterface<TZoneEditCase> {
 protected:
  // Leaves pad 1 with bd01.wav and sn_hard.wav, and pad 2 with sn_soft.wav and an empty zone 2.
  // The counts are set first because a drop from a given zone does not raise them.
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
  // In the order of TZoneEditCase::After. Pad 3 is left out: its missing sample is covered by the
  // comparison of the whole kit.
  std::vector<std::string> Files() const {
    return {Zone(1, 1).FileName, Zone(1, 2).FileName, Zone(2, 1).FileName, Zone(2, 2).FileName};
  }
};

TEST_P(ZoneEdit, DoesOneStepOrChangesNothing) {
  const TZoneEditCase& c = GetParam();
  // The set-up has made steps of its own, so the edit is measured against them.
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

// The arguments of MoveOrCopy are the pad and zone to take from, the pad and zone to put into, and
// whether to copy. A move onto a sample swaps, so no sample is lost: 1,1 onto 2,1 gives
// sn_soft.wav to pad 1. A copy replaces the target and keeps its source. Pad 4 still plays one
// zone, so its zone 2 is refused.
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
  // Typed values are brought to the nearest end of the range, not refused. The ranges differ at
  // the bottom: 0 becomes key 1 but stays group 0, while 300 becomes 127 in both.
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
  // Seven calls on three fields make three steps: calls on the same field merge, and a change of
  // field starts a new step.
  for (const char* name : {"b", "bi", "big"}) editing_.Rules().SetPadName(1, name);
  for (const char* text : {"C:\\s", "C:\\sa"}) editing_.Rules().SetSampleDirectoryText(text);
  for (const char* text : {"j", "jo"}) editing_.Rules().SetCopyrightText(text);
  EXPECT_EQ(Steps(), 3);
  // Pad 1 is selected already, yet selecting it again ends the run of typing, so the next name is
  // step 4 and does not merge.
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

}  // namespace
}  // namespace zb6::test
