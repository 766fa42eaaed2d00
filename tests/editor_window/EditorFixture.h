#pragma once
// The real editor window on Qt's offscreen platform, started in a sample folder the fixture
// makes, with every way out of the process replaced by a recorder: message boxes and questions
// (answered by the test), the save and open dialogs (the test "types" the name) and the sound
// call and the hits of the kit player (the test sees each play request at once instead of
// hearing it).

#include <gtest/gtest.h>

#include <QDir>
#include <QPoint>
#include <QTemporaryDir>
#include <QtCore/qnamespace.h>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/FreshEditorState.h"
#include "editor_window/zb6Edit.h"
#include "platform/toolkit/ChoiceDialog.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "wave_player/WavePlay.h"

namespace zb6::test {

class EditorFixture : public ::testing::Test {
 public:
  // Public, so that tables of cases can act as the user through a fixture they are given.
  void SetUp() override;
  void TearDown() override;

  // Creates the window as the program does (design, then FormCreate) and shows it.
  void OpenWindow();

  // The user's actions, through the window's own controls.
  void ClickPad(int pad);
  void ClickButton(THemisphereButton* button);
  // With Ctrl or Shift held, as the user extends the selection.
  void ClickFile(const std::string& name, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  void DoubleClickFile(const std::string& name);
  void PressKeyInFileList(int qtKey);
  void PickPage(int page);
  void TypeZoneCount(const std::string& text);
  void ReplaceEditText(TEdit* edit, const std::string& text);
  void ChooseFilter(int entry);
  void OpenDirectory(const std::string& path);

  std::vector<std::string> ListedFiles() const;
  std::string ReadFile(const std::string& path) const;
  bool Exists(const std::string& path) const;

  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }

  // First, so that the state is fresh before anything else is made and after all is gone.
  TFreshEditorState freshState_;
  QTemporaryDir temp_;
  std::string root_;     // the temporary folder
  std::string samples_;  // root_/samples, where the window starts
  std::unique_ptr<TZb6EditorForm> form_;

  // What the recorders saw and what they answer.
  std::vector<TMessageRequest> messages_;
  bool answer_ = true;
  std::vector<std::string> plays_;
  std::vector<std::uint32_t> playFlags_;
  std::vector<std::pair<int, int>> hits_;  // the zones played as hits: pad, velocity
  int stops_ = 0;                            // calls that only stop the sound
  std::optional<std::string> dialogAnswer_;  // nothing: the user cancels
  std::vector<TFileDialogRequest> dialogs_;
  std::vector<TListDialogRequest> lists_;
  bool listAnswer_ = false;  // "Save anyway" when true
  // The answers to the questions of several answers, in order; once they run out, the button
  // named `unqueuedChoice_` when the question has one, else the last (Cancel). By default a save
  // goes on past the warning of where the instrument will not find the samples.
  std::deque<TChoiceAnswer> choiceAnswers_;
  std::vector<TChoiceRequest> choices_;
  std::string unqueuedChoice_ = "Save anyway";

 private:
  QString oldCwd_;
  TMessagePresenter oldMessages_;
  TPlaySoundCall oldPlay_;
  TFileDialogPresenter oldDialogs_;
  TListDialogPresenter oldLists_;
  TChoicePresenter oldChoices_;
};

}  // namespace zb6::test
