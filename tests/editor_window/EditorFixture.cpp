/*
 * Builds a throwaway folder tree, puts lambdas that record each request in place of the
 * process-wide presenters and the sound call, and drives the window's widgets with simulated mouse
 * and key events. SetUp has to run before OpenWindow, because it picks the current directory and
 * installs the recorders the window will meet. The helpers that act as the user use form_
 * unchecked, so they need OpenWindow first. Several of them end by asserting that the window took
 * the action; a failed assertion leaves only the helper, not the test that called it.
 */
#include "EditorFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/TinyWave.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"

namespace zb6::test {

void EditorFixture::SetUp() {
  ASSERT_TRUE(temp_.isValid());
  // Symbolic links are resolved here because paths are later compared as plain strings, as in
  // OpenDirectory; a temporary folder reached through a link would otherwise have two spellings.
  root_ = QDir(temp_.path()).canonicalPath().toStdString();
  samples_ = root_ + "/samples";
  for (const char* folder : {"samples", "other", "kits"}) {
    std::filesystem::create_directories(root_ + "/" + folder);
  }
  for (const char* name :
       {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh_closed.wav", "crash.aif", "ride.AIFF"}) {
    WriteTinyWave(samples_ + "/" + name);
  }
  std::ofstream(samples_ + "/notes.txt") << "not a sample\n";
  std::filesystem::create_directories(samples_ + "/more.wav");  // a folder, never listed
  WriteTinyWave(root_ + "/other/tom.wav");

  oldCwd_ = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(samples_)));
  // No folder another test's window closed in: each starts in samples_.
  QSettings().clear();
  // The recorders installed from here on capture this, so TearDown has to take them out before the
  // fixture is destroyed.
  oldMessages_ = SetMessagePresenter([this](const TMessageRequest& request) {
    messages_.push_back(request);
    return answer_;
  });
  oldDialogs_ = SetFileDialogPresenter([this](const TFileDialogRequest& request) {
    dialogs_.push_back(request);
    return dialogAnswer_;
  });
  oldLists_ = SetListDialogPresenter([this](const TListDialogRequest& request) {
    lists_.push_back(request);
    return listAnswer_;
  });
  oldChoices_ = SetChoicePresenter([this](const TChoiceRequest& request) {
    choices_.push_back(request);
    // Queued answers go first, in order. After them the button named unqueuedChoice_ is pressed:
    // index 0 for {"Save anyway", "Cancel"}. A question without that button gets its last one:
    // index 2 of three.
    if (!choiceAnswers_.empty()) {
      const TChoiceAnswer answer = choiceAnswers_.front();
      choiceAnswers_.pop_front();
      return answer;
    }
    const auto named = std::find(request.Choices.begin(), request.Choices.end(), unqueuedChoice_);
    if (named != request.Choices.end())
      return TChoiceAnswer{static_cast<int>(named - request.Choices.begin()), false};
    return TChoiceAnswer{static_cast<int>(request.Choices.size()) - 1, false};
  });
  oldPlay_ = SetPlaySoundCall([this](const char* sound, void*, std::uint32_t flags) {
    // A null sound is a request to stop, so it is counted in stops_ and leaves plays_ and
    // playFlags_ in step with each other.
    if (sound == nullptr) {
      ++stops_;
      return true;
    }
    plays_.emplace_back(sound);
    playFlags_.push_back(flags);
    return true;
  });
}

void EditorFixture::TearDown() {
  // The window goes first, while the recorders are still in place, so whatever it asks as it
  // closes cannot reach a real dialog or sound device.
  form_.reset();
  SetPlaySoundCall(oldPlay_);
  SetFileDialogPresenter(oldDialogs_);
  SetListDialogPresenter(oldLists_);
  SetMessagePresenter(oldMessages_);
  SetChoicePresenter(oldChoices_);
  QDir::setCurrent(oldCwd_);
}

void EditorFixture::OpenWindow() {
  form_ = std::make_unique<TZb6EditorForm>(nullptr);
  // Set ahead of DoCreate, so the recorder is there before the form's own start-up code runs.
  // Returning true reports each hit as played.
  form_->Editing().Sound().SetHitOutput([this](int pad, int velocity) {
    hits_.emplace_back(pad, velocity);
    return true;
  });
  form_->DoCreate();
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
}

void EditorFixture::ClickButton(THemisphereButton* button) {
  QTest::mouseClick(button->Widget(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(button->Width() / 2, button->Height() / 2));
}

void EditorFixture::ClickPad(int pad) {
  ClickButton(form_->PadButton(pad));
}

void EditorFixture::PickPage(int page) {
  QTabBar* bar = form_->VelocityTab->TabBar();
  // Pages count from 0 here, and tabRect is in the tab bar's own coordinates, so the click goes to
  // the bar.
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
  ASSERT_EQ(form_->VelocityTab->TabIndex(), page);
}

void EditorFixture::TypeZoneCount(const std::string& text) {
  QLineEdit* line = form_->VelocityEdit->LineEdit();
  // With everything selected, the first typed character replaces the old text; an empty text types
  // nothing and would leave the old one standing.
  line->selectAll();
  QTest::keyClicks(line, QString::fromStdString(text));
  ASSERT_EQ(form_->VelocityEdit->Text(), text);
}

void EditorFixture::ReplaceEditText(TEdit* edit, const std::string& text) {
  QLineEdit* line = edit->LineEdit();
  line->selectAll();
  // Deleting the selection first lets an empty text work too: the field is then simply cleared.
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClicks(line, QString::fromStdString(text));
  ASSERT_EQ(edit->Text(), text);
}

namespace {

QPoint VisibleRowCentre(const TCustomListBox& list, int row) {
  QListWidgetItem* item = list.ListWidget()->item(row);
  // Scrolling comes before measuring, since a row out of view has a rectangle outside the
  // viewport. The point is in viewport coordinates, which is why callers click viewport() and not
  // the list itself.
  list.ListWidget()->scrollToItem(item);
  return list.ListWidget()->visualItemRect(item).center();
}

// The centre of the row of `list` that shows `text`; fails the test when there is none.
QPoint RowCentre(const TCustomListBox& list, const std::string& text) {
  for (int row = 0; row < list.Count(); ++row) {
    if (list.Items(row) == text) return VisibleRowCentre(list, row);
  }
  // ASSERT macros cannot be used in a function that returns a value, so the failure is recorded
  // and a null point returned.
  ADD_FAILURE() << "no row shows " << text;
  return {};
}

}  // namespace

void EditorFixture::ClickFile(const std::string& name, Qt::KeyboardModifiers modifiers) {
  QTest::mouseClick(form_->FileList1->ListWidget()->viewport(), Qt::LeftButton, modifiers,
                    RowCentre(*form_->FileList1, name));
}

void EditorFixture::DoubleClickFile(const std::string& name) {
  QTest::mouseDClick(form_->FileList1->ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     RowCentre(*form_->FileList1, name));
}

void EditorFixture::PressKeyInFileList(int qtKey) {
  QTest::keyClick(form_->FileList1->ListWidget(), static_cast<Qt::Key>(qtKey));
}

void EditorFixture::ChooseFilter(int entry) {
  // Only steps down, one entry per key press, so the entry must exist and not lie above the
  // current one.
  QComboBox* combo = form_->Filter1->ComboBox();
  while (combo->currentIndex() < entry) QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(form_->Filter1->ItemIndex(), entry);
}

// As the user does it: a double click on the folder's entry, after opening its parent first
// when the list does not offer the folder.
void EditorFixture::OpenDirectory(const std::string& path) {
  TDirectoryListBox& list = *form_->DirList1;
  const auto rowOf = [&list](const std::string& wanted) {
    for (int row = 0; row < list.Count(); ++row) {
      if (list.EntryPath(row) == wanted) return row;
    }
    return -1;
  };
  // Climbs until a listed ancestor is found, then opens each level on the way back. For
  // /r/samples/a with only /r/samples listed, that folder is opened first and then offers a. Some
  // ancestor must be listed for the climb to end.
  if (rowOf(path) < 0) OpenDirectory(path.substr(0, path.find_last_of('/')));
  // Looked up afresh, because opening the parent changes the rows.
  const int row = rowOf(path);
  ASSERT_GE(row, 0) << "the directory list offers no entry for " << path;
  QTest::mouseDClick(list.ListWidget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                     VisibleRowCentre(list, row));
  ASSERT_EQ(list.Directory(), path);
}

std::vector<std::string> EditorFixture::ListedFiles() const {
  std::vector<std::string> names;
  for (int row = 0; row < form_->FileList1->Count(); ++row)
    names.push_back(form_->FileList1->Items(row));
  return names;
}

std::string EditorFixture::ReadFile(const std::string& path) const {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an
  // empty string, so Exists is what tells a missing file from an empty one.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool EditorFixture::Exists(const std::string& path) const {
  return std::filesystem::exists(path);
}

}  // namespace zb6::test
