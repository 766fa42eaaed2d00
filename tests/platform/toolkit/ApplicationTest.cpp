// The application's default exception handler: an exception leaving an event handler is shown
// with its message and the program carries on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <stdexcept>

#include "MessageRecorder.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Edit.h"

namespace zb6 {
namespace {

class ThrowingWidget : public QWidget {
 public:
  int presses = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    ++presses;
    throw std::runtime_error("I/O error 101");
  }
};

TEST(ApplicationTest, AnExceptionFromAnEventIsShownAndTheLoopCarriesOn) {
  testing::MessageRecorder messages;
  ThrowingWidget widget;
  widget.resize(20, 20);
  QTest::mouseClick(&widget, Qt::LeftButton);
  QTest::mouseClick(&widget, Qt::LeftButton);
  EXPECT_EQ(widget.presses, 2);
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[0].Kind, TMessageKind::Error);
  EXPECT_EQ(messages.shown[0].Text, "I/O error 101");
}

TEST(ApplicationTest, AnExceptionFromAChangeHandlerStopsAtTheControl) {
  testing::MessageRecorder messages;
  TEdit edit(nullptr);
  int changes = 0;
  edit.OnChange = [&](TObject*) {
    ++changes;
    throw std::runtime_error("cannot store " + edit.Text());
  };
  QTest::keyClicks(edit.LineEdit(), "ab");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit.Text(), "ab");
  ASSERT_EQ(messages.shown.size(), 2u);
  EXPECT_EQ(messages.shown[1].Text, "cannot store ab");
}

TEST(ApplicationTest, AWriteFromCodeLetsTheHandlersExceptionReachTheCaller) {
  testing::MessageRecorder messages;
  TEdit edit(nullptr);
  edit.OnChange = [](TObject*) { throw std::runtime_error("no"); };
  EXPECT_THROW(edit.SetText("x"), std::runtime_error);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ApplicationTest, OnExceptionReplacesTheMessageBox) {
  testing::MessageRecorder messages;
  std::string seen;
  Application()->OnException = [&](TObject*, const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      seen = e.what();
    }
  };
  RunEventHandler(nullptr, [] { throw std::invalid_argument("bad drive"); });
  Application()->OnException = nullptr;
  EXPECT_EQ(seen, "bad drive");
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ApplicationTest, MessageFunctionsGoThroughThePresenter) {
  testing::MessageRecorder saysNo(false);
  ShowMessage("increase velocity zones first!!!");
  EXPECT_FALSE(ConfirmYesNo("Discard the changes?"));
  ASSERT_EQ(saysNo.shown.size(), 2u);
  EXPECT_EQ(saysNo.shown[0].Kind, TMessageKind::Information);
  EXPECT_EQ(saysNo.shown[0].Text, "increase velocity zones first!!!");
  EXPECT_EQ(saysNo.shown[1].Kind, TMessageKind::Question);
}

}  // namespace
}  // namespace zb6
