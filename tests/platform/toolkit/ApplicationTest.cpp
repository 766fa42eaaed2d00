// The application's default exception handler: an exception leaving an event handler is shown
// with its message and the program carries on. The application's style: a menu bar's overflow
// button gets its icon only when it is drawn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <stdexcept>

#include "MessageRecorder.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Edit.h"

namespace zb6 {
namespace {

// Throws straight from a Qt event override, with no control's handler in between. The press is
// counted before the throw, so the count shows that the event arrived.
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
  // The second click shows that the first exception did not stop later events. A click is a press
  // and a release, but only the press throws, so two clicks give two messages.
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
  // Typed one key at a time, so the handler runs with "a" and then with "ab". The edit keeps both
  // letters although the handler threw each time, and the second message therefore ends in "ab".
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
  // Unlike typing, a call from code has a caller able to catch the exception, so it must pass
  // through SetText and no message may be shown.
  EXPECT_THROW(edit.SetText("x"), std::runtime_error);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ApplicationTest, OnExceptionReplacesTheMessageBox) {
  testing::MessageRecorder messages;
  std::string seen;
  Application()->OnException = [&](TObject*, const std::exception_ptr& error) {
    try {
      // The handler receives an exception_ptr, and rethrowing is the way to get at its text.
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      seen = e.what();
    }
  };
  RunEventHandler(nullptr, [] { throw std::invalid_argument("bad drive"); });
  // The lambda refers to the local `seen`, and the application object outlives this test, so the
  // handler is cleared before returning.
  Application()->OnException = nullptr;
  EXPECT_EQ(seen, "bad drive");
  EXPECT_TRUE(messages.shown.empty());
}

TEST(ApplicationTest, MessageFunctionsGoThroughThePresenter) {
  // Built with false, the recorder has questions answered with No, which is why ConfirmYesNo must
  // return false.
  testing::MessageRecorder saysNo(false);
  ShowMessage("increase velocity zones first!!!");
  EXPECT_FALSE(ConfirmYesNo("Discard the changes?"));
  ASSERT_EQ(saysNo.shown.size(), 2u);
  EXPECT_EQ(saysNo.shown[0].Kind, TMessageKind::Information);
  EXPECT_EQ(saysNo.shown[0].Text, "increase velocity zones first!!!");
  EXPECT_EQ(saysNo.shown[1].Kind, TMessageKind::Question);
}

// The image-format plug-ins the process has loaded (ctest runs each test in a process of its own).
int ImagePluginsLoaded() {
  QFile maps("/proc/self/maps");
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  // Counts lines of the memory map, and one library usually has several, so the number is good
  // only for comparing before and after. -1 means the map could not be read.
  return static_cast<int>(maps.readAll().count("/imageformats/"));
}

TEST(ApplicationTest, AMenuBarOpensNoImagePluginUntilItsOverflowButtonIsDrawn) {
  const int before = ImagePluginsLoaded();
  ASSERT_GE(before, 0);
  QWidget window;
  auto* bar = new QMenuBar(&window);
  for (const char* title : {"&File", "&Edit", "&Kit", "&Play", "&Help"}) bar->addMenu(title);
  window.resize(600, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // Has to come before the icon is asked for below, since producing that picture may itself load a
  // plug-in.
  EXPECT_EQ(ImagePluginsLoaded(), before);

  // When the menus do not fit, the overflow button shows the style's own picture.
  auto* overflow = bar->findChild<QToolButton*>("qt_menubar_ext_button");
  ASSERT_NE(overflow, nullptr);
  // The application's style must be a proxy, so that the style beneath it can supply the expected
  // picture.
  const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
  ASSERT_NE(style, nullptr);
  const QImage own = style->baseStyle()
                         ->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton)
                         .pixmap(16)
                         .toImage();
  ASSERT_FALSE(own.isNull());
  // Compared as images because QIcon has no equality operator; asking for the pixmap is what makes
  // the button's icon get drawn.
  EXPECT_EQ(overflow->icon().pixmap(16).toImage(), own);
}

}  // namespace
}  // namespace zb6
