// What the overview changes in the kit: a cell dragged onto another (moved, copied with Ctrl,
// swapped onto a sample), files dropped from outside, a cell emptied with Delete. Each is one
// undo step, shows at once in both windows, and goes back with one undo; what the transfer
// refuses changes nothing. A change in the designed window shows in the overview at once.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QDragMoveEvent>
#include <QTest>
#include <QUndoStack>
#include <functional>
#include <string>
#include <vector>

#include "OverviewFixture.h"
#include "hemisphere_button/Hemibtn.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewTable.h"

namespace zb6::test {
namespace {

using Lines = std::vector<std::string>;

// Pads 1 to 3, zones 1 and 2 each, by file name; "" for an empty zone.
using TZoneFiles = std::vector<Lines>;

// Reads the same three pads from three places (the kit itself, the overview's cells, the designed
// window's tooltips), so a test can compare all of them after an edit. The three readers return
// the same shape, with one difference: the tooltips give "-" for a zone the pad does not play,
// while the other two give "".
class OverviewEditsTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    OpenOverview();
    // The paths are built again below with Path, so the returned ones are dropped. Tones e, f and
    // g go into no pad: they are the files a test drops from outside.
    for (const char* name : {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav", "g.wav"})
      Tone(name, -6, 0.1);
    SetPad(1, {Path("tones/a.wav"), Path("tones/b.wav")});
    // The empty name still counts as a zone: pad 2 plays two zones with the second one empty,
    // while pad 3 below plays just one. Cases rely on this difference, since zone 2 takes a
    // dropped cell on pad 2 and refuses it on pad 3.
    SetPad(2, {Path("tones/c.wav"), ""});
    SetPad(3, {Path("tones/d.wav")});
    WaitForAnalysis();
  }

  // Asks for zone 2 of each pad even where the pad's count is 1; for pad 3 that reads as "", the
  // same as an empty zone.
  TZoneFiles KitFiles() const {
    TZoneFiles files;
    for (int pad = 1; pad <= 3; ++pad) files.push_back({ZoneFile(pad, 1), ZoneFile(pad, 2)});
    return files;
  }
  // What the overview's cells show first, with "" for an empty zone.
  TZoneFiles OverviewFiles() const {
    TZoneFiles files;
    for (int pad = 1; pad <= 3; ++pad) {
      Lines names;
      for (int zone = 1; zone <= 2; ++zone) {
        // The first line is the file name or "(empty)"; lines with measured values may follow, so
        // the rest of the cell is ignored here.
        const std::string shown = CellLines(pad, zone).front();
        names.push_back(shown == "(empty)" ? "" : shown);
      }
      files.push_back(names);
    }
    return files;
  }
  // What the designed window's pad buttons list in their tooltips.
  TZoneFiles DesignedFiles() const {
    TZoneFiles files;
    for (int pad = 1; pad <= 3; ++pad) {
      const std::string hint = form_->PadButton(pad)->Hint();
      Lines names;
      for (int zone = 1; zone <= 2; ++zone) {
        // The trailing colon and space belong to the key, so that what follows it up to the line's
        // end is exactly the name.
        const std::string key = "zone " + std::to_string(zone) + ": ";
        const std::size_t at = hint.find(key);
        // If the hint began with "zone 1: a.wav" and a line break, the key would be at 0 with 8
        // characters and the break at 13, so 13 - 0 - 8 = 5 characters are taken: "a.wav". On the
        // last line no break is found; npos less the offset is still more than what is left, and
        // substr stops at the end of the text.
        std::string name =
            at == std::string::npos
                ? "-"
                : hint.substr(at + key.size(), hint.find('\n', at) - at - key.size());
        names.push_back(name == "(empty)" ? "" : name);
      }
      files.push_back(names);
    }
    return files;
  }
  // The stack counts undone commands too, so an undo does not lower this number. SetUp has already
  // put steps on the stack; tests therefore compare with a count they take themselves.
  int UndoCount() { return form_->Document().UndoStack().count(); }

 public:
  // The steps the tables of cases take.
  std::unique_ptr<QMimeData> Drag(int pad, int zone) const { return CellDrag(pad, zone); }
  // Tone files as a file manager drags them; a name with a folder as it is.
  std::unique_ptr<QMimeData> Files(const std::vector<std::string>& names) const {
    // Keeps the order of the names given, so a case can hand files over unsorted and see what the
    // drop makes of them.
    std::vector<std::string> paths;
    for (const std::string& name : names)
      paths.push_back(name.find('/') == std::string::npos ? Path("tones/" + name) : Path(name));
    return FileDrag(paths);
  }
  // DropOn is protected in the fixture, and the lambdas in the tables of cases are not members;
  // they reach it through public methods like this one.
  bool Drop(int pad, int zone, const QMimeData& dragged, Qt::KeyboardModifiers modifiers) {
    return DropOn(pad, zone, dragged, modifiers);
  }
};

// Written as the tooltips show it, hence the "-" for pad 3. The kit and the overview give "" in
// that place, so their starting state is spelled out separately in the tests.
const TZoneFiles kBefore = {{"a.wav", "b.wav"}, {"c.wav", ""}, {"d.wav", "-"}};

// Declared ahead because the two types need each other: the case holds a function taking the test
// class, and the test class is parameterized with the case.
class OverviewEdit;

struct TEditCase {
  const char* Name;
  std::function<void(OverviewEdit&)> Act;
  // In the tooltips' form, with "-" for a zone the pad does not play; the test derives the kit's
  // form from it.
  TZoneFiles After;
  std::string Status;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages, instead
// of the raw bytes of the struct.
void PrintTo(const TEditCase& c, std::ostream* out) {
  *out << c.Name;
}

class OverviewEdit : public OverviewEditsTest, public testing::WithParamInterface<TEditCase> {
 public:
  // The steps the table of cases takes.
  // The test's own actions, reached from the table of cases.
  bool Drop(int pad, int zone, const QMimeData& dragged, Qt::KeyboardModifiers modifiers) {
    return DropOn(pad, zone, dragged, modifiers);
  }
  std::unique_ptr<QMimeData> Drag(int pad, int zone) const { return CellDrag(pad, zone); }
  std::string Tones(const std::string& name) { return Path("tones/" + name); }
  // The key acts on the table's current cell, so the cell has to be selected first.
  void Delete(int pad, int zone) {
    SelectCell(pad, zone);
    QTest::keyClick(&overview_->Table(), Qt::Key_Delete);
  }
};

TEST_P(OverviewEdit, IsOneUndoStepShownInBothWindows) {
  const TEditCase& c = GetParam();
  // The expected states are written out in full, so they hold only from this exact start; a
  // different one ends the test here.
  ASSERT_EQ(KitFiles(), (TZoneFiles{{"a.wav", "b.wav"}, {"c.wav", ""}, {"d.wav", ""}}));
  ASSERT_EQ(DesignedFiles(), kBefore);
  const int steps = UndoCount();

  c.Act(*this);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(overview_->StatusText(), c.Status);
  // The kit and the overview cannot tell an unplayed zone from an empty one, so "-" becomes ""
  // before comparing with them. The tooltips are compared with the case's own list.
  TZoneFiles kit = c.After;
  for (Lines& pad : kit)
    for (std::string& name : pad)
      if (name == "-") name.clear();
  EXPECT_EQ(KitFiles(), kit);
  EXPECT_EQ(OverviewFiles(), kit);
  EXPECT_EQ(DesignedFiles(), c.After);

  // Undone through the overview's own action, yet the designed window's tooltips must go back as
  // well.
  overview_->Action("undo")->trigger();
  EXPECT_EQ(UndoCount(), steps + 1);  // still there, to redo
  EXPECT_EQ(KitFiles(), (TZoneFiles{{"a.wav", "b.wav"}, {"c.wav", ""}, {"d.wav", ""}}));
  EXPECT_EQ(OverviewFiles(), (TZoneFiles{{"a.wav", "b.wav"}, {"c.wav", ""}, {"d.wav", ""}}));
  EXPECT_EQ(DesignedFiles(), kBefore);
}

// "-": a zone above the pad's count, which the pad button's tooltip leaves out.
INSTANTIATE_TEST_SUITE_P(
    Edits, OverviewEdit,
    testing::Values(
        TEditCase{"MoveToAnEmptyZone",
                  [](OverviewEdit& e) { EXPECT_TRUE(e.Drop(2, 2, *e.Drag(1, 1), Qt::NoModifier)); },
                  {{"", "b.wav"}, {"c.wav", "a.wav"}, {"d.wav", "-"}},
                  "Moved a.wav to pad 2, zone 2."},
        TEditCase{
            "CtrlCopies",
            [](OverviewEdit& e) { EXPECT_TRUE(e.Drop(2, 2, *e.Drag(1, 1), Qt::ControlModifier)); },
            {{"a.wav", "b.wav"}, {"c.wav", "a.wav"}, {"d.wav", "-"}},
            "Copied a.wav to pad 2, zone 2."},
        TEditCase{
            "CtrlCopyReplacesASample",
            [](OverviewEdit& e) { EXPECT_TRUE(e.Drop(3, 1, *e.Drag(1, 2), Qt::ControlModifier)); },
            {{"a.wav", "b.wav"}, {"c.wav", ""}, {"b.wav", "-"}},
            "Copied b.wav to pad 3, zone 1."},
        TEditCase{"MoveOntoASampleSwapsThem",
                  [](OverviewEdit& e) { EXPECT_TRUE(e.Drop(1, 2, *e.Drag(1, 1), Qt::NoModifier)); },
                  {{"b.wav", "a.wav"}, {"c.wav", ""}, {"d.wav", "-"}},
                  "Swapped pad 1, zone 1 with pad 1, zone 2."},
        TEditCase{
            "AFileFromOutside",
            [](OverviewEdit& e) { EXPECT_TRUE(e.Drop(2, 2, *e.Files({"e.wav"}), Qt::NoModifier)); },
            {{"a.wav", "b.wav"}, {"c.wav", "e.wav"}, {"d.wav", "-"}},
            "Dropped e.wav into pad 2, zone 2."},
        TEditCase{"FilesFillTheZonesFromTheCellOnByName",
                  [](OverviewEdit& e) {
                    // The files are given as g, f and land as f in zone 1 and g in zone 2. Pad 3
                    // played one zone before, so the drop also raises its count to 2: the tooltip
                    // then lists zone 2, and "-" gives way to g.wav.
                    EXPECT_TRUE(e.Drop(3, 1, *e.Files({"g.wav", "f.wav"}), Qt::NoModifier));
                  },
                  {{"a.wav", "b.wav"}, {"c.wav", ""}, {"f.wav", "g.wav"}},
                  "Dropped 2 samples into pad 3 from zone 1."},
        TEditCase{"DeleteEmptiesTheCell",
                  [](OverviewEdit& e) { e.Delete(1, 2); },
                  {{"a.wav", ""}, {"c.wav", ""}, {"d.wav", "-"}},
                  "Emptied pad 1, zone 2 (b.wav)."}),
    [](const testing::TestParamInfo<TEditCase>& row) { return std::string(row.param.Name); });

class OverviewRefusal;

struct TRefusalCase {
  const char* Name;
  // Gets the test object so that it can also prepare the kit before it makes the drag, as the case
  // with the missing sample does.
  std::function<std::unique_ptr<QMimeData>(OverviewRefusal&)> Dragged;
  int Pad;
  int Zone;
  bool Taken;          // the table takes the drop in, then the edit refuses
  std::string Status;  // the overview's status line afterwards
  // Text of the one message expected; empty when no message may appear. A drop the table does not
  // take leaves both this and the status empty.
  std::string Message;
};

void PrintTo(const TRefusalCase& c, std::ostream* out) {
  *out << c.Name;
}

class OverviewRefusal : public OverviewEditsTest, public testing::WithParamInterface<TRefusalCase> {
 public:
  // Keeps the file name but clears the path, which is the state reported as a missing sample. It
  // edits the document, so it has to run before a test notes the kit and the undo count.
  void LoseSample(int pad, int zone, const std::string& name) {
    form_->Document().EditPad(pad, "test set-up", [&](TPadState& state) {
      state.Zone(zone).FileName = name;
      state.Zone(zone).Path.clear();
    });
  }
};

TEST_P(OverviewRefusal, ChangesNothingAndSaysWhy) {
  const TRefusalCase& c = GetParam();
  // Made before the kit and the count are noted: making it may change the kit, and that change
  // must not be taken for an effect of the drop.
  std::unique_ptr<QMimeData> dragged = c.Dragged(*this);
  // A copy of the whole kit, so the comparison also covers what the file names would not show,
  // such as levels.
  const TKit before = Kit;
  const int steps = UndoCount();
  EXPECT_EQ(DropOn(c.Pad, c.Zone, *dragged), c.Taken);
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(overview_->StatusText(), c.Status);
  if (c.Message.empty()) {
    EXPECT_TRUE(messages_.empty());
  } else {
    // Asserted, because the next line reads the first message.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].Text, c.Message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, OverviewRefusal,
    testing::Values(
        TRefusalCase{"OntoAZoneThePadDoesNotPlay", [](OverviewRefusal& r) { return r.Drag(1, 1); },
                     3, 2, false, "", ""},
        TRefusalCase{"MoreFilesThanZonesLeft",
                     [](OverviewRefusal& r) {
                       // Four files from zone 2 on would need zones 2 to 5, one more than the 4 a
                       // pad can hold.
                       return r.Files({"e.wav", "f.wav", "g.wav", "a.wav"});
                     },
                     1, 2, false, "", ""},
        TRefusalCase{"AFileThatIsNotAudio",
                     [](OverviewRefusal& r) { return r.Files({"samples/notes.txt"}); }, 2, 2, true,
                     "", "Nothing was dropped on pad 2: notes.txt is not an audio file"},
        TRefusalCase{
            "AMissingSample",
            [](OverviewRefusal& r) {
              // Zone 2 of pad 2 was empty until now. The target, pad 1, zone 1, holds a.wav, so
              // the drop would be a swap, and the refusal names both cells.
              r.LoseSample(2, 2, "lost.wav");
              return r.Drag(2, 2);
            },
            1, 1, true,
            "Cannot swap pad 2, zone 2 with pad 1, zone 1: the sample lost.wav is missing.", ""},
        TRefusalCase{"ACellOfAnotherProgram",
                     [](OverviewRefusal&) {
                       auto dragged = std::make_unique<QMimeData>();
                       // Carries the overview's own data type but is filled by hand, not by the
                       // table: the right type alone does not get a drop taken.
                       dragged->setData(TOverviewModel::ZoneMimeType, QByteArray("1 1 1"));
                       return dragged;
                     },
                     2, 2, false, "", ""},
        TRefusalCase{"OntoItself", [](OverviewRefusal& r) { return r.Drag(1, 1); }, 1, 1, false, "",
                     ""}),
    [](const testing::TestParamInfo<TRefusalCase>& row) { return std::string(row.param.Name); });

TEST_F(OverviewEditsTest, AHoverSaysWhatADropWouldDoOrWhyNot) {
  TOverviewTable& table = overview_->Table();
  // Plays a drag up to the point of letting go, without a drop, and returns the offered action
  // with the status text. The dragged data is passed to the events by pointer, so it has to live
  // until the call returns; the temporaries in the calls below do.
  const auto hover = [&](int pad, int zone, const QMimeData& dragged,
                         Qt::KeyboardModifiers modifiers) {
    const QModelIndex cell = overview_->Model().CellIndex(pad, zone);
    // The cell's rectangle is in the viewport's coordinates and of use only while the cell is in
    // view, so the table scrolls first.
    table.scrollTo(cell);
    const QPoint where = table.visualRect(cell).center();
    // Qt starts a drag over a widget with an enter event, and moves follow it. Item views receive
    // both at their viewport, not at the table itself.
    QDragEnterEvent enter(where, Qt::MoveAction | Qt::CopyAction, &dragged, Qt::LeftButton,
                          modifiers);
    QApplication::sendEvent(table.viewport(), &enter);
    QDragMoveEvent move(where, Qt::MoveAction | Qt::CopyAction, &dragged, Qt::LeftButton,
                        modifiers);
    QApplication::sendEvent(table.viewport(), &move);
    // The action of a move that was not accepted means nothing, so each refusal is returned as
    // IgnoreAction.
    return std::pair{move.isAccepted() ? move.dropAction() : Qt::IgnoreAction,
                     overview_->StatusText()};
  };
  EXPECT_EQ(
      hover(2, 2, *CellDrag(1, 1), Qt::NoModifier),
      std::pair(Qt::MoveAction,
                std::string("Drop to move the sample to pad 2, zone 2; Ctrl copies instead.")));
  // Zone 2 of pad 1 holds b.wav, so the same drag that moves onto an empty zone is announced here
  // as a swap.
  EXPECT_EQ(hover(1, 2, *CellDrag(1, 1), Qt::NoModifier),
            std::pair(Qt::MoveAction,
                      std::string("Drop to swap with pad 1, zone 2; Ctrl copies instead.")));
  EXPECT_EQ(hover(1, 2, *CellDrag(1, 1), Qt::ControlModifier),
            std::pair(Qt::CopyAction, std::string("Drop to copy the sample to pad 1, zone 2.")));
  // Files are only ever copied, so the file manager keeps them.
  EXPECT_EQ(hover(2, 2, *FileDrag({Path("tones/e.wav")}), Qt::NoModifier),
            std::pair(Qt::CopyAction, std::string("Drop to put e.wav into pad 2, zone 2.")));
  // Pad 3 plays one zone, so zone 2 is above its count; a dragged cell does not raise the count.
  EXPECT_EQ(hover(3, 2, *CellDrag(1, 1), Qt::NoModifier),
            std::pair(Qt::IgnoreAction,
                      std::string("Cannot drop here: increase velocity zones first!!!")));
  EXPECT_EQ(
      hover(1, 2,
            *FileDrag({Path("tones/e.wav"), Path("tones/f.wav"), Path("tones/g.wav"),
                       Path("tones/a.wav")}),
            Qt::NoModifier),
      std::pair(Qt::IgnoreAction, std::string("Cannot drop here: a pad holds at most 4 zones.")));
}

// The level box edits the chosen zone: steps on one zone are one undo step, the cell's tooltip
// tells the level, and a cell without a sample has no level to set.
TEST_F(OverviewEditsTest, TheLevelBoxSetsTheChosenZonesLevelAsOneUndoStep) {
  QDoubleSpinBox& box = overview_->ZoneLevelBox();
  const int steps = UndoCount();
  // Pad 2 plays this zone, but it holds no sample.
  SelectCell(2, 2);
  EXPECT_FALSE(box.isEnabled());
  SelectCell(1, 2);
  ASSERT_TRUE(box.isEnabled());
  // Two changes in a row on the same zone must merge: the count rises by 1, and the kit holds the
  // later value.
  box.setValue(2.5);
  box.setValue(3.5);
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(1, 2)].LevelDb, 3.5);
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
  const TOverviewModel& model = overview_->Model();
  EXPECT_NE(model.data(model.CellIndex(1, 2), Qt::ToolTipRole).toString().toStdString().find(
                "Level +3.5 dB"),
            std::string::npos);
  // Choosing another zone loads its level into the box. That must not count as an edit: the total
  // after the next value is steps + 2, one step for each zone.
  SelectCell(1, 1);
  EXPECT_EQ(box.value(), 0.0);
  box.setValue(-6);
  EXPECT_EQ(UndoCount(), steps + 2) << "another zone, another step";

  // Takes back the -6 of zone 1, which is still the chosen one, so the box has to follow without a
  // new selection.
  form_->Document().UndoStack().undo();
  EXPECT_EQ(box.value(), 0.0);
  SelectCell(1, 2);
  // One undo goes from 3.5 straight to 0.0, not to the 2.5 in between, as both values are one
  // step.
  form_->Document().UndoStack().undo();
  EXPECT_EQ(box.value(), 0.0);
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(1, 2)].LevelDb, 0.0);
}

// The sensitivity box shows the kit's and sets it, each value one undo step; an undo, or a kit
// opened or reset, shows in the box without an edit of its own.
TEST_F(OverviewEditsTest, TheVelocitySensitivityBoxSetsTheKitsAsOneUndoStep) {
  QSpinBox& box = overview_->VelocitySensitivityBox();
  EXPECT_EQ(box.value(), kDefaultVelocitySensitivity);
  const int steps = UndoCount();
  box.setValue(60);
  EXPECT_EQ(Kit.VelocitySensitivity, 60);
  EXPECT_EQ(UndoCount(), steps + 1);
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
  // The box now has to show the old value without pushing a command for it.
  form_->Document().UndoStack().undo();
  EXPECT_EQ(box.value(), kDefaultVelocitySensitivity);
  EXPECT_EQ(UndoCount(), steps + 1) << "the undo is no new step";
  // A command pushed after an undo would discard the undone one, so getting back to 60 also shows
  // that updating the box pushed nothing.
  form_->Document().UndoStack().redo();
  EXPECT_EQ(box.value(), 60);
  // Changes the kit from outside the box, which has to follow here too.
  form_->Editing().Rules().Reset();
  EXPECT_EQ(box.value(), kDefaultVelocitySensitivity);
}

TEST_F(OverviewEditsTest, ATransferInTheDesignedWindowShowsAtOnceAndItsUndoToo) {
  ClickPad(3);
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  // Checked before any waiting: the name must be there at once, while the measured values may come
  // later.
  EXPECT_EQ(CellLines(3, 1).front(), "bd01.wav");
  WaitForAnalysis();
  // Once measured, the cell has three lines, the name being the first.
  EXPECT_EQ(CellLines(3, 1).size(), 3u) << "measured as it came in";
  // The transfer had replaced d.wav in zone 1, so its undo brings that name back to the overview's
  // cell.
  form_->Document().UndoStack().undo();
  EXPECT_EQ(CellLines(3, 1).front(), "d.wav");
}

}  // namespace
}  // namespace zb6::test
