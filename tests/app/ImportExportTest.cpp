// File > Import kit… and File > Export > SFZ… / Hydrogen drum kit…: a kit of another sampler
// replaces the kit with a report, as one undo step; an exported kit, imported back through the
// menu, gives the same pads, whether the samples were copied beside it or not.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QUndoStack>
#include <sndfile.hh>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "ShellTestFiles.h"
#include "common/TinyWave.h"
#include "app/ApplyLevels.h"
#include "app/ImportKit.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/Edit.h"

namespace zb6::test {
namespace {

// A kit of another sampler: a kick, a snare with two velocity layers and a round robin, a hat
// with a filter the kit has no counterpart for, and a key whose sample is not there.
constexpr const char* kSfz =
    "// a test kit\n"
    "<control> default_path=samples/\n"
    "<group> group_label=Kick key=36\n"
    "<region> sample=kick.wav\n"
    "<group> group_label=Snare key=38\n"
    "<region> sample=snare_hard.wav lovel=100 hivel=127\n"
    "<region> sample=snare_soft.wav lovel=0 hivel=99\n"
    "<region> sample=snare_soft2.wav lovel=0 hivel=99 seq_position=2\n"
    "<group> key=42 cutoff=500\n"
    "<region> sample=hat.wav\n"
    "<region> sample=gone.wav key=44\n";

// The <gain> of each <layer> of a drumkit.xml, in order.
std::vector<std::string> LayerGains(const std::string& xml) {
  std::vector<std::string> gains;
  for (std::size_t layer = xml.find("<layer>"); layer != std::string::npos;
       layer = xml.find("<layer>", layer + 1)) {
    const std::size_t gain = xml.find("<gain>", layer) + 6;
    gains.push_back(xml.substr(gain, xml.find("</gain>", gain) - gain));
  }
  return gains;
}

class ImportExportTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    for (const char* folder : {"a", "b", "c", "out", "sfz/samples"})
      std::filesystem::create_directories(Path(folder));
    WriteTinyWave(Path("a/bd_01.wav"), {8000, 1, 16, 16});
    WriteTinyWave(Path("b/bd_01.wav"), {8000, 1, 16, 24});
    WriteTinyWave(Path("c/sn.wav"), {8000, 1, 16, 20});
    std::ofstream(Path("sfz/kit.sfz"), std::ios::binary) << kSfz;
    for (const char* name :
         {"kick.wav", "snare_hard.wav", "snare_soft.wav", "snare_soft2.wav", "hat.wav"})
      WriteTinyWave(Path("sfz/samples/") + name);
    OpenShell();
  }

  void Import(const std::string& path) {
    dialogAnswer_ = path;
    Trigger("importKit");
  }
};

TEST_F(ImportExportTest, AnImportReplacesTheKitWithAReportAndUndoBringsItBack) {
  Transfer("a", "bd_01.wav", 1, 1);
  ReplaceEditText(form_->PadNameEdit, "my kick");
  const TKit before = Kit;
  QUndoStack& stack = form_->Document().UndoStack();
  const int steps = stack.count();

  choiceAnswers_.push_back({2, false});  // Cancel
  Import(Path("sfz/kit.sfz"));
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Text, kImportQuestion);
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_EQ(Kit, before);

  choiceAnswers_.push_back({1, false});  // Don't save
  Import(Path("sfz/kit.sfz"));
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].Kind, TFileDialogKind::Open);
  EXPECT_EQ(dialogs_[0].Title, "Import kit");
  EXPECT_EQ(Kit.Pads[1].Name, "Kick");
  EXPECT_EQ(Kit.Pads[1].RootKey, 36);
  EXPECT_EQ(Kit.Pads[2].Name, "Snare");
  EXPECT_EQ(Kit.Pads[2].Zones, 2);
  EXPECT_EQ(Kit.Sounds[5].Path, Path("sfz/samples/snare_hard.wav"));
  EXPECT_EQ(Kit.Sounds[6].Path, Path("sfz/samples/snare_soft.wav"));
  EXPECT_EQ(Kit.Pads[3].Name, "hat");
  EXPECT_EQ(Kit.Pads[4].RootKey, 44);
  EXPECT_EQ(Kit.Sounds[13].FileName, "gone.wav");
  EXPECT_EQ(Kit.Sounds[13].Path, "");
  // Pad 1 is shown; the texts stay as they were.
  EXPECT_EQ(Kit.CurrentPad, 1);
  EXPECT_EQ(form_->PadNameEdit->Text(), "Kick");
  EXPECT_EQ(form_->PadButton(2)->Caption(), "Snare");
  EXPECT_EQ(form_->CopyrightEdit->Text(), "jorin vasko");

  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Title, "Import kit");
  EXPECT_EQ(lists_[0].Text,
            "kit.sfz is now a new kit. What became what, and what the kit does not hold:");
  EXPECT_EQ(lists_[0].Items,
            (std::vector<std::string>{
                "Imported:", "    pad 1 \"Kick\": key 36, 1 zone (kick.wav) from key 36",
                "    pad 2 \"Snare\": key 38, 2 zones (snare_hard.wav, snare_soft.wav) from key 38",
                "    pad 3 \"hat\": key 42, 1 zone (hat.wav) from key 42",
                "    pad 4 \"gone\": key 44, 1 zone (gone.wav) from key 44",
                "Not imported:", "    Opcodes without a counterpart, ignored: cutoff",
                "    pad 2 \"Snare\": 1 round robin or stacked layer with the velocity range of "
                "another, left out: snare_soft2.wav (velocities 0-99, line 8)",
                "    pad 4 \"gone\", zone 1: missing sample " + Path("sfz/samples/gone.wav") +
                    " (line 11)"}));
  EXPECT_EQ(Status(), "Imported " + Path("sfz/kit.sfz") +
                          ": 4 pads. 1 sample is missing; File > Locate samples\u2026 can look "
                          "for it.");

  // A new kit with changes to lose, one undo step after the kit before.
  EXPECT_EQ(form_->Document().FileName(), "");
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());
  ASSERT_EQ(stack.count(), steps + 1);
  EXPECT_EQ(stack.undoText().toStdString(), "import kit.sfz");
  stack.undo();
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->PadNameEdit->Text(), "my kick");
  EXPECT_EQ(form_->PadButton(1)->Caption(), "my kick");
}

// The choice before the import, made in its dialog: OK imports what was chosen as one undo step;
// Cancel leaves the kit as it was, with nothing to undo.
TEST_F(ImportExportTest, TheChoiceDialogsOkImportsAsOneUndoStepAndCancelChangesNothing) {
  Transfer("a", "bd_01.wav", 1, 1);
  const TKit before = Kit;
  QUndoStack& stack = form_->Document().UndoStack();
  const int steps = stack.count();
  unqueuedChoice_ = "Don't save";  // the unsaved-changes question, at each import

  std::vector<std::string> shown;
  importChoice_ = [&](TImportChoiceDialog& dialog) {
    QTreeWidget& table = dialog.Table();
    for (int i = 0; i < table.topLevelItemCount(); ++i)
      shown.push_back(table.topLevelItem(i)->text(0).toStdString());
    // Leave out the hat; the key 44 instrument up one; play it; General MIDI keys.
    table.topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    table.setCurrentItem(table.topLevelItem(3));
    dialog.Button("up")->click();
    dialog.Button("play")->click();
    table.topLevelItem(0)->setText(1, "35");
    dialog.Button("generalMidi")->click();
    return false;
  };
  const std::size_t playsBefore = plays_.size();
  Import(Path("sfz/kit.sfz"));
  EXPECT_EQ(importChoices_, 1);
  EXPECT_EQ(shown, (std::vector<std::string>{"Kick", "Snare", "hat", "gone"}));
  ASSERT_EQ(plays_.size(), playsBefore + 1);
  EXPECT_EQ(plays_.back(), Path("sfz/samples/gone.wav"));
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(stack.count(), steps);
  EXPECT_TRUE(lists_.empty());

  importChoice_ = [](TImportChoiceDialog& dialog) {
    QTreeWidget& table = dialog.Table();
    table.topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    table.setCurrentItem(table.topLevelItem(3));
    dialog.Button("up")->click();
    table.topLevelItem(0)->setText(1, "35");
    // The pad name column: what the pad shows.
    table.topLevelItem(1)->setText(5, "My snare");
    return true;
  };
  Import(Path("sfz/kit.sfz"));
  ASSERT_EQ(stack.count(), steps + 1);
  EXPECT_EQ(stack.undoText().toStdString(), "import kit.sfz");
  EXPECT_EQ(Kit.Pads[1].Name, "Kick");
  EXPECT_EQ(Kit.Pads[1].RootKey, 35);
  EXPECT_EQ(Kit.Pads[2].Name, "My snare");
  EXPECT_EQ(Kit.Pads[3].Name, "gone");
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(4, 1)].FileName, "");
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_NE(std::find(lists_[0].Items.begin(), lists_[0].Items.end(),
                      "    Instruments not chosen, left out: \"hat\" (key 42)"),
            lists_[0].Items.end());
  stack.undo();
  EXPECT_EQ(Kit, before);
}

// What the choice dialog shows of an instrument of five layers written softest first, as a
// Hydrogen kit has them: layer 1 the loudest, the instrument's row naming the sample Play
// sounds, a level just under unity as 0.0 dB, the whole name readable, and a fifth layer ticked
// refused in words.
TEST_F(ImportExportTest, TheChoiceDialogListsLayersLoudestFirstAndSaysWhyAFifthIsRefused) {
  TImportedInstrument kick;
  kick.Name = "Kick (Tama Superstar 22\" with a felt beater)";
  kick.Origin = "instrument 1";
  kick.Key = 36;
  for (int i = 1; i <= 5; ++i) {
    TImportedLayer layer;
    layer.Sample = "/kit/kick_v" + std::to_string(i) + ".flac";
    layer.Low = (i - 1) * 0.2;
    layer.High = i * 0.2;
    layer.VelocityLow = (i - 1) * 25;
    layer.VelocityHigh = i * 25;
    layer.GainDb = i == 5 ? -0.04 : -3;
    kick.Layers.push_back(layer);
  }
  TImportSource source;
  source.Instruments.push_back(kick);
  TImportChoice choice(std::move(source));
  TImportChoiceDialog dialog(choice, "/kit/drumkit.xml", nullptr);
  dialog.show();
  QTreeWidget& table = dialog.Table();
  QTreeWidgetItem* row = table.topLevelItem(0);
  ASSERT_EQ(row->childCount(), 5);
  EXPECT_EQ(row->text(4).toStdString(), "kick_v5.flac");
  EXPECT_EQ(row->child(0)->text(4).toStdString(), "kick_v5.flac");
  EXPECT_EQ(row->child(0)->text(3).toStdString(), "0.0 dB");
  EXPECT_EQ(row->child(1)->text(3).toStdString(), "-3.0 dB");
  EXPECT_EQ(row->child(4)->text(4).toStdString(), "kick_v1.flac");
  EXPECT_GE(table.columnWidth(0), table.fontMetrics().horizontalAdvance(row->text(0)));

  // The rules leave out one of the five; ticking it is refused, with the reason.
  QTreeWidgetItem* left = nullptr;
  for (int i = 0; i < 5; ++i)
    if (row->child(i)->checkState(0) == Qt::Unchecked) left = row->child(i);
  ASSERT_NE(left, nullptr);
  left->setCheckState(0, Qt::Checked);
  EXPECT_EQ(left->checkState(0), Qt::Unchecked);
  EXPECT_NE(dialog.Note().find("A pad holds at most 4 zones: leave out another layer first."),
            std::string::npos)
      << dialog.Note();
}

// A row of the choice dragged to a place between others, as the view receives it: entering,
// moving to `where` (in the table's viewport) and let go there. True when the table took it.
bool DropOnTable(QTreeWidget& table, const QMimeData& dragged, const QPoint& where) {
  QWidget* viewport = table.viewport();
  QDragEnterEvent enter(where, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDragMoveEvent move(where, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  QDropEvent drop(where, Qt::MoveAction, &dragged, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  return drop.isAccepted();
}

std::vector<std::string> Rows(const QTreeWidget& table) {
  std::vector<std::string> rows;
  for (int i = 0; i < table.topLevelItemCount(); ++i)
    rows.push_back(table.topLevelItem(i)->text(0).toStdString());
  return rows;
}

// The order by drag: a row dropped on another's upper half goes before it, one dropped below the
// rows after the last; a layer does not drag and foreign data moves nothing. OK imports in the
// order shown.
TEST_F(ImportExportTest, AnInstrumentDraggedInTheChoiceDialogIsImportedInItsNewPlace) {
  unqueuedChoice_ = "Don't save";
  std::vector<std::vector<std::string>> orders;
  std::vector<bool> taken;
  importChoice_ = [&](TImportChoiceDialog& dialog) {
    dialog.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget& table = dialog.Table();
    QAbstractItemModel& model = *table.model();
    const auto drag = [&](int row) {
      return std::unique_ptr<QMimeData>(model.mimeData({model.index(row, 0)}));
    };
    const QRect kick = table.visualItemRect(table.topLevelItem(0));
    // "gone" onto Kick's upper half: first.
    taken.push_back(DropOnTable(table, *drag(3), kick.center() - QPoint(0, kick.height() / 4)));
    orders.push_back(Rows(table));
    // Kick, now second, below every row: last.
    const QRect last = table.visualItemRect(table.topLevelItem(3));
    taken.push_back(DropOnTable(table, *drag(1), QPoint(last.center().x(), last.bottom() + 20)));
    orders.push_back(Rows(table));
    // A layer carries nothing; text from elsewhere is refused.
    table.topLevelItem(1)->setExpanded(true);
    EXPECT_EQ(model.mimeData({model.index(0, 0, model.index(1, 0))}), nullptr);
    QMimeData text;
    text.setText("Kick");
    taken.push_back(DropOnTable(table, text, kick.center()));
    orders.push_back(Rows(table));
    return true;
  };
  Import(Path("sfz/kit.sfz"));
  EXPECT_EQ(taken, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(orders, (std::vector<std::vector<std::string>>{{"gone", "Kick", "Snare", "hat"},
                                                           {"gone", "Snare", "hat", "Kick"},
                                                           {"gone", "Snare", "hat", "Kick"}}));
  std::vector<std::string> pads;
  for (int pad = 1; pad <= 4; ++pad) pads.push_back(Kit.Pads[pad].Name);
  EXPECT_EQ(pads, (std::vector<std::string>{"gone", "Snare", "hat", "Kick"}));
  EXPECT_EQ(Kit.Pads[4].RootKey, 36);
}

// Files that cannot be imported: a message says why, and the kit stays as it was.
struct RefusedCase {
  const char* Label;
  const char* File;
  const char* Text;
  // The file's full path is put where "%" stands.
  const char* Message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.Label;
}

class RefusedImportTest : public ImportExportTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImportTest, SaysWhyAndLeavesTheKit) {
  const RefusedCase& c = GetParam();
  std::ofstream(Path(c.File), std::ios::binary) << c.Text;
  Transfer("a", "bd_01.wav", 1, 1);
  const TKit before = Kit;
  const int steps = form_->Document().UndoStack().count();
  choiceAnswers_.push_back({1, false});  // the unsaved-changes question: Don't save
  Import(Path(c.File));

  std::string expected = c.Message;
  expected.replace(expected.find('%'), 1, Path(c.File));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, TMessageKind::Error);
  EXPECT_EQ(messages_[0].Text, expected);
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->Document().UndoStack().count(), steps);
  EXPECT_TRUE(lists_.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedImportTest,
    ::testing::Values(
        RefusedCase{"MalformedSfz", "bad.sfz", "<region sample=x.wav\n",
                    "Cannot import %, line 1: a header without its closing \">\""},
        RefusedCase{"HydrogenKitWithoutSamples", "drumkit.xml",
                    "<drumkit_info><name>x</name><instrumentList><instrument><name>a</name>"
                    "</instrument></instrumentList></drumkit_info>",
                    "Cannot import %: no instrument has a sample, so there is nothing to import"},
        RefusedCase{"NoKitOfAnotherSampler", "kit.txt", "vst samples,\r\n",
                    "Cannot import %: ZB6edit imports SFZ instruments (.sfz) and Hydrogen drum "
                    "kits (drumkit.xml, or the folder holding it)."}),
    [](const ::testing::TestParamInfo<RefusedCase>& row) { return std::string(row.param.Label); });

// An export, answered with or without copying the samples, then imported back through the menu.
struct RoundTripCase {
  const char* Label;
  const char* Action;
  const char* Answer;  // what the user types in the save dialog
  bool Copy;  // the samples are copied beside the export (the answer to the question SFZ asks)
  const char* Exported;
  const char* SampleFolder;  // where the copies go
  // Everything the export leaves in "out".
  std::set<std::string> Files;
  // Where pad 1, pad 2 (zones 1 and 2), pad 3 and pad 4 find their samples after the import.
  std::vector<std::string> Samples;
};

void PrintTo(const RoundTripCase& c, std::ostream* out) {
  *out << c.Label;
}

class ExportRoundTripTest : public ImportExportTest,
                            public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(ExportRoundTripTest, ImportingTheExportGivesTheSamePads) {
  const RoundTripCase& c = GetParam();
  // Two different bd_01.wav, a pad of two zones, two pads that cut each other off (group 5).
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("b", "bd_01.wav", 2, 1);
  Transfer("c", "sn.wav", 2, 2);
  Transfer("c", "sn.wav", 3, 1);
  TypeGroup("5");
  Transfer("a", "bd_01.wav", 4, 1);
  TypeGroup("5");
  ReplaceEditText(form_->PadNameEdit, "big kick");
  const TKit exported = Kit;

  answer_ = c.Copy;
  listAnswer_ = true;
  dialogAnswer_ = Path(c.Answer);
  const bool hydrogen = std::string(c.Action) == "exportHydrogen";
  // Export anyway, past the warning that the author is the window's initial text.
  if (hydrogen) choiceAnswers_.push_back({0, false});
  Trigger(c.Action);
  if (hydrogen) {
    ASSERT_EQ(choices_.size(), 1u);
    EXPECT_NE(choices_[0].Text.find("the window's initial text \"jorin vasko\""),
              std::string::npos)
        << choices_[0].Text;
    // A Hydrogen kit plays only samples in its own folder: nothing to ask, they are copied.
    EXPECT_TRUE(messages_.empty()) << messages_.front().Text;
    std::ifstream xml(Path(c.Exported));
    const std::string text{std::istreambuf_iterator<char>(xml), {}};
    EXPECT_NE(text.find("<author>jorin vasko</author>"), std::string::npos) << text;
    EXPECT_NE(text.find("<license>Copyright jorin vasko</license>"), std::string::npos) << text;
  } else {
    ASSERT_EQ(messages_.size(), 1u) << messages_.back().Text;
    EXPECT_NE(messages_[0].Text.find("Copy the kit's samples into " + Path(c.SampleFolder) +
                                     ", beside the exported file?"),
              std::string::npos)
        << messages_[0].Text;
  }
  std::set<std::string> files;
  for (const auto& [name, bytes] : FolderFiles(Path("out"))) files.insert(name);
  EXPECT_EQ(files, c.Files);
  EXPECT_EQ(Status(), "Exported " + Path(c.Exported) +
                          (c.Copy ? ", with its samples beside it."
                                  : ", referring to the samples where they are."));
  // The kit itself does not change.
  EXPECT_EQ(Kit, exported);
  EXPECT_EQ(form_->Document().FileName(), "");

  choiceAnswers_.push_back({1, false});  // the kit has unsaved changes: Don't save
  Import(Path(c.Exported));
  // The kit before the import was the exported one: only a new undo step shows it came back.
  ASSERT_EQ(form_->Document().UndoStack().undoText().toStdString(),
            "import " + std::filesystem::path(c.Exported).filename().string());
  for (int pad = 1; pad <= PadCount; ++pad) {
    EXPECT_EQ(Kit.Pads[pad].Name, exported.Pads[pad].Name) << "pad " << pad;
    EXPECT_EQ(Kit.Pads[pad].RootKey, exported.Pads[pad].RootKey) << "pad " << pad;
    EXPECT_EQ(Kit.Pads[pad].Zones, exported.Pads[pad].Zones) << "pad " << pad;
    EXPECT_EQ(Kit.Pads[pad].Group, exported.Pads[pad].Group) << "pad " << pad;
  }
  EXPECT_EQ(Kit.Pads[4].Name, "big kick");
  EXPECT_EQ(Kit.Pads[4].Group, 5);
  std::vector<std::string> samples;
  for (int slot : {1, 5, 6, 9, 13}) {
    EXPECT_EQ(Kit.Sounds[slot].FileName,
              std::filesystem::path(Kit.Sounds[slot].Path).filename().string());
    samples.push_back(Kit.Sounds[slot].Path);
  }
  std::vector<std::string> expected;
  for (const std::string& sample : c.Samples) expected.push_back(Path(sample));
  EXPECT_EQ(samples, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ExportRoundTripTest,
    ::testing::Values(
        RoundTripCase{"SfzReferringToTheSamples",
                      "exportSfz",
                      "out/gig",
                      false,
                      "out/gig.sfz",
                      "out",
                      {"gig.sfz"},
                      {"a/bd_01.wav", "b/bd_01.wav", "c/sn.wav", "c/sn.wav", "a/bd_01.wav"}},
        RoundTripCase{
            "SfzWithCopies",
            "exportSfz",
            "out/gig.sfz",
            true,
            "out/gig.sfz",
            "out",
            {"gig.sfz", "gig.txt", "bd_01.wav", "bd_01 (2).wav", "sn.wav"},
            {"out/bd_01.wav", "out/bd_01 (2).wav", "out/sn.wav", "out/sn.wav", "out/bd_01.wav"}},
        // Hydrogen plays only samples in the kit's own folder: the export copies them without
        // asking, and writes no kit file for the instrument there.
        RoundTripCase{
            "HydrogenIsAFolderWithItsSamples",
            "exportHydrogen",
            "out/gig",
            true,
            "out/gig/drumkit.xml",
            "out/gig",
            {"gig/drumkit.xml", "gig/bd_01.wav", "gig/bd_01 (2).wav", "gig/sn.wav"},
            {"out/gig/bd_01.wav", "out/gig/bd_01 (2).wav", "out/gig/sn.wav", "out/gig/sn.wav",
             "out/gig/bd_01.wav"}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& row) {
      return std::string(row.param.Label);
    });

// The author and licence of a Hydrogen kit come from the copyright text: its initial text is
// warned of before anything is asked or written, and Cancel there exports nothing.
TEST_F(ImportExportTest, AHydrogenExportWarnsOfThePlaceholderAuthorAsASaveDoes) {
  Transfer("a", "bd_01.wav", 1, 1);
  dialogAnswer_ = Path("out/gig");
  Trigger("exportHydrogen");  // the unqueued answer: Cancel
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Choices, (std::vector<std::string>{"Export anyway", "Cancel"}));
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_FALSE(std::filesystem::exists(Path("out/gig")));

  ReplaceEditText(form_->CopyrightEdit, "Ann Drummer");
  Trigger("exportHydrogen");
  EXPECT_EQ(choices_.size(), 1u) << choices_.back().Text;
  std::ifstream xml(Path("out/gig/drumkit.xml"));
  const std::string text{std::istreambuf_iterator<char>(xml), {}};
  EXPECT_NE(text.find("<author>Ann Drummer</author>"), std::string::npos) << text;
}

TEST_F(ImportExportTest, AnExportListsWhatTheOtherSamplerWillNotGet) {
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("b", "bd_01.wav", 2, 1);
  TypeZoneCount("2");  // zone 2 of pad 2 stays empty
  answer_ = false;
  dialogAnswer_ = Path("out/gig");
  Trigger("exportSfz");

  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].Title, "Export SFZ");
  // A kit never saved: beside the samples the browser shows.
  EXPECT_EQ(dialogs_[0].FileName, Path("b/drumkit.sfz"));
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Title, "Export SFZ");
  EXPECT_EQ(lists_[0].Items, std::vector<std::string>{
                                 "pad 2 \"kick2\" left out: not every one of its 2 zones holds a "
                                 "sample"});
  EXPECT_TRUE(Exists(Path("out/gig.sfz")));
}

// With copies, the export asks one question after its file: whether to copy. The pad left out is
// named once, in the report after it, not also among the copy's notes before.
TEST_F(ImportExportTest, AnSfzExportWithCopiesAsksOneQuestion) {
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("b", "bd_01.wav", 2, 1);
  TypeZoneCount("2");
  answer_ = true;
  listAnswer_ = true;
  dialogAnswer_ = Path("out/gig");
  Trigger("exportSfz");

  ASSERT_EQ(dialogs_.size(), 1u);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text.rfind("Copy the kit's samples into ", 0), 0u) << messages_[0].Text;
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Text.rfind("Exported to ", 0), 0u) << lists_[0].Text;
  EXPECT_TRUE(choices_.empty());
  EXPECT_TRUE(Exists(Path("out/gig.sfz")));
  EXPECT_TRUE(Exists(Path("out/gig.txt")));
}

// A zone's level goes into the copies when the user accepts; a copy that would clip is named with
// its peak first, and cancelling there writes nothing.
TEST_F(ImportExportTest, AnExportOffersToApplyTheZoneLevelsAndWarnsOfClipping) {
  unqueuedChoice_ = "Export anyway";  // past the placeholder author
  WriteWave16(Path("a/loud.wav"), {20000, -1000});
  Transfer("a", "loud.wav", 1, 1);
  ASSERT_TRUE(form_->Editing().Rules().SetZoneLevel(1, 1, 6).Done);
  answer_ = true;
  listAnswer_ = false;
  dialogAnswer_ = Path("out/gig");
  Trigger("exportHydrogen");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text,
            std::string("1 zone of the kit plays") + kApplyLevelsToHydrogenQuestion);
  ASSERT_EQ(lists_.size(), 1u);
  // 20000 of 32768 is -4.3 dBFS; 6 dB above, +1.7.
  EXPECT_EQ(lists_[0].Items,
            std::vector<std::string>{"pad 1, zone 1 (loud.wav) at +6.0 dB peaks at +1.7 dBFS"});
  EXPECT_FALSE(std::filesystem::exists(Path("out/gig")));

  listAnswer_ = true;
  Trigger("exportHydrogen");
  SndfileHandle copy(Path("out/gig/loud.wav"));
  ASSERT_EQ(copy.format(), SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  short samples[2] = {};
  ASSERT_EQ(copy.read(samples, 2), 2);
  EXPECT_EQ(samples[0], 32767);
  EXPECT_NEAR(samples[1], -1995, 1);
  // The kit keeps its level: the copies are the export's, and drumkit.xml adds none.
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(1, 1)].LevelDb, 6.0);
  EXPECT_EQ(LayerGains(ReadFile(Path("out/gig/drumkit.xml"))), std::vector<std::string>{"1"});
}

// Not applied to copies (declined, or an SFZ that refers to the samples where they are), the
// level is written in the format's own field.
TEST_F(ImportExportTest, AnExportNotApplyingTheLevelsWritesThemInTheFormatsField) {
  unqueuedChoice_ = "Export anyway";  // past the placeholder author
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 2, 1);
  ASSERT_TRUE(form_->Editing().Rules().SetZoneLevel(1, 1, -6).Done);
  answer_ = false;  // the SFZ refers to the samples; the Hydrogen copies keep no level
  dialogAnswer_ = Path("out/gig");
  Trigger("exportSfz");
  ASSERT_EQ(messages_.size(), 1u);  // only whether to copy: the levels are not offered
  const std::string sfz = ReadFile(Path("out/gig.sfz"));
  EXPECT_NE(sfz.find("volume=-6 sample=../a/bd_01.wav"), std::string::npos) << sfz;
  EXPECT_NE(sfz.find("hivel=127 sample=../c/sn.wav"), std::string::npos) << sfz;

  Trigger("exportHydrogen");
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1].Text,
            std::string("1 zone of the kit plays") + kApplyLevelsToHydrogenQuestion);
  EXPECT_EQ(LayerGains(ReadFile(Path("out/gig/drumkit.xml"))),
            (std::vector<std::string>{"0.501187", "1"}));
  // The copy is the sample as recorded.
  EXPECT_EQ(ReadFile(Path("out/gig/bd_01.wav")), ReadFile(Path("a/bd_01.wav")));
}

TEST_F(ImportExportTest, AKitWithNothingToExportAsksForNoFile) {
  Trigger("exportHydrogen");
  EXPECT_TRUE(dialogs_.empty());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Text,
            "No pad has a sample in every one of its zones: there is nothing to export.");
}

TEST_F(ImportExportTest, ACancelledCopyExportsNothingAndRemovesTheKitFolderItMade) {
  unqueuedChoice_ = "Export anyway";  // past the placeholder author
  Transfer("a", "bd_01.wav", 1, 1);
  Transfer("c", "sn.wav", 3, 1);
  answer_ = true;
  cancelAtReport_ = 1;
  dialogAnswer_ = Path("out/gig");
  Trigger("exportHydrogen");

  ASSERT_EQ(progressRuns_.size(), 1u);
  EXPECT_EQ(progressRuns_[0].Title, "Export Hydrogen drum kit");
  EXPECT_FALSE(Exists(Path("out/gig")));
  EXPECT_TRUE(FolderFiles(Path("out")).empty());
  EXPECT_EQ(Status(), "Export Hydrogen drum kit was cancelled; nothing was written.");
}

}  // namespace
}  // namespace zb6::test
