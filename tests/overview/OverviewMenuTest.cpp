// Kit > Overview: the menu entry with its shortcut, one resizable window beside the designed
// one, which keeps its size and place for the next time.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "EditorFixture.h"
#include "app/EditorShell.h"
#include "common/UnwritableSettings.h"
#include "common/WindowCommands.h"
#include "overview/OverviewWindow.h"

namespace zb6::test {
namespace {

class OverviewMenuTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    QSettings().clear();
  }
  void TearDown() override {
    shell_.reset();
    EditorFixture::TearDown();
  }
  TOverviewWindow* Open() {
    QAction* action = shell_->Action("overview");
    EXPECT_NE(action, nullptr);
    if (action == nullptr) return nullptr;
    action->trigger();
    return form_->Widget()->findChild<TOverviewWindow*>("overview");
  }

  std::unique_ptr<TEditorShell> shell_;
};

TEST_F(OverviewMenuTest, KitOverviewOpensOneResizableWindowWithItsShortcutShown) {
  OpenWindow();
  shell_ = std::make_unique<TEditorShell>(*form_, form_->Editing(), WindowCommandsOf(*form_));
  QAction* action = shell_->Action("overview");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text().toStdString(), "&Overview");
  EXPECT_EQ(action->shortcut(), QKeySequence("Ctrl+Shift+O"));

  TOverviewWindow* overview = Open();
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
  EXPECT_TRUE(overview->isWindow());
  EXPECT_LT(overview->minimumSize().width(), overview->maximumSize().width());
  EXPECT_LT(overview->minimumSize().height(), overview->maximumSize().height());

  overview->close();
  EXPECT_FALSE(overview->isVisible());
  EXPECT_EQ(Open(), overview);
  EXPECT_TRUE(overview->isVisible());
}

TEST_F(OverviewMenuTest, RemembersItsSizeAndPlace) {
  OpenWindow();
  shell_ = std::make_unique<TEditorShell>(*form_, form_->Editing(), WindowCommandsOf(*form_));
  TOverviewWindow* overview = Open();
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
  overview->setGeometry(70, 60, 640, 420);
  const QRect placed = overview->geometry();
  overview->close();

  // The shell takes its window along; the next one, as in the next run of the program, opens
  // where this one was.
  shell_.reset();
  ASSERT_EQ(form_->Widget()->findChild<TOverviewWindow*>("overview"), nullptr);
  TOverviewWindow next(form_->Editing(), form_->Widget());
  EXPECT_EQ(next.geometry(), placed);
}

// A settings file that cannot be written (a plain file where its folder should be): the place is
// still kept for this run, and the editor's status line tells it once.
TEST_F(OverviewMenuTest, APlaceThatCannotBeWrittenIsToldOnceAndKeptForTheRun) {
  OpenWindow();
  const TUnwritableSettings blocked;
  ASSERT_TRUE(blocked.Ready());
  const std::string told = "The settings cannot be written to \"" +
                           TUnwritableSettings::FileName() + "\"";
  shell_ = std::make_unique<TEditorShell>(*form_, form_->Editing(), WindowCommandsOf(*form_));
  TOverviewWindow* overview = Open();
  ASSERT_NE(overview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
  overview->setGeometry(70, 60, 640, 420);
  const QRect placed = overview->geometry();
  overview->close();
  const std::string status = form_->StatusBar()->currentMessage().toStdString();
  EXPECT_EQ(status.find(told), 0u) << status;

  form_->StatusBar()->clearMessage();
  Open();
  overview->close();
  EXPECT_EQ(form_->StatusBar()->currentMessage().toStdString(), "");
  shell_.reset();
  TOverviewWindow next(form_->Editing(), form_->Widget());
  EXPECT_EQ(next.geometry(), placed);
}

}  // namespace
}  // namespace zb6::test
