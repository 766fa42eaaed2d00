// The open and save dialogs through their presenter: what a confirm and a cancel leave in
// FileName, and that the overwrite question is about the file that will really be written.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "MessageRecorder.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"

namespace zb6 {
namespace {

// Answers every dialog with a preset choice and keeps the requests.
class DialogScript {
 public:
  // The presenter it installs captures `this`, so the object must stay at one address while it is
  // installed; that is why copying is deleted. `requests` is declared before `previous_`, so the
  // vector already exists when the presenter goes in. An empty `choice` plays the user's cancel.
  explicit DialogScript(std::optional<std::string> choice)
      : previous_(SetFileDialogPresenter([this, choice](const TFileDialogRequest& request) {
          requests.push_back(request);
          return choice;
        })) {}
  // Puts back the presenter found at construction, so nested scripts must end in reverse order, as
  // scopes do.
  ~DialogScript() { SetFileDialogPresenter(std::move(previous_)); }
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  std::vector<TFileDialogRequest> requests;

 private:
  TFileDialogPresenter previous_;
};

class DialogsTest : public ::testing::Test {
 protected:
  // "drumkit" is the name a cancel or a refused overwrite must leave in place; the tests compare
  // against it.
  DialogsTest() {
    save_.SetFileName("drumkit");
    save_.SetFilter("standard text files|*.txt");
    save_.SetOptions(ofOverwritePrompt);
  }

  std::string Path(const std::string& name) const {
    return folder_.filePath(QString::fromStdString(name)).toStdString();
  }
  // Opening for writing creates the empty file. A failed ASSERT returns from this helper only, so
  // the calling test still runs on, marked as failed.
  void Touch(const std::string& name) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // Each test gets a new fixture and so an empty folder; a file exists there only if the test
  // touched it.
  QTemporaryDir folder_;
  TSaveDialog save_{nullptr};
};

TEST_F(DialogsTest, AConfirmedChoiceBecomesTheFileNameAsChosen) {
  DialogScript script(Path("kit"));
  EXPECT_TRUE(save_.Execute());
  EXPECT_EQ(save_.FileName(), Path("kit"));  // no extension added
  ASSERT_EQ(script.requests.size(), 1u);
  EXPECT_EQ(script.requests[0].Kind, TFileDialogKind::Save);
  EXPECT_EQ(script.requests[0].FileName, "drumkit");
  EXPECT_EQ(script.requests[0].Filter, "standard text files|*.txt");
}

TEST_F(DialogsTest, ACancelKeepsTheFileName) {
  DialogScript script(std::nullopt);
  EXPECT_FALSE(save_.Execute());
  EXPECT_EQ(save_.FileName(), "drumkit");
}

// One row: what is on disk, how the caller maps the name, the user's answer, and the outcome.
// Where `asked` is false, `answer` is No, so an unexpected question would also refuse the save.
struct OverwriteCase {
  const char* name;
  const char* existing;  // the file already in the folder, or ""
  bool mapsToTxt;        // the caller appends ".txt" before writing
  bool answer;           // Yes or No to the question
  bool asked;
  bool confirmed;
};

class OverwriteTest : public DialogsTest, public ::testing::WithParamInterface<OverwriteCase> {};

// In MappedTargetExistsNo, "kit" is chosen and maps to the existing "kit.txt": one question,
// answered No, so Execute returns false and FileName stays "drumkit". In OnlyTheChosenNameExists
// the file "kit" is there, but "kit.txt" is not, so nothing is asked.
TEST_P(OverwriteTest, AsksAboutTheFileThatWillBeWritten) {
  const OverwriteCase& c = GetParam();
  if (*c.existing != '\0') Touch(c.existing);
  // The mapping decides only which file is checked; FileName still becomes the unmapped "kit".
  if (c.mapsToTxt) save_.TargetFileName = [](const std::string& chosen) { return chosen + ".txt"; };
  testing::MessageRecorder messages(c.answer);
  DialogScript script(Path("kit"));

  EXPECT_EQ(save_.Execute(), c.confirmed);
  EXPECT_EQ(save_.FileName(), c.confirmed ? Path("kit") : "drumkit");
  // Must be an ASSERT, because `shown[0]` is read next.
  ASSERT_EQ(messages.shown.size(), c.asked ? 1u : 0u);
  if (c.asked) {
    EXPECT_EQ(messages.shown[0].Kind, TMessageKind::Question);
    EXPECT_EQ(messages.shown[0].Text,
              Path(c.existing) + " already exists. Do you want to replace it?");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OverwriteTest,
    ::testing::Values(OverwriteCase{"MappedTargetExistsYes", "kit.txt", true, true, true, true},
                      OverwriteCase{"MappedTargetExistsNo", "kit.txt", true, false, true, false},
                      OverwriteCase{"OnlyTheChosenNameExists", "kit", true, false, false, true},
                      OverwriteCase{"UnmappedChosenNameExists", "kit", false, false, true, false},
                      OverwriteCase{"NothingExists", "", true, false, false, true}),
    [](const ::testing::TestParamInfo<OverwriteCase>& row) { return std::string(row.param.name); });

TEST_F(DialogsTest, WithoutTheOptionNothingIsAsked) {
  Touch("kit");
  // Clears the prompt option set by the fixture; the chosen file does exist, so the option alone
  // keeps the question away.
  save_.SetOptions(0);
  testing::MessageRecorder messages(false);
  DialogScript script(Path("kit"));
  EXPECT_TRUE(save_.Execute());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(DialogsTest, TheOpenDialogNeverAsksAboutReplacing) {
  Touch("kit.txt");
  TOpenDialog open(nullptr);
  open.SetFileName("drumkit");
  // Same option and an existing file as in the save case, so only the kind of dialog makes the
  // difference.
  open.SetOptions(ofOverwritePrompt);
  testing::MessageRecorder messages(false);
  DialogScript script(Path("kit.txt"));
  EXPECT_TRUE(open.Execute());
  EXPECT_EQ(open.FileName(), Path("kit.txt"));
  EXPECT_EQ(script.requests.at(0).Kind, TFileDialogKind::Open);
  EXPECT_TRUE(messages.shown.empty());
}

// No DialogScript here, so the default presenter runs. Execute blocks in the modal dialog, hence
// the timer queued beforehand: it fires inside that dialog's event loop, checks it and closes it.
TEST_F(DialogsTest, TheDefaultPresenterShowsQtsOwnDialog) {
  save_.SetTitle("Save the kit");
  save_.SetFileName(Path("drumkit"));
  bool sawDialog = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    sawDialog = true;
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowTitle(), "Save the kit");
    // The "name|pattern" filter must reach Qt in its own "name (pattern)" form.
    EXPECT_EQ(dialog->nameFilters(), QStringList{"standard text files (*.txt)"});
    dialog->selectFile(QString::fromStdString(Path("mykit")));
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog hides accept()
  });
  EXPECT_TRUE(save_.Execute());
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(save_.FileName(), Path("mykit"));
}

// The list dialog opens as wide as its longest line and as tall as its lines, within the screen:
// a line that fits is shown whole, one that does not leaves the dialog on the screen, scrolling.
TEST(ListDialogTest, OpensSizedToItsLinesWithinTheScreen) {
  struct TCase {
    const char* Label;
    int Characters;
    int Lines;
  };
  for (const TCase& c : {TCase{"fits", 90, 30}, TCase{"wider and taller than the screen", 400, 200}}) {
    SCOPED_TRACE(c.Label);
    std::vector<std::string> items(static_cast<std::size_t>(c.Lines), "sample.wav");
    // The long line is the second one, so a width taken from the first item alone would fail.
    items[1] = std::string(static_cast<std::size_t>(c.Characters), 'm');
    bool saw = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      auto* list = dialog->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      saw = true;
      const QRect screen = dialog->screen()->availableGeometry();
      EXPECT_LE(dialog->width(), screen.width());
      EXPECT_LE(dialog->height(), screen.height());
      const int longest = list->sizeHintForColumn(0);
      // The measured width picks the branch, not the case, since fonts and screens differ: on a
      // 1000 pixel screen, a line under 500 must fit whole, with all 30 rows visible in the first
      // case.
      if (longest < screen.width() / 2) {
        EXPECT_GE(list->viewport()->width(), longest);
        EXPECT_GE(list->viewport()->height(), c.Lines * list->sizeHintForRow(0));
      } else {
        // A long line must still widen the dialog past half the screen, while the checks above cap
        // it at the full size.
        EXPECT_GT(dialog->width(), screen.width() / 2);
      }
      // Ends the modal loop, letting ShowListDialog return true.
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_TRUE(ShowListDialog({"Check kit", "The kit check found this:", items, "Close", ""}));
    EXPECT_TRUE(saw);
  }
}

}  // namespace
}  // namespace zb6
