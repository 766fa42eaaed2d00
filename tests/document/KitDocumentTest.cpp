#include "document/KitDocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zb6 {
namespace {

TKit DefaultKit() {
  TKit kit;
  kit.DefaultFill();
  return kit;
}

TSound Sample(const char* name, const char* folder, int pad, int zone) {
  return TSound{name, pad, zone, std::string(folder) + "/" + name};
}

class KitDocumentTest : public ::testing::Test {
 protected:
  KitDocumentTest() : kit_(DefaultKit()), document_(kit_) {
    document_.SetTexts({"C:\\samples\\rock", "jorin vasko"});
    document_.MarkSaved("");
    document_.AddListener([this](const TKitChange& change) { heard_.push_back(change.Pad); });
  }

  TKit kit_;
  TKitDocument document_;
  std::vector<int> heard_;  // the pads announced, 0 for the whole kit
};

// One step of every kind: undo brings back the kit before it, redo the kit after it, and each
// is one step named as the Edit menu shows it.
struct TStepCase {
  const char* Name;
  const char* Text;
  std::function<void(TKitDocument&)> Step;
};

const TStepCase kSteps[] = {
    {"Transfer", "transfer to pad 3, zone 2",
     [](TKitDocument& d) {
       d.EditPad(3, "transfer to pad 3, zone 2",
                 [](TPadState& s) { s.Zone(2) = Sample("sn_soft.wav", "/s", 3, 2); });
     }},
    {"ZoneCount", "zone count of pad 3",
     [](TKitDocument& d) {
       d.EditPad(
           3, "zone count of pad 3", [](TPadState& s) { s.Pad.Zones = 2; }, TMergeKind::ZoneCount);
     }},
    {"RootKey", "root key of pad 1",
     [](TKitDocument& d) {
       d.EditPad(
           1, "root key of pad 1", [](TPadState& s) { s.Pad.RootKey = 60; }, TMergeKind::RootKey);
     }},
    {"Group", "group of pad 5",
     [](TKitDocument& d) {
       d.EditPad(
           5, "group of pad 5", [](TPadState& s) { s.Pad.Group = 2; }, TMergeKind::Group);
     }},
    {"MoveBetweenPads", "move pad 1, zone 1 to pad 2, zone 1",
     [](TKitDocument& d) {
       d.EditPads("move pad 1, zone 1 to pad 2, zone 1", [](TKit& k) {
         k.Sounds[5] = k.Sounds[1];
         k.Sounds[1] = TSound{};
       });
     }},
    {"Reset", "reset kit",
     [](TKitDocument& d) {
       TKit reset = DefaultKit();
       d.ReplaceKit("reset kit", reset, d.Texts());
     }},
};

class KitDocumentSteps : public KitDocumentTest, public ::testing::WithParamInterface<TStepCase> {};

TEST_P(KitDocumentSteps, UndoAndRedoGiveTheKitBeforeAndAfter) {
  // A kit with something in it, saved, so that every step changes it.
  document_.EditPad(1, "transfer to pad 1, zone 1",
                    [](TPadState& s) { s.Zone(1) = Sample("bd01.wav", "/s", 1, 1); });
  document_.MarkSaved("/kits/rock.txt");
  const TKit before = kit_;
  const int steps = document_.UndoStack().count();

  GetParam().Step(document_);
  const TKit after = kit_;
  ASSERT_NE(after, before);
  ASSERT_EQ(document_.UndoStack().count(), steps + 1);
  EXPECT_EQ(document_.UndoStack().undoText().toStdString(), GetParam().Text);
  EXPECT_TRUE(document_.KitModified());

  document_.UndoStack().undo();
  EXPECT_EQ(kit_, before);
  // Back to the saved kit: nothing to ask about.
  EXPECT_FALSE(document_.Modified());
  document_.UndoStack().redo();
  EXPECT_EQ(kit_, after);
  EXPECT_TRUE(document_.Modified());
}

INSTANTIATE_TEST_SUITE_P(Kinds, KitDocumentSteps, ::testing::ValuesIn(kSteps),
                         [](const auto& step) { return std::string(step.param.Name); });

TEST_F(KitDocumentTest, KeystrokesOfOneNameEditAreOneStepUntilMergingEnds) {
  for (const char* name : {"s", "sn", "sna", "snap"}) {
    document_.EditPad(
        6, "rename pad 6", [&](TPadState& s) { s.Pad.Name = name; }, TMergeKind::PadName);
  }
  EXPECT_EQ(document_.UndoStack().count(), 1);
  EXPECT_EQ(kit_.Pads[6].Name, "snap");

  // A step of another pad, or the end of the edit, starts a new step.
  document_.EndMerging();
  document_.EditPad(
      6, "rename pad 6", [](TPadState& s) { s.Pad.Name = "snaps"; }, TMergeKind::PadName);
  EXPECT_EQ(document_.UndoStack().count(), 2);

  document_.UndoStack().undo();
  EXPECT_EQ(kit_.Pads[6].Name, "snap");
  document_.UndoStack().undo();
  EXPECT_EQ(kit_.Pads[6].Name, "clap");
}

TEST_F(KitDocumentTest, TypingANameBackLeavesNoStep) {
  for (const char* name : {"cla", "clap"}) {
    document_.EditPad(
        6, "rename pad 6", [&](TPadState& s) { s.Pad.Name = name; }, TMergeKind::PadName);
  }
  EXPECT_EQ(document_.UndoStack().count(), 0);
  EXPECT_FALSE(document_.Modified());
}

TEST_F(KitDocumentTest, AnEditThatChangesNothingIsNoStepAndAnnouncesNothing) {
  document_.EditPad(1, "rename pad 1", [](TPadState& s) { s.Pad.Name = "kick1"; });
  document_.EditPads("nothing", [](TKit&) {});
  document_.ReplaceKit("reset kit", DefaultKit(), document_.Texts());
  EXPECT_EQ(document_.UndoStack().count(), 0);
  EXPECT_TRUE(heard_.empty());
}

TEST_F(KitDocumentTest, ListenersHearThePadsThatChangedOnEditUndoAndRedo) {
  document_.EditPads("move", [](TKit& k) {
    k.Sounds[1] = Sample("bd01.wav", "/s", 1, 1);
    k.Sounds[69] = Sample("cup.wav", "/s", 18, 1);
  });
  document_.UndoStack().undo();
  document_.ReplaceKit("reset kit", DefaultKit(), {"", ""});
  EXPECT_EQ(heard_, (std::vector<int>{1, 18, 1, 18, 0}));
}

// Opening another kit is one step: undoing it brings back the kit before, its texts, its file
// and what was saved of it.
TEST_F(KitDocumentTest, UndoOfAnOpenRestoresTheKitItsTextsAndItsFile) {
  document_.EditPad(1, "transfer",
                    [](TPadState& s) { s.Zone(1) = Sample("bd01.wav", "/s", 1, 1); });
  document_.MarkSaved("/kits/rock.txt");
  document_.EditPad(2, "rename pad 2", [](TPadState& s) { s.Pad.Name = "kick 2"; });
  const TKit before = kit_;

  TKit opened = DefaultKit();
  opened.Sounds[5] = Sample("bd02.wav", "/jazz", 2, 1);
  document_.ReplaceDocument("open jazz.txt", opened, {"D:\\jazz", "me"}, "/kits/jazz.txt");
  EXPECT_EQ(kit_.Sounds[5].FileName, "bd02.wav");
  EXPECT_EQ(document_.FileName(), "/kits/jazz.txt");
  EXPECT_EQ(document_.Texts(), (TKitTexts{"D:\\jazz", "me"}));
  EXPECT_FALSE(document_.Modified());

  document_.UndoStack().undo();
  EXPECT_EQ(kit_, before);
  EXPECT_EQ(document_.FileName(), "/kits/rock.txt");
  EXPECT_EQ(document_.Texts(), (TKitTexts{"C:\\samples\\rock", "jorin vasko"}));
  // The rename of pad 2 was not saved before the open, and is still not.
  EXPECT_TRUE(document_.Modified());
  document_.UndoStack().undo();
  EXPECT_FALSE(document_.Modified());
}

TEST_F(KitDocumentTest, AnImportedKitHasChangesToLoseUntilItIsSaved) {
  TKit imported = DefaultKit();
  imported.Sounds[1] = Sample("kick.flac", "/hydrogen/kit", 1, 1);
  document_.ReplaceDocument("import drumkit.xml", imported, {"", ""}, "", false);
  EXPECT_TRUE(document_.Modified());
  EXPECT_TRUE(document_.KitModified());
  document_.MarkSaved("/kits/imported.txt");
  EXPECT_FALSE(document_.Modified());
}

TEST_F(KitDocumentTest, UndoLeavesTheSelectionWhereTheWindowHasIt) {
  kit_.CurrentPad = 4;
  kit_.CurrentSound = 14;
  document_.ReplaceKit(
      "reset kit",
      [] {
        TKit k = DefaultKit();
        k.Pads[4].Name = "x";
        return k;
      }(),
      document_.Texts());
  kit_.CurrentPad = 9;
  document_.UndoStack().undo();
  EXPECT_EQ(kit_.CurrentPad, 9);
  EXPECT_EQ(kit_.CurrentSound, 14);
}

// Typing a text is undone as typing a pad name is: the letters of one run are one step, and
// the unsaved mark follows the text back.
TEST_F(KitDocumentTest, TypedTextsAreOneUndoStepPerRunAndCountAsUnsavedButNotAsKitChanges) {
  document_.EditTexts("sample directory", {"C:\\samples\\j", "jorin vasko"},
                      TMergeKind::SampleDirectoryText);
  document_.EditTexts("sample directory", {"C:\\samples\\jazz", "jorin vasko"},
                      TMergeKind::SampleDirectoryText);
  EXPECT_TRUE(document_.Modified());
  EXPECT_FALSE(document_.KitModified());
  ASSERT_EQ(document_.UndoStack().count(), 1);
  EXPECT_EQ(document_.UndoStack().undoText().toStdString(), "sample directory");

  // Another text starts a step of its own.
  document_.EditTexts("copyright info", {"C:\\samples\\jazz", "j. vasko"},
                      TMergeKind::CopyrightText);
  EXPECT_EQ(document_.UndoStack().count(), 2);

  heard_.clear();
  document_.UndoStack().undo();
  EXPECT_EQ(document_.Texts(), (TKitTexts{"C:\\samples\\jazz", "jorin vasko"}));
  document_.UndoStack().undo();
  EXPECT_EQ(document_.Texts(), (TKitTexts{"C:\\samples\\rock", "jorin vasko"}));
  EXPECT_FALSE(document_.Modified());
  EXPECT_EQ(heard_, (std::vector<int>{0, 0}));

  // The same text again is no step at all.
  document_.EditTexts("copyright info", document_.Texts(), TMergeKind::CopyrightText);
  EXPECT_EQ(document_.UndoStack().index(), 0);
}

}  // namespace
}  // namespace zb6
