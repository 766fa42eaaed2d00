// Nothing a musician puts into a kit is lost: samples found again on the next open, the save's
// warning of where the instrument will not find them, no silent overwrite of a file another
// window wrote, Save / Don't save / Cancel before an action drops the kit's changes, Locate in
// subfolders, the save and undo keys in both windows, and a status line that tells the truth.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ShellFixture.h"
#include "app/SaveWithSamples.h"
#include "common/TinyWave.h"
#include "common/WorkedExampleKitFile.h"
#include "editing/Editing.h"
#include "editor_window/zb6Edit.h"
#include "overview/OverviewWindow.h"
#include "platform/toolkit/Edit.h"

namespace zb6::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kSaveChoices{"Save", "Don't save", "Cancel"};

// Lets the event loop run until `done` holds: a file watch reports through it. Not a timing
// check: the bound only keeps a broken watch from hanging the test.
bool WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i) QTest::qWait(10);
  return done();
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

class NothingLostTest : public ShellFixture {
 protected:
  void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, modifiers);
  }
  QLabel* StatusPart(const char* name) const {
    return form_->StatusBar()->findChild<QLabel*>(name);
  }
  // Texts the instrument's lookup follows: no location warning for a kit of the browser's
  // folder.
  void FillInTheTexts() {
    ReplaceEditText(form_->EditDirectory, samples_);
    ReplaceEditText(form_->CopyrightEdit, "me");
  }
  const TSound& Zone(int pad, int zone) const { return Kit.Sounds[Kit.SoundSlot(pad, zone)]; }
};

// Fault 1: a kit of samples from two folders, saved with Ctrl+S while the sample directory is
// still the window's initial text, lost every sample on the next open.
TEST_F(NothingLostTest, AKitOfTwoFoldersSavedWithCtrlSOpensAgainWithEverySample) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  Transfer("other", "tom.wav", 2, 1);
  dialogAnswer_ = Path("kits/two");
  Press(form_->Widget(), Qt::Key_S, Qt::ControlModifier);  // "Save anyway" to the warning
  ASSERT_TRUE(Exists(Path("kits/two.txt")));
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Choices, (std::vector<std::string>{
                                     "Save anyway", "Save with samples into one folder", "Cancel"}));
  EXPECT_NE(choices_[0].Text.find("\"type in directory\""), std::string::npos) << choices_[0].Text;
  EXPECT_NE(choices_[0].Text.find("tom.wav"), std::string::npos) << choices_[0].Text;
  const std::string written = ReadFile(Path("kits/two.txt"));

  // As after quitting: a new window and editing, the kit opened from the command line.
  shell_.reset();
  form_.reset();
  TFreshEditorState::Reset();
  OpenShell();
  ASSERT_TRUE(shell_->OpenKitUnasked(Path("kits/two.txt")));
  EXPECT_EQ(Zone(1, 1).Path, samples_ + "/bd01.wav");
  EXPECT_EQ(Zone(2, 1).Path, Path("other/tom.wav"));
  EXPECT_EQ(Status(), "Opened " + Path("kits/two.txt") + ".");
  EXPECT_TRUE(messages_.empty());
  // The kit file is what it was, and nothing appeared beside it.
  EXPECT_EQ(ReadFile(Path("kits/two.txt")), written);
  EXPECT_EQ(FilesIn(Path("kits")), (std::set<std::string>{"two.txt"}));
}

// Fault: every later Ctrl+S asked "Save anyway" again about the same warnings. Once accepted
// they are remembered with the kit file, also after a restart, until File > Ask again about
// accepted warnings brings them back.
TEST_F(NothingLostTest, AnAcceptedWarningIsAskedAgainOnlyWhenAskedFor) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  Transfer("other", "tom.wav", 2, 1);
  dialogAnswer_ = Path("kits/two");
  Trigger("saveKit");  // "Save anyway"
  ASSERT_EQ(choices_.size(), 1u);

  shell_.reset();
  form_.reset();
  Kit = TKit{};
  OpenShell();
  ASSERT_TRUE(shell_->OpenKitUnasked(Path("kits/two.txt")));
  ClickPad(1);
  ReplaceEditText(form_->PadNameEdit, "kick2");
  Trigger("saveKit");
  EXPECT_EQ(choices_.size(), 1u) << "nothing new to say";
  EXPECT_NE(ReadFile(Path("kits/two.txt")).find("kick2"), std::string::npos);
  // A sample more changes the words of where the samples are: that is asked about.
  Transfer("samples", "sn_hard.wav", 3, 1);
  Trigger("saveKit");
  ASSERT_EQ(choices_.size(), 2u);
  EXPECT_EQ(choices_[1].Text.find("Initial texts:"), std::string::npos) << choices_[1].Text;

  Trigger("askAgainAboutWarnings");
  EXPECT_EQ(Status(), "The next save asks again about every warning of two.txt.");
  Trigger("saveKit");
  ASSERT_EQ(choices_.size(), 3u);
  EXPECT_NE(choices_[2].Text.find("Initial texts:"), std::string::npos) << choices_[2].Text;
}

// The save's one question offers to save with samples, into the folder of the name just chosen
// and under that name: no second dialog asks for it.
TEST_F(NothingLostTest, TheSaveWarningsSaveWithSamplesPutsTheKitAndItsSamplesInOneFolder) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  Transfer("other", "tom.wav", 2, 1);
  choiceAnswers_.push_back({1, false});  // Save with samples into one folder
  dialogAnswer_ = Path("gig/new/two");   // a folder not made yet
  listAnswer_ = true;                    // "Save" past the note that the folder is made
  Trigger("saveKit");
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(choices_.size(), 1u);
  EXPECT_EQ(FilesIn(Path("gig/new")), (std::set<std::string>{"two.txt", "bd01.wav", "tom.wav"}));
  EXPECT_EQ(form_->Document().FileName(), Path("gig/new/two.txt"));
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
}

// Fault 2: two windows on one kit file; B saved, then A saved over it without a word.
TEST_F(NothingLostTest, ASaveOverAFileAnotherWindowWroteAsksAndCancelKeepsThatFile) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  FillInTheTexts();
  dialogAnswer_ = Path("kits/shared");
  Trigger("saveKit");
  const std::string file = Path("kits/shared.txt");
  ASSERT_EQ(form_->Document().FileName(), file);
  EXPECT_FALSE(shell_->FileWatch().Offered());

  TKit kitOfB;
  TEditing b(kitOfB);
  ASSERT_TRUE(b.Files().Open(file).Done);
  b.Rules().SetPadName(1, "KickB");
  ASSERT_TRUE(b.Files().Save(file).Done);
  const std::string bytesOfB = ReadFile(file);

  // A says so at once, before any save.
  ASSERT_TRUE(WaitFor([this] { return shell_->FileWatch().Offered(); }));
  EXPECT_NE(Status().find("shared.txt changed on disk"), std::string::npos) << Status();

  ReplaceEditText(form_->PadNameEdit, "StickA");
  choices_.clear();
  choiceAnswers_.push_back({2, false});  // Cancel
  Press(form_->Widget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Choices,
            (std::vector<std::string>{"Overwrite", "Save as\u2026", "Cancel"}));
  EXPECT_EQ(ReadFile(file), bytesOfB);
  EXPECT_TRUE(form_->Editing().Files().WorkChanged());

  choiceAnswers_.push_back({0, false});  // Overwrite
  Trigger("saveKit");
  EXPECT_NE(ReadFile(file).find(",StickA,"), std::string::npos);
  EXPECT_FALSE(shell_->FileWatch().Offered());

  // B writes again; A, with changes of its own, reloads: the question first, then B's kit.
  ASSERT_TRUE(b.Files().Open(file).Done);
  b.Rules().SetPadName(1, "KickC");
  ASSERT_TRUE(b.Files().Save(file).Done);
  ASSERT_TRUE(WaitFor([this] { return shell_->FileWatch().Offered(); }));
  ReplaceEditText(form_->PadNameEdit, "mine");
  choices_.clear();
  choiceAnswers_.push_back({0, false});  // Reload
  Trigger("reloadKit");
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Choices, (std::vector<std::string>{"Reload", "Cancel"}));
  EXPECT_EQ(Kit.Pads[1].Name, "KickC");
  EXPECT_FALSE(shell_->FileWatch().Offered());
  // The changes given up come back with Undo.
  Trigger("undo");
  EXPECT_EQ(Kit.Pads[1].Name, "mine");
}

TEST_F(NothingLostTest, SaveWithSamplesIntoAFolderChangedSinceThePlanAsksFirst) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  fs::create_directories(Path("gig"));
  WriteTinyWave(Path("gig/bd01.wav"), {8000, 1, 16, 24});  // another bd01.wav: kept apart
  // While the user reads the last note before the save, another program writes in the folder.
  int notes = 0;
  SetListDialogPresenter([&](const TListDialogRequest&) {
    ++notes;
    if (notes == 1 || notes == 2)
      std::ofstream(Path("gig/written meanwhile " + std::to_string(notes) + ".txt")) << notes;
    return true;
  });
  int lookAgain = 0;
  SetChoicePresenter([&](const TChoiceRequest& request) {
    if (request.Choices.front() == "Replace") return TChoiceAnswer{1, false};  // Keep both
    EXPECT_EQ(request.Choices, (std::vector<std::string>{"Look again", "Cancel"}));
    ++lookAgain;
    return TChoiceAnswer{lookAgain == 1 ? 1 : 0, false};
  });
  dialogAnswer_ = Path("gig/kit");
  Trigger("saveWithSamples");
  EXPECT_EQ(lookAgain, 1);  // answered Cancel
  EXPECT_EQ(FilesIn(Path("gig")),
            (std::set<std::string>{"bd01.wav", "written meanwhile 1.txt"}));

  // Looked at again, the folder is planned anew and the save goes through once it stays as the
  // plan saw it.
  Trigger("saveWithSamples");
  EXPECT_EQ(lookAgain, 2);
  EXPECT_EQ(notes, 3);
  EXPECT_EQ(FilesIn(Path("gig")),
            (std::set<std::string>{"bd01.wav", "bd01 (2).wav", "kit.txt",
                                   "written meanwhile 1.txt", "written meanwhile 2.txt"}));
}

// Fault 4: the questions offered only Yes and No. Every action that drops the kit's changes,
// with each answer: Save writes them and goes on, Don't save goes on, Cancel stops.
enum class TDrop { Close, NewKit, Reset, Open, Import, DropKitFile };

class SaveFirstTest : public NothingLostTest,
                      public ::testing::WithParamInterface<std::tuple<TDrop, int>> {};

TEST_P(SaveFirstTest, SaveGoesOnSavedDontSaveGoesOnCancelStops) {
  const auto [action, answer] = GetParam();
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  FillInTheTexts();
  dialogAnswer_ = Path("kits/mine");
  Trigger("saveKit");
  const std::string kitFile = Path("kits/mine.txt");
  fs::copy_file(kitFile, Path("kits/other.txt"));
  WriteTinyWave(Path("kits/sn.wav"));
  std::ofstream(Path("kits/kit.sfz")) << "<region> sample=sn.wav key=38\n";
  ReplaceEditText(form_->PadNameEdit, "changed");
  const std::string before = ReadFile(kitFile);
  choices_.clear();
  choiceAnswers_.push_back({answer, false});

  bool done = false;
  switch (action) {
    case TDrop::Close:
      done = form_->Widget()->close();
      break;
    case TDrop::NewKit:
      Trigger("newKit");
      done = Kit.Pads[1].Name == "kick1";
      break;
    case TDrop::Reset:
      ClickButton(form_->initialisierButton);
      done = Kit.Pads[1].Name == "kick1";
      break;
    case TDrop::Open:
      dialogAnswer_ = Path("kits/other.txt");
      Trigger("openKit");
      done = form_->Document().FileName() == Path("kits/other.txt");
      break;
    case TDrop::Import:
      dialogAnswer_ = Path("kits/kit.sfz");
      Trigger("importKit");
      done = form_->Document().UndoStack().undoText() == "import kit.sfz";
      break;
    case TDrop::DropKitFile:
      form_->OnKitFileDropped(Path("kits/other.txt"));
      done = form_->Document().FileName() == Path("kits/other.txt");
      break;
  }
  ASSERT_FALSE(choices_.empty());
  EXPECT_EQ(choices_[0].Choices, kSaveChoices);
  EXPECT_EQ(choices_[0].Text.rfind("The kit has changes that are not saved. Save them before ", 0),
            0u)
      << choices_[0].Text;
  EXPECT_EQ(choices_.size(), 1u) << "asked once";
  EXPECT_EQ(done, answer != 2);
  const bool saved = ReadFile(kitFile).find(",changed,") != std::string::npos;
  EXPECT_EQ(saved, answer == 0);
  if (answer != 0) {
    EXPECT_EQ(ReadFile(kitFile), before);
  }
  if (answer == 2) {
    EXPECT_EQ(Kit.Pads[1].Name, "changed");
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<TDrop, int>>& row) {
  static const char* const kActions[] = {"Close", "NewKit", "Reset", "Open", "Import",
                                         "DropKitFile"};
  static const char* const kAnswers[] = {"Save", "DontSave", "Cancel"};
  return std::string(kActions[static_cast<int>(std::get<0>(row.param))]) +
         kAnswers[std::get<1>(row.param)];
}

INSTANTIATE_TEST_SUITE_P(
    ActionsAndAnswers, SaveFirstTest,
    ::testing::Combine(::testing::Values(TDrop::Close, TDrop::NewKit, TDrop::Reset, TDrop::Open,
                                         TDrop::Import, TDrop::DropKitFile),
                       ::testing::Values(0, 1, 2)),
    CaseName);

TEST_F(NothingLostTest, SaveOfAKitWithoutANameAsksOneAndACancelledNameStopsTheAction) {
  OpenShell();
  Transfer("samples", "bd01.wav", 1, 1);
  choiceAnswers_.push_back({0, false});  // Save
  dialogAnswer_.reset();                 // the name dialog is cancelled
  Trigger("newKit");
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(Zone(1, 1).FileName, "bd01.wav");
  EXPECT_TRUE(form_->Editing().Files().KitChanged());
}

// Fault 5: every sample was one folder below the one picked, and Locate looked no deeper.
TEST_F(NothingLostTest, LocateFindsSamplesInSubfoldersAndStartsNextTimeWhereTheUserPicked) {
  OpenShell();
  std::ofstream(Path("kits/rock.txt"), std::ios::binary) << kWorkedExampleKitFile;
  fs::create_directories(Path("library/rock"));
  for (const char* name : {"bd01.wav", "sn_hard.wav", "sn_soft.wav"})
    WriteTinyWave(Path("library/rock/") + name);
  ASSERT_TRUE(shell_->OpenKitUnasked(Path("kits/rock.txt")));
  ASSERT_EQ(Zone(1, 1).Path, "");

  dialogAnswer_ = Path("library");
  Trigger("locateSamples");
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].FileName, Path("kits"));  // first time: the kit's folder
  EXPECT_EQ(progressRuns_.size(), 1u);
  EXPECT_EQ(Zone(1, 1).Path, Path("library/rock/bd01.wav"));
  EXPECT_EQ(Status().rfind("Found 3 of 4 missing samples in " + Path("library") + ".", 0), 0u)
      << Status();

  // hh_closed.wav is still missing: the next search starts in the folder picked last.
  dialogAnswer_.reset();
  Trigger("locateSamples");
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[1].FileName, Path("library"));
}

TEST_F(NothingLostTest, LocateCancelledLeavesTheKitAsItWas) {
  OpenShell();
  std::ofstream(Path("kits/rock.txt"), std::ios::binary) << kWorkedExampleKitFile;
  fs::create_directories(Path("library/rock"));
  WriteTinyWave(Path("library/rock/bd01.wav"));
  ASSERT_TRUE(shell_->OpenKitUnasked(Path("kits/rock.txt")));
  const TKit before = Kit;
  cancelAtReport_ = 1;
  dialogAnswer_ = Path("library");
  Trigger("locateSamples");
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(Status(), "Locate samples was cancelled; the kit is as it was.");
}

TEST_F(NothingLostTest, SaveAndUndoKeysWorkInBothWindowsAndTheMenusShowThem) {
  OpenShell();
  EXPECT_EQ(shell_->Action("saveKit")->shortcut(), QKeySequence("Ctrl+S"));
  EXPECT_EQ(shell_->Action("saveKitAs")->shortcut(), QKeySequence("Ctrl+Shift+S"));
  EXPECT_EQ(shell_->Action("undo")->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(shell_->Action("redo")->shortcuts(),
            (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

  Transfer("samples", "bd01.wav", 1, 1);
  FillInTheTexts();
  Press(form_->Widget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(dialogs_.size(), 1u);  // cancelled
  EXPECT_EQ(dialogs_[0].Kind, TFileDialogKind::Save);

  TOverviewWindow* overview = shell_->ShowOverview();
  form_->Document().EndMerging();
  ReplaceEditText(form_->PadNameEdit, "kick");
  Press(overview, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Kit.Pads[1].Name, "kick1");
  Press(overview, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Kit.Pads[1].Name, "kick");
  Press(overview, Qt::Key_Z, Qt::ControlModifier);
  Press(overview, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(Kit.Pads[1].Name, "kick");

  dialogAnswer_ = Path("kits/fromOverview");
  Press(overview, Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(ReadFile(Path("kits/fromOverview.txt")).find(",kick,bd01.wav,"), std::string::npos);
  Press(overview, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(dialogs_.size(), 3u);
}

TEST_F(NothingLostTest, TheStatusLineElidesALongMessageBesideTheKitFileName) {
  OpenShell();
  QLabel* message = StatusPart("statusMessage");
  QLabel* file = StatusPart("kitFileName");
  ASSERT_NE(message, nullptr);
  ASSERT_NE(file, nullptr);

  form_->Editing().StatusLine().Show("Saved.");
  EXPECT_EQ(message->text(), "Saved.");
  EXPECT_EQ(message->toolTip(), "");

  const std::string longText =
      "Cannot play " + std::string(120, 'x') + ".wav: the file is not an audio file libsndfile "
      "reads.";
  form_->Editing().StatusLine().Show(longText);
  EXPECT_EQ(message->toolTip().toStdString(), longText);
  EXPECT_TRUE(message->text().endsWith(QChar(0x2026))) << message->text().toStdString();
  EXPECT_LE(message->fontMetrics().horizontalAdvance(message->text()),
            message->contentsRect().width());
  // The two parts never run into each other, and the file's name shows whole.
  EXPECT_LE(message->geometry().right(), file->geometry().left());
  EXPECT_EQ(file->text(), "new kit");
  EXPECT_GE(file->width(), file->sizeHint().width());

  // A long kit file name leaves the message a narrow part of the line: the name still shows
  // whole, and the message gives way.
  const std::string name = "a kit with a name as long as some musicians give them";
  FillInTheTexts();
  dialogAnswer_ = Path("kits/" + name);
  Trigger("saveKit");
  QCoreApplication::processEvents();  // the line is laid out again, as the event loop does
  ASSERT_EQ(file->text().toStdString(), name + ".txt");
  const std::string saved = Status();
  EXPECT_EQ(saved, "Saved " + Path("kits/" + name + ".txt") + ".");
  EXPECT_EQ(message->toolTip().toStdString(), saved);
  EXPECT_TRUE(message->text().endsWith(QChar(0x2026))) << message->text().toStdString();
  EXPECT_LE(message->geometry().right(), file->geometry().left());
  EXPECT_GE(file->width(), file->sizeHint().width());
}

TEST_F(NothingLostTest, AMessageOfAPastActionGivesWayToTheNextAction) {
  OpenShell();
  form_->Document().EditPad(2, "test set-up",
                            [](TPadState& state) { state.Zone(1).FileName = "lost.wav"; });
  ClickPad(2);
  EXPECT_NE(Status().find("lost.wav is missing"), std::string::npos) << Status();
  ClickPad(3);  // plays its (empty) zone: the error is of the play before
  EXPECT_EQ(Status(), "");

  FillInTheTexts();
  dialogAnswer_ = Path("kits/k");
  listAnswer_ = true;  // saved anyway, the missing sample told
  Trigger("saveKit");
  EXPECT_EQ(Status(), "Saved " + Path("kits/k.txt") + ".");
  ReplaceEditText(form_->PadNameEdit, "snare");
  EXPECT_EQ(Status(), "");
}

// Fault 3: undoing the sample directory's text took the unsaved mark away with the edit.
TEST_F(NothingLostTest, TheUnsavedMarkFollowsUndoAndRedoOfTheSampleDirectory) {
  OpenShell();
  QLabel* file = StatusPart("kitFileName");
  ReplaceEditText(form_->EditDirectory, "D:\\kits\\x");
  EXPECT_EQ(file->text(), "new kit *");
  QLineEdit* line = form_->EditDirectory->LineEdit();
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form_->EditDirectory->Text(), "type in directory");
  EXPECT_EQ(file->text(), "new kit");
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form_->EditDirectory->Text(), "D:\\kits\\x");
  EXPECT_EQ(file->text(), "new kit *");
}

}  // namespace
}  // namespace zb6::test
