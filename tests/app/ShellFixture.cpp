/*
 * Drives the editor window and its shell as a user would, and checks what comes of it. SetUp swaps
 * the import and progress presenters for ones that call back into the fixture, so dialogs are
 * answered from its fields, and TearDown puts the old ones back. OpenShell has to run before
 * Trigger, which looks its action up in the shell.
 */
#include "ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include "common/WindowCommands.h"
#include "editor_window/zb6Edit.h"
#include "platform/toolkit/SpinEdit.h"

namespace zb6::test {

namespace {

// Reports go to the fixture; the report the test chose answers "cancelled", and so do all after it.
class TRecordingProgress final : public TProgressView {
 public:
  TRecordingProgress(std::vector<std::pair<std::int64_t, std::int64_t>>& reports, int cancelAt)
      : reports_(reports), cancelAt_(cancelAt) {}

  bool Report(std::int64_t done, std::int64_t total) override {
    reports_.emplace_back(done, total);
    // With cancelAt_ 3, reports 1 and 2 return true, and the third and later ones false; 0 lets
    // the work run to its end.
    return cancelAt_ == 0 || static_cast<int>(reports_.size()) < cancelAt_;
  }

 private:
  // The fixture's own list, so the reports outlast this view.
  std::vector<std::pair<std::int64_t, std::int64_t>>& reports_;
  int cancelAt_;
};

}  // namespace

void ShellFixture::SetUp() {
  EditorFixture::SetUp();
  QSettings().clear();
  // importChoice_ is read when a dialog comes up, so a test may replace it after SetUp.
  oldImportChoice_ = SetImportChoicePresenter([this](TImportChoiceDialog& dialog) {
    ++importChoices_;
    return importChoice_(dialog);
  });
  oldProgress_ = SetProgressPresenter([this](const TProgressRequest& request) {
    progressRuns_.push_back(request);
    // Counted per run.
    reports_.clear();
    // The cancel point is copied as a run starts; a later change counts from the next run.
    return std::make_unique<TRecordingProgress>(reports_, cancelAtReport_);
  });
}

void ShellFixture::TearDown() {
  // The shell was built on the form, so it goes before the base fixture tears down.
  shell_.reset();
  SetProgressPresenter(oldProgress_);
  SetImportChoicePresenter(oldImportChoice_);
  EditorFixture::TearDown();
}

void ShellFixture::OpenShell() {
  OpenWindow();
  shell_ = std::make_unique<TEditorShell>(*form_, form_->Editing(), WindowCommandsOf(*form_));
}

void ShellFixture::Trigger(const char* action) {
  QAction* found = shell_->Action(action);
  // A failed assertion leaves only this method; the calling test runs on.
  ASSERT_NE(found, nullptr) << action;
  found->trigger();
}

std::string ShellFixture::Status() const {
  return form_->StatusBar()->currentMessage().toStdString();
}

std::string ShellFixture::DropOnWindow(const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QWidget* window = form_->Widget();
  const QPoint where(300, 200);
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return {};
  // Read before the drop, whose handling may replace the message.
  const std::string hover = Status();
  QDropEvent drop(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return hover;
}

void ShellFixture::Transfer(const std::string& folder, const std::string& name, int pad, int zone) {
  OpenDirectory(Path(folder));
  ClickPad(pad);
  if (zone > Kit.Pads[pad].Zones) TypeZoneCount(std::to_string(zone));
  // Zones count from 1 and pages from 0: zone 3 is page 2.
  PickPage(zone - 1);
  ClickFile(name);
  ClickButton(form_->AddToKitButton);
  ASSERT_EQ(Kit.Sounds[Kit.SoundSlot(pad, zone)].Path, Path(folder + "/" + name));
}

void ShellFixture::TypeGroup(const std::string& text) {
  QLineEdit* line = form_->GroupIndexEdit->LineEdit();
  // Selected text is replaced by the first key, so the old index does not mix with the new.
  line->selectAll();
  QTest::keyClicks(line, QString::fromStdString(text));
  ASSERT_EQ(form_->GroupIndexEdit->Text(), text);
}

}  // namespace zb6::test
