// The default presenter of the questions with several answers: a message box with the choices as
// buttons, Return on the default choice, Escape on the last, and the box for "the same for all".

#include "platform/toolkit/ChoiceDialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <ostream>
#include <string>

namespace zb6 {
namespace {

struct ChoiceCase {
  const char* Label;
  const char* Click;  // the button clicked; empty: Key is pressed instead
  Qt::Key Key;
  bool Tick;
  TChoiceAnswer Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
// instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.Label;
}

class ChoiceDialogTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(ChoiceDialogTest, AnswersWithTheButtonChosen) {
  const ChoiceCase& c = GetParam();
  bool sawBox = false;
  // AskChoice does not return until the box is answered, so the answer is queued first; the zero
  // timer fires once the box's own event loop runs.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // sawBox then stays false, and the check after AskChoice reports it.
    if (box == nullptr) return;
    sawBox = true;
    EXPECT_EQ(box->windowTitle(), "Save kit with samples");
    EXPECT_EQ(box->text(), "The folder holds another bd_01.wav.");
    // A failed ASSERT leaves only this lambda, not the test.
    ASSERT_NE(box->checkBox(), nullptr);
    EXPECT_EQ(box->checkBox()->text(), "Do the same for the other 2 conflicts");
    if (c.Tick) box->checkBox()->setChecked(true);
    if (*c.Click == '\0') {
      QTest::keyClick(box, c.Key);
      return;
    }
    // Buttons are matched by their text, so the test does not depend on the order in which the
    // platform lays them out.
    for (QAbstractButton* button : box->buttons())
      if (button->text() == c.Click) QTest::mouseClick(button, Qt::LeftButton);
  });
  // The 1 is the default choice as an index into the list, "Keep both"; Return must therefore give
  // 1, and Escape the last index, 2.
  const TChoiceAnswer answer = AskChoice({"Save kit with samples",
                                          "The folder holds another bd_01.wav.",
                                          {"Replace", "Keep both", "Cancel"},
                                          1,
                                          "Do the same for the other 2 conflicts"});
  EXPECT_TRUE(sawBox);
  EXPECT_EQ(answer.Choice, c.Expected.Choice);
  EXPECT_EQ(answer.ForAll, c.Expected.ForAll);
}

// A question of 200 sample names (the save's warning) stays within the screen, its names one
// per line in a text that scrolls, its buttons kept; a short one is the plain box.
TEST(ChoiceDialogSizeTest, ALongQuestionScrollsWithinTheScreen) {
  for (const int names : {3, 200}) {
    SCOPED_TRACE(names);
    std::string text = "Samples the instrument will not find:";
    for (int i = 0; i < names; ++i) text += "\n    sample_" + std::to_string(i) + ".wav";
    bool sawBox = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      sawBox = true;
      EXPECT_EQ(box->text().toStdString(), text);
      EXPECT_EQ(box->buttons().size(), 2);
      const QRect screen = box->screen()->availableGeometry();
      EXPECT_LE(box->frameGeometry().height(), screen.height());
      auto* scroll = box->findChild<QScrollArea*>("choiceTextScroll");
      EXPECT_EQ(scroll != nullptr, names == 200);
      if (scroll != nullptr) {
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
    const TChoiceAnswer answer =
        AskChoice({"Save kit", text, {"Save anyway", "Cancel"}, 0, ""});
    EXPECT_TRUE(sawBox);
    EXPECT_EQ(answer.Choice, 1);
  }
}

// Expected holds the choice's index and the state of the tick box: "Keep both" with the box ticked
// is {1, true}. Labels become part of the test names, so they may contain only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, ChoiceDialogTest,
    ::testing::Values(ChoiceCase{"Replace", "Replace", Qt::Key_unknown, false, {0, false}},
                      ChoiceCase{"KeepBothForAll", "Keep both", Qt::Key_unknown, true, {1, true}},
                      ChoiceCase{"ReturnTakesTheDefault", "", Qt::Key_Return, false, {1, false}},
                      ChoiceCase{"EscapeTakesTheLast", "", Qt::Key_Escape, false, {2, false}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& row) { return std::string(row.param.Label); });

}  // namespace
}  // namespace zb6
