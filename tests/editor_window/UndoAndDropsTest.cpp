// Every change to the kit is one undo step the window follows; samples dropped on the pads.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QUrl>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "EditorFixture.h"
#include "common/TinyWave.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"
#include "segment_display/LcdDisplay.h"

namespace zb6::test {
namespace {

// The helpers are public because the lambdas in kUndoCases, which are not members, call them
// through an UndoTest reference.
class UndoTest : public EditorFixture {
 public:
  // Selects the old value first so that the typed text replaces it, then sends one key event per
  // character, as a user would. "60" is therefore two edits of the spin box, yet the cases below
  // expect one undo step.
  void TypeInto(TSpinEdit* spin, const std::string& text) {
    QLineEdit* line = spin->LineEdit();
    line->selectAll();
    QTest::keyClicks(line, QString::fromStdString(text));
  }
  QUndoStack& Stack() { return form_->Document().UndoStack(); }
};

// A user's step, the name Edit > Undo gives it, and what the window shows after it.
struct TUndoCase {
  const char* Name;
  // Runs after the window opens and before the test counts steps and copies the kit, so whatever
  // it pushes on the undo stack belongs to the starting point.
  std::function<void(UndoTest&)> Prepare;  // before the step; not part of it
  // Must change the kit and push exactly one undo step; the test stops if either does not hold.
  std::function<void(UndoTest&)> Step;
  // Compared as a whole with the stack's undo text, so pad and zone numbers count too.
  const char* UndoText;
};

class UndoSteps : public UndoTest, public ::testing::WithParamInterface<TUndoCase> {};

const TUndoCase kUndoCases[] = {
    {"Transfer", [](UndoTest& t) { t.ClickPad(3); },
     [](UndoTest& t) {
       t.ClickFile("sn_hard.wav");
       t.ClickButton(t.form_->AddToKitButton);
     },
     "transfer to pad 3, zone 1"},
    {"Drop", [](UndoTest&) {},
     [](UndoTest& t) {
       // Two files in one drop, to show that they share a single undo step.
       t.form_->DropSamplesOnPad(5, {t.samples_ + "/sn_soft.wav", t.samples_ + "/bd01.wav"});
     },
     "drop on pad 5"},
    {"ZoneCount", [](UndoTest& t) { t.ClickPad(2); }, [](UndoTest& t) { t.TypeZoneCount("3"); },
     "zone count of pad 2"},
    {"RootKey", [](UndoTest&) {}, [](UndoTest& t) { t.TypeInto(t.form_->RootKeyEdit, "60"); },
     "root key of pad 1"},
    {"Group", [](UndoTest&) {}, [](UndoTest& t) { t.TypeInto(t.form_->GroupIndexEdit, "12"); },
     "group of pad 1"},
    {"PadName", [](UndoTest&) {},
     [](UndoTest& t) { t.ReplaceEditText(t.form_->PadNameEdit, "big kick"); }, "rename pad 1"},
    {"Reset",
     [](UndoTest& t) {
       t.ClickFile("bd01.wav");
       t.ClickButton(t.form_->AddToKitButton);
       t.ReplaceEditText(t.form_->PadNameEdit, "big kick");
       // Ends the merging of the name's keystrokes, so the step under test starts after a closed
       // entry.
       t.form_->Document().EndMerging();
     },
     [](UndoTest& t) {
       // The answer is queued before the click because the question comes up while the click is
       // handled. There is a question at all because Prepare left the kit with unsaved changes.
       t.choiceAnswers_.push_back({1, false});  // Don't save
       t.ClickButton(t.form_->initialisierButton);
     },
     "reset kit"},
};

// The pad editor as the user sees it.
struct TShownPad {
  // Shown() fills these fields by position. Keep both orders alike: the four numbers share a type,
  // so a swap would compile and merely mislabel the output of a failed test.
  std::string Name, Caption, Sound;
  int Number, Zones, Key, Group;
  bool operator==(const TShownPad&) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it when a comparison fails, so
// it has to stay in the namespace of TShownPad.
void PrintTo(const TShownPad& p, std::ostream* out) {
  *out << "name '" << p.Name << "', caption '" << p.Caption << "', sound '" << p.Sound << "', pad "
       << p.Number << ", zones " << p.Zones << ", key " << p.Key << ", group " << p.Group;
}

// Reads the controls rather than the kit, so a window that missed an update differs from its
// earlier snapshot. The kit supplies just the current pad, to choose which button's caption is
// read.
TShownPad Shown(const TZb6EditorForm& form) {
  return {form.PadNameEdit->Text(),       form.PadButton(Kit.CurrentPad)->Caption(),
          form.SoundFileLabel->Caption(), form.PadDisplay->Value(),
          form.VelocityEdit->Value(),     form.RootKeyEdit->Value(),
          form.GroupIndexEdit->Value()};
}

TEST_P(UndoSteps, UndoAndRedoBringBackTheKitAndTheWindowFollows) {
  OpenWindow();
  GetParam().Prepare(*this);
  // Prepare may have pushed steps of its own, as Reset's does, so the count is checked relative to
  // this value.
  const int steps = Stack().count();
  const TKit before = Kit;
  const TShownPad shownBefore = Shown(*form_);

  GetParam().Step(*this);
  // Stops here on failure: with more steps than one, the single undo below would not reach the
  // state saved in before.
  ASSERT_EQ(Stack().count(), steps + 1) << "one step";
  EXPECT_EQ(Stack().undoText().toStdString(), GetParam().UndoText);
  const TKit after = Kit;
  const TShownPad shownAfter = Shown(*form_);
  // If the step changed nothing, the undo and redo comparisons below would pass without proving
  // anything.
  ASSERT_NE(after, before);

  Stack().undo();
  // Pads and sounds are compared one by one instead of the whole kit, so its current pad is not
  // compared directly. The pad number on display is, through Shown().
  EXPECT_EQ(Kit.Pads, before.Pads);
  EXPECT_EQ(Kit.Sounds, before.Sounds);
  EXPECT_EQ(Shown(*form_), shownBefore);
  Stack().redo();
  EXPECT_EQ(Kit.Pads, after.Pads);
  EXPECT_EQ(Kit.Sounds, after.Sounds);
  EXPECT_EQ(Shown(*form_), shownAfter);
}

// The generator turns Name into part of the test's name, so the names in the table must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, UndoSteps, ::testing::ValuesIn(kUndoCases),
                         [](const auto& kind) { return std::string(kind.param.Name); });

// Eight keystrokes merge into one step, so a single undo goes from "big kick" straight back to the
// initial "kick1", in the edit field and on the pad button alike.
TEST_F(UndoTest, TheKeystrokesOfOneNameEditAreOneStep) {
  OpenWindow();
  QLineEdit* line = form_->PadNameEdit->LineEdit();
  line->selectAll();
  QTest::keyClicks(line, "big kick");
  EXPECT_EQ(Stack().count(), 1);
  EXPECT_EQ(form_->PadButton(1)->Caption(), "big kick");
  Stack().undo();
  EXPECT_EQ(form_->PadNameEdit->Text(), "kick1");
  EXPECT_EQ(form_->PadButton(1)->Caption(), "kick1");
}

TEST_F(UndoTest, UndoingBackToTheSavedKitLeavesNothingToAskAbout) {
  OpenWindow();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  dialogAnswer_ = Path("kits/rock");
  ClickButton(form_->SaveButton);
  ASSERT_FALSE(form_->Editing().Files().WorkChanged());

  ClickPad(3);
  ClickFile("sn_hard.wav");
  ClickButton(form_->AddToKitButton);
  ASSERT_TRUE(form_->Editing().Files().WorkChanged());
  // One step, the transfer made before the save, stays on the stack. Unchanged therefore means
  // equal to the saved state, not an empty undo history.
  Stack().undo();
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
  form_->Close();
  EXPECT_TRUE(messages_.empty());
  // A window that is gone shows that the close went through without being held back.
  EXPECT_FALSE(form_->Widget()->isVisible());
}

// --- Drops on the pads -------------------------------------------------------------------

using PadDrops = EditorFixture;

TEST_F(PadDrops, OneSampleGoesIntoTheZoneOfThePageShown) {
  OpenWindow();
  // The count is raised first because page 1 stands for zone 2, and a transfer to a page above the
  // zone count is refused.
  TypeZoneCount("2");
  PickPage(1);
  // No zone is passed, so the page shown decides. Pages count from 0 and zones from 1: page 1 is
  // zone 2, which for pad 1 is Sounds[2].
  ASSERT_TRUE(form_->DropSamplesOnPad(1, {samples_ + "/sn_soft.wav"}));
  EXPECT_EQ(Kit.Sounds[2].FileName, "sn_soft.wav");
  EXPECT_EQ(Kit.Sounds[2].Path, samples_ + "/sn_soft.wav");
  EXPECT_EQ(form_->SoundFileLabel->Caption(), "sn_soft.wav");
  // Nothing plays: a drop is a transfer.
  EXPECT_TRUE(plays_.empty());
}

TEST_F(PadDrops, SeveralSamplesFillTheZonesInTheOrderOfTheirNamesAndRaiseTheCount) {
  OpenWindow();
  ASSERT_TRUE(form_->DropSamplesOnPad(
      6, {samples_ + "/sn_soft.wav", samples_ + "/bd01.wav", samples_ + "/hh_closed.wav"}));
  // A pad owns four consecutive sounds, so zone z of pad p is at (p - 1) * 4 + z. Pad 6 starts at
  // 5 * 4 + 1 = 21, and the files land there sorted by name, not in the order passed.
  EXPECT_EQ(Kit.Pads[6].Zones, 3);
  EXPECT_EQ(Kit.Sounds[21].FileName, "bd01.wav");
  EXPECT_EQ(Kit.Sounds[22].FileName, "hh_closed.wav");
  EXPECT_EQ(Kit.Sounds[23].FileName, "sn_soft.wav");
  // The samples and the raised zone count are undone together.
  EXPECT_EQ(form_->Document().UndoStack().count(), 1);
}

// What the editing layer refuses (its tests hold the cases) the window shows in a message.
TEST_F(PadDrops, ARefusedDropIsShownAndChangesNothing) {
  std::ofstream(samples_ + "/broken.wav") << "RIFF and nothing";
  OpenWindow();
  const TKit before = Kit;
  // The good bd01.wav comes first, so this also shows that a refusal takes back or withholds the
  // whole drop, not just the bad file.
  EXPECT_FALSE(form_->DropSamplesOnPad(1, {samples_ + "/bd01.wav", samples_ + "/broken.wav"}));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, "Nothing was dropped on pad 1: broken.wav is not an audio file");
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->Document().UndoStack().count(), 0);
}

// The drag as Qt delivers it: the pad takes it while the cursor is over it and tells so.
TEST_F(PadDrops, ADragOverAPadIsTakenAndTold) {
  OpenWindow();
  // The events below hold a pointer to this data without owning it, so it must outlive them both.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(samples_ + "/bd01.wav"))});
  QWidget* pad = form_->PadButton(9)->Widget();
  const QPoint centre(32, 16);
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers synchronously, so the result can be checked on the next line. The point is
  // in the pad widget's own coordinates.
  QApplication::sendEvent(pad, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(form_->StatusBar()->currentMessage().toStdString(),
            "Drop to put bd01.wav into pad 9, zone 1.");
  QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pad, &drop);
  // Pad 9, zone 1 is (9 - 1) * 4 + 1 = 33.
  EXPECT_EQ(Kit.Sounds[33].FileName, "bd01.wav");
  EXPECT_NE(form_->PadButton(9)->Hint().find("zone 1: bd01.wav"), std::string::npos);
}

TEST_F(PadDrops, SpaceAndReturnInTheFileListPlayTheSelectedFileAgain) {
  OpenWindow();
  ClickFile("sn_hard.wav");
  // Discards whatever the click recorded, so the comparison below sees just the two key presses.
  plays_.clear();
  QTest::keyClick(form_->FileList1->ListWidget(), Qt::Key_Space);
  QTest::keyClick(form_->FileList1->ListWidget(), Qt::Key_Return);
  EXPECT_EQ(plays_,
            (std::vector<std::string>{samples_ + "/sn_hard.wav", samples_ + "/sn_hard.wav"}));
}

TEST_F(PadDrops, ALongFileNameIsElidedInTheMiddleWithTheFullPathAsTooltip) {
  const std::string name = "snare_rimshot_close_mic_velocity_layer_03_of_12_roomy.wav";
  WriteTinyWave(samples_ + "/" + name);
  OpenWindow();
  ClickFile(name);
  ClickButton(form_->AddToKitButton);
  const std::string shown = form_->SoundFileLabel->Caption();
  EXPECT_NE(shown, name);
  EXPECT_EQ(shown.substr(0, 5), "snare");
  EXPECT_EQ(shown.substr(shown.size() - 9), "roomy.wav");
  EXPECT_EQ(form_->SoundFileLabel->Widget()->toolTip().toStdString(), samples_ + "/" + name);
  // The shortening is for display; the kit keeps the full name.
  EXPECT_EQ(Kit.Sounds[1].FileName, name);
}

// --- Transfer with several files selected ----------------------------------------------

// Files picked in the list with Ctrl held, sent with the transfer button to the page shown.
struct TSeveralCase {
  const char* Name;
  const char* ZoneCount;  // typed before, or nullptr
  // Counted from 0, while the zone it stands for is counted from 1.
  int Page;
  std::vector<std::string> Files;
  std::vector<std::string> Zones;  // the pad's zones 1..4 after
  const char* Refusal;             // nullptr: taken
};

const TSeveralCase kSeveralCases[] = {
    {"FillFromZoneOneAndRaiseTheCount", nullptr, 0, {"sn_soft.wav", "bd01.wav", "hh_closed.wav"},
     {"bd01.wav", "hh_closed.wav", "sn_soft.wav", ""}, nullptr},
    {"FillFromThePageShown", "2", 1, {"sn_hard.wav", "bd01.wav"},
     {"", "bd01.wav", "sn_hard.wav", ""}, nullptr},
    {"AboveTheZoneCount", nullptr, 1, {"sn_hard.wav", "bd01.wav"}, {"", "", "", ""},
     "increase velocity zones first!!!"},
    {"MoreThanTheZonesLeft", "3", 2, {"sn_hard.wav", "bd01.wav", "hh_closed.wav"},
     {"", "", "", ""}, "A pad holds at most 4 zones: drop 2 samples or fewer."},
    {"OneFileRefused", nullptr, 0, {"bd01.wav", "broken.wav"}, {"", "", "", ""},
     "Nothing was dropped on pad 1: broken.wav is not an audio file"},
};

void PrintTo(const TSeveralCase& c, std::ostream* out) {
  *out << c.Name;
}

class TransferSeveral : public EditorFixture, public ::testing::WithParamInterface<TSeveralCase> {};

TEST_P(TransferSeveral, FillsTheZonesAsADropDoesInOneStepOrRefusesWithTheDropsReason) {
  const TSeveralCase& c = GetParam();
  std::ofstream(samples_ + "/broken.wav") << "RIFF and nothing";
  OpenWindow();
  if (c.ZoneCount != nullptr) TypeZoneCount(c.ZoneCount);
  PickPage(c.Page);
  ClickFile(c.Files[0]);
  // The first click selects its file alone; Ctrl then adds the others to that selection.
  for (std::size_t i = 1; i < c.Files.size(); ++i) ClickFile(c.Files[i], Qt::ControlModifier);
  // Makes sure the selection is complete, since a lost file would make the results below
  // misleading.
  ASSERT_EQ(form_->FileList1->FileNames().size(), c.Files.size());
  const TKit before = Kit;
  // Typing a zone count may already have pushed a step, so later checks are relative to this.
  const int steps = form_->Document().UndoStack().count();

  ClickButton(form_->AddToKitButton);
  std::vector<std::string> zones;
  for (int zone = 1; zone <= 4; ++zone) zones.push_back(Kit.Sounds[zone].FileName);
  EXPECT_EQ(zones, c.Zones);
  if (c.Refusal == nullptr) {
    EXPECT_TRUE(messages_.empty());
    // The last zone filled becomes the count: page 1 with two files gives 1 + 2 = 3, up from the 2
    // typed. A case whose typed count exceeds that sum would need another expectation.
    EXPECT_EQ(Kit.Pads[1].Zones, c.Page + static_cast<int>(c.Files.size()));
    // The page shown stays the same, so the label names the file that went into its zone, the
    // first in name order.
    EXPECT_EQ(form_->SoundFileLabel->Caption(), c.Zones[static_cast<std::size_t>(c.Page)]);
    ASSERT_EQ(form_->Document().UndoStack().count(), steps + 1) << "one step";
    form_->Document().UndoStack().undo();
    EXPECT_EQ(Kit.Sounds, before.Sounds);
    EXPECT_EQ(Kit.Pads, before.Pads);
    return;
  }
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->Document().UndoStack().count(), steps);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text, c.Refusal);
  // The same files dropped on the pad's page are refused in the same words.
  std::vector<std::string> paths;
  for (const std::string& file : c.Files) paths.push_back(samples_ + "/" + file);
  // The zone is passed explicitly here, hence the + 1 from page to zone. The refused transfer left
  // the kit unchanged, so the drop meets the same conditions.
  EXPECT_FALSE(form_->DropSamplesOnPad(1, paths, c.Page + 1));
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].Text, messages_[0].Text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferSeveral, ::testing::ValuesIn(kSeveralCases),
                         [](const auto& c) { return std::string(c.param.Name); });

}  // namespace
}  // namespace zb6::test
