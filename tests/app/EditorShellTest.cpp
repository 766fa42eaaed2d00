// The menus around the designed window: opening kits, finding their samples, saving again,
// recent files, locating samples, undoing an open, a kit file dropped on the window.

#include "app/EditorShell.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/RecentFiles.h"
#include "common/TinyWave.h"
#include "common/UnwritableSettings.h"
#include "common/WorkedExampleKitFile.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "overview/OverviewWindow.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/SpinEdit.h"

namespace zb6::test {
namespace {

// Puts a kit and its samples on disk before each test but does not open the shell. Each test calls
// OpenShell itself, so it can first add, change or remove files.
class EditorShellTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The worked example's kit, with its samples in a folder beside it named as the sample
    // directory's last part (C:\samples\rock); the browser's folder holds namesakes.
    std::filesystem::create_directories(Path("kits/rock"));
    // Binary mode keeps the line ends as they are in the constant; the save test compares the file
    // with it byte for byte.
    std::ofstream(Path("kits/rock.txt"), std::ios::binary) << kWorkedExampleKitFile;
    for (const char* name : {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh_closed.wav"})
      WriteTinyWave(Path("kits/rock/") + name);
  }

  // The answer has to be in place before the trigger, because the file dialog is answered while
  // the action runs. If the question about unsaved changes is cancelled, no dialog comes up and
  // the answer goes unused.
  void OpenWithDialog(const std::string& path) {
    dialogAnswer_ = path;
    Trigger("openKit");
  }
};

TEST_F(EditorShellTest, OpeningAKitFindsItsSamplesBesideItAndPadsPlayThem) {
  OpenShell();
  OpenWithDialog(Path("kits/rock.txt"));
  ASSERT_TRUE(messages_.empty());
  EXPECT_EQ(form_->Document().FileName(), Path("kits/rock.txt"));
  EXPECT_EQ(form_->EditDirectory->Text(), "C:\\samples\\rock");
  EXPECT_EQ(form_->CopyrightEdit->Text(), "jorin vasko");
  EXPECT_EQ(Kit.Pads[3].Zones, 2);
  EXPECT_EQ(Kit.Sounds[10].FileName, "sn_soft.wav");
  EXPECT_EQ(Kit.Sounds[10].Path, Path("kits/rock/sn_soft.wav"));
  EXPECT_EQ(form_->PadButton(7)->Caption(), "closeHH");
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());
  EXPECT_EQ(Status(), "Opened " + Path("kits/rock.txt") + ".");
  // A message that fits the line shows whole.
  EXPECT_EQ(form_->StatusBar()->findChild<QLabel*>("statusMessage")->text().toStdString(),
            Status());

  // The browser shows another folder with a namesake: the pad plays its own sample.
  ASSERT_EQ(form_->FileList1->Directory(), samples_);
  plays_.clear();
  ClickPad(1);
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{1, 127}}));
  EXPECT_EQ(Kit.Sounds[Kit.SoundSlot(1, 1)].Path, Path("kits/rock/bd01.wav"));
  EXPECT_TRUE(plays_.empty());
}

TEST_F(EditorShellTest, SaveKitWritesTheOpenedFileAgainToTheSameBytesWithoutADialog) {
  OpenShell();
  OpenWithDialog(Path("kits/rock.txt"));
  // Opening recorded a dialog of its own; clearing the list lets the check below speak for saving
  // alone.
  dialogs_.clear();
  Trigger("saveKit");
  EXPECT_TRUE(dialogs_.empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(ReadFile(Path("kits/rock.txt")), kWorkedExampleKitFile);
}

TEST_F(EditorShellTest, SaveKitTheFirstTimeAsksForANameThenReusesIt) {
  OpenShell();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  // Typed without an extension; the kit is expected in jazz.txt, and the document takes that full
  // name.
  dialogAnswer_ = Path("kits/jazz");
  Trigger("saveKit");
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_TRUE(Exists(Path("kits/jazz.txt")));
  EXPECT_EQ(form_->Document().FileName(), Path("kits/jazz.txt"));

  ReplaceEditText(form_->PadNameEdit, "big kick");
  Trigger("saveKit");
  // Still the one dialog from the first save: the document now has a file name to write to.
  EXPECT_EQ(dialogs_.size(), 1u);
  // The new name in the record shows that the second save rewrote the file. Only the start of the
  // record is compared, so the fields after the sample's name are left open.
  EXPECT_NE(ReadFile(Path("kits/jazz.txt")).find("1,0,0,35,big kick,bd01.wav,"), std::string::npos);
}

TEST_F(EditorShellTest, OpeningAsksFirstWhenTheKitHasChanges) {
  OpenShell();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  // The number is the position in the list of choices, from 0: Save, Don't save, Cancel.
  choiceAnswers_.push_back({2, false});  // Cancel
  OpenWithDialog(Path("kits/rock.txt"));
  ASSERT_EQ(choices_.size(), 1u);
  EXPECT_EQ(choices_[0].Text,
            "The kit has changes that are not saved. Save them before opening another kit?");
  EXPECT_EQ(choices_[0].Choices, (std::vector<std::string>{"Save", "Don't save", "Cancel"}));
  // The question comes before the file dialog, so a cancelled open never asks for a file.
  EXPECT_TRUE(dialogs_.empty());
  // Both folders hold a bd01.wav, so only the full path tells the kit that was kept from the one
  // opened further down.
  EXPECT_EQ(Kit.Sounds[1].Path, samples_ + "/bd01.wav");

  choiceAnswers_.push_back({1, false});  // Don't save
  OpenWithDialog(Path("kits/rock.txt"));
  EXPECT_EQ(Kit.Sounds[1].Path, Path("kits/rock/bd01.wav"));
}

TEST_F(EditorShellTest, AFileThatCannotBeOpenedSaysWhyAndLeavesTheKit) {
  std::ofstream(Path("kits/bad.txt"), std::ios::binary)
      << "vst samples,\r\nbad,\r\ndir,\r\nme,\r\n\r\n1,0,0,35,kick1,bd01.wav,0,127,\r\n\r\n-1\r\n";
  OpenShell();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  // A copy of the whole kit, so the comparison after the failed open covers every pad and sound.
  const TKit before = Kit;
  answer_ = true;
  // Opens without the question about unsaved changes, although the kit has some. The error is
  // therefore the only thing reported.
  shell_->OpenKitUnasked(Path("kits/bad.txt"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].Kind, TMessageKind::Error);
  EXPECT_EQ(messages_[0].Text, "Cannot open the kit file \"" + Path("kits/bad.txt") +
                                   "\": line 6: the record has 8 fields; a record has 14");
  EXPECT_EQ(Kit, before);
  // The one step is the sample added above; a failed open must not leave a step that undoes
  // nothing.
  EXPECT_EQ(form_->Document().UndoStack().count(), 1);
}

TEST_F(EditorShellTest, WhatTheKitHoldsDifferentlyIsListedOnceAfterOpening) {
  // Pad 3's records in the wrong order, and pad 7 with a range of its own.
  std::ofstream(Path("kits/hand.txt"), std::ios::binary)
      << "vst samples,\r\nhand,\r\nrock,\r\nme,\r\n\r\n"
         "3,0,0,38,snare1,sn_soft.wav,0,99,0,0,0,0,0,0,\r\n"
         "3,0,0,38,snare1,sn_hard.wav,100,127,0,0,0,0,0,0,\r\n"
         "7,0,0,42,closeHH,hh_closed.wav,10,127,0,0,0,0,0,1,\r\n"
         "\r\n-1\r\n";
  OpenShell();
  // No answer is queued, because a fresh kit has no changes to ask about.
  shell_->OpenKit(Path("kits/hand.txt"));
  ASSERT_EQ(lists_.size(), 1u);
  // One item for the order of pad 3 and one for the range of pad 7.
  EXPECT_EQ(lists_[0].Items.size(), 2u);
  // The layer for velocities 100 to 127 comes second in the file but belongs in the pad's first
  // zone, so the two samples change places: slot 9 is zone 1 of pad 3 and slot 10 is zone 2.
  EXPECT_EQ(Kit.Sounds[9].FileName, "sn_hard.wav");
  EXPECT_EQ(Kit.Sounds[10].FileName, "sn_soft.wav");
}

TEST_F(EditorShellTest, MissingSamplesAreFoundInAFolderTheUserPicks) {
  std::filesystem::remove(Path("kits/rock/hh_closed.wav"));
  std::filesystem::create_directories(Path("elsewhere"));
  WriteTinyWave(Path("elsewhere/hh_closed.wav"));
  OpenShell();
  shell_->OpenKit(Path("kits/rock.txt"));
  EXPECT_EQ(Status(), "Opened " + Path("kits/rock.txt") +
                          ". 1 sample is missing; File > Locate samples\u2026 can look for it.");
  EXPECT_EQ(Kit.Sounds[25].Path, "");

  dialogAnswer_ = Path("elsewhere");
  Trigger("locateSamples");
  ASSERT_EQ(dialogs_.back().Kind, TFileDialogKind::Folder);
  EXPECT_EQ(Kit.Sounds[25].Path, Path("elsewhere/hh_closed.wav"));
  EXPECT_EQ(Kit.Sounds[1].Path, Path("kits/rock/bd01.wav"));
  EXPECT_EQ(form_->Document().UndoStack().undoText().toStdString(), "locate samples");
  // Where samples were found is not something to save.
  EXPECT_FALSE(form_->Editing().Files().WorkChanged());

  form_->Document().UndoStack().undo();
  EXPECT_EQ(Kit.Sounds[25].Path, "");
}

TEST_F(EditorShellTest, UndoOfAnOpenBringsBackTheKitAndItsTexts) {
  OpenShell();
  ClickFile("bd01.wav");
  ClickButton(form_->AddToKitButton);
  ReplaceEditText(form_->EditDirectory, "D:\\mine");
  ReplaceEditText(form_->PadNameEdit, "my kick");
  // Taken after the texts are edited, so the undo has to bring back those edits along with the
  // sample.
  const TKit before = Kit;
  choiceAnswers_.push_back({1, false});  // Don't save
  shell_->OpenKit(Path("kits/rock.txt"));
  ASSERT_EQ(form_->EditDirectory->Text(), "C:\\samples\\rock");

  // One step takes back the whole open. The edit boxes, the pad's caption and the document's file
  // name are checked beside the kit, because the window would otherwise go on showing the opened
  // kit's texts.
  Trigger("undo");
  EXPECT_EQ(Kit, before);
  EXPECT_EQ(form_->EditDirectory->Text(), "D:\\mine");
  EXPECT_EQ(form_->PadNameEdit->Text(), "my kick");
  EXPECT_EQ(form_->PadButton(1)->Caption(), "my kick");
  // The kit before the open had never been saved, so its file name is empty again. A Save after
  // this undo then does not aim at rock.txt.
  EXPECT_EQ(form_->Document().FileName(), "");
  Trigger("redo");
  EXPECT_EQ(form_->EditDirectory->Text(), "C:\\samples\\rock");
  EXPECT_EQ(form_->PadButton(1)->Caption(), "kick1");
}

TEST_F(EditorShellTest, RecentFilesListTheKitsOpenedAndSavedNewestFirst) {
  OpenShell();
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) {
    std::filesystem::copy_file(Path("kits/rock.txt"), Path(std::string("kits/") + name + ".txt"));
    // No answers are queued for these opens, since a kit just opened has no changes.
    shell_->OpenKit(Path(std::string("kits/") + name + ".txt"));
  }
  // Opening c again moves it to the front instead of listing it twice. Nine different kits were
  // opened and the list keeps eight, so a, the oldest, is gone.
  shell_->OpenKit(Path("kits/c.txt"));
  const std::vector<std::string> expected{
      Path("kits/c.txt"), Path("kits/i.txt"), Path("kits/h.txt"), Path("kits/g.txt"),
      Path("kits/f.txt"), Path("kits/e.txt"), Path("kits/d.txt"), Path("kits/b.txt")};
  EXPECT_EQ(TRecentFiles().Files(), expected);

  // The menu offers them, and choosing one opens it.
  auto* menu = form_->MenuBar()->findChild<QMenu*>("recentMenu");
  ASSERT_NE(menu, nullptr);
  // Stands for the user opening the menu, which is never shown here; the entries are checked only
  // after this signal.
  emit menu->aboutToShow();
  ASSERT_EQ(menu->actions().size(), 8);
  // The second entry is i.txt. The first is the kit already open, so choosing it would prove
  // nothing.
  menu->actions()[1]->trigger();
  EXPECT_EQ(form_->Document().FileName(), Path("kits/i.txt"));
}

// A first run has no recent kits, and a disabled menu never opens to rebuild itself: the kit
// opened or saved in this run must be offered at once.
TEST_F(EditorShellTest, OpenRecentIsOfferedInTheRunThatOpenedTheFirstKit) {
  OpenShell();
  auto* menu = form_->MenuBar()->findChild<QMenu*>("recentMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->isEnabled());
  shell_->OpenKit(Path("kits/rock.txt"));
  EXPECT_TRUE(menu->isEnabled());
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_NE(menu->actions()[0]->text().toStdString().find("rock.txt"), std::string::npos);
}

// A settings file that cannot be written (a plain file where its folder should be, which stops
// root too): the user is told once, and the recent kits are still offered while the editor runs.
TEST_F(EditorShellTest, RecentKitsThatCannotBeKeptAreToldOnceAndOfferedWhileRunning) {
  OpenShell();
  // Blocked only once the shell is open, so the notice is looked for at the first kit opened
  // below.
  const TUnwritableSettings blocked;
  ASSERT_TRUE(blocked.Ready());
  const std::string settingsFile = TUnwritableSettings::FileName();

  shell_->OpenKit(Path("kits/rock.txt"));
  EXPECT_NE(Status().find("Opened " + Path("kits/rock.txt") + "."), std::string::npos) << Status();
  EXPECT_NE(Status().find("The settings cannot be written to \"" + settingsFile + "\""),
            std::string::npos)
      << Status();
  std::filesystem::copy_file(Path("kits/rock.txt"), Path("kits/jazz.txt"));
  shell_->OpenKit(Path("kits/jazz.txt"));
  // The second open fails to store the list just as the first did, but the notice is not repeated.
  // Both kits must still be listed, newest first.
  EXPECT_EQ(Status().find("settings"), std::string::npos) << Status();
  EXPECT_EQ(TRecentFiles().Files(),
            (std::vector<std::string>{Path("kits/jazz.txt"), Path("kits/rock.txt")}));
}

TEST_F(EditorShellTest, AKitFileDroppedOnTheWindowOpensIt) {
  OpenShell();
  EXPECT_EQ(DropOnWindow(Path("kits/rock.txt")), "Drop to open rock.txt.");
  EXPECT_EQ(form_->Document().FileName(), Path("kits/rock.txt"));
}

// A key does one thing whichever window is in front: each key of the overview is either its own
// or the editor's action of the same name (F5 plays the song in both).
TEST_F(EditorShellTest, AKeyHasOneMeaningInTheEditorAndTheOverview) {
  OpenShell();
  TOverviewWindow* overview = shell_->ShowOverview();
  std::map<QString, QString> editorKeys;
  const auto inOverview = [overview](const QObject* object) {
    for (; object != nullptr; object = object->parent())
      if (object == overview) return true;
    return false;
  };
  for (QAction* action : form_->Widget()->findChildren<QAction*>())
    if (!inOverview(action))
      for (const QKeySequence& key : action->shortcuts())
        editorKeys[key.toString()] = action->objectName();
  int shared = 0;
  for (QAction* action : overview->actions())
    for (const QKeySequence& key : action->shortcuts()) {
      const auto editor = editorKeys.find(key.toString());
      if (editor == editorKeys.end()) continue;
      ++shared;
      EXPECT_EQ(editor->second.toStdString(), action->objectName().toStdString())
          << key.toString().toStdString();
    }
  EXPECT_GT(shared, 0) << "no key in common, not even Esc";
  EXPECT_EQ(editorKeys.at("F5"), "playSong");
}

// The file dialogs open where the user was: in the folder the browser shows for a kit never
// saved, beside the kit's file once it has one; never in the folder the program started in.
TEST_F(EditorShellTest, FileDialogsOpenWhereTheUserWas) {
  OpenShell();
  OpenDirectory(Path("other"));
  dialogAnswer_.reset();  // each dialog cancelled
  for (const char* action : {"openKit", "importKit", "openSong"}) {
    Trigger(action);
    ASSERT_FALSE(dialogs_.empty()) << action;
    EXPECT_EQ(dialogs_.back().FileName, Path("other/")) << action;
  }
  ASSERT_TRUE(shell_->OpenKit(Path("kits/rock.txt")));
  for (const char* action : {"importKit", "openSong"}) {
    Trigger(action);
    EXPECT_EQ(dialogs_.back().FileName, Path("kits/")) << action;
  }
}

TEST_F(EditorShellTest, AboutNamesTheVersionTheLicenceAndTheContactAddress) {
  OpenShell();
  Trigger("about");
  ASSERT_EQ(messages_.size(), 1u);
  const std::string& text = messages_[0].Text;
  EXPECT_NE(text.find("ZB6edit 1.0.0"), std::string::npos) << text;
  EXPECT_NE(text.find("GPL-3.0-or-later"), std::string::npos) << text;
  // The address is a macro, so the test follows whatever value the build gives it.
  EXPECT_NE(text.find(ZB6_CONTACT_ADDRESS), std::string::npos) << text;
}

}  // namespace
}  // namespace zb6::test
