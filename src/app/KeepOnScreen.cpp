#include "app/KeepOnScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zb6 {

namespace {

// A window manager's title bar and borders, before the window is shown and its frame known.
const QMargins kFrameGuess(8, 32, 8, 8);

void MoveOnScreen(QWidget& window) {
  const QScreen* screen = QGuiApplication::screenAt(window.geometry().center());
  if (screen == nullptr) screen = window.screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QRect inner = window.geometry();
  const QRect outer = window.frameGeometry();
  const QMargins frame =
      window.isVisible() && outer != inner
          ? QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                     outer.right() - inner.right(), outer.bottom() - inner.bottom())
          : kFrameGuess;
  const QRect room = available.marginsRemoved(frame);
  // Too large for the screen: its top left stays on it, with the menus.
  const int left = std::max(room.left(), std::min(inner.left(), room.right() - inner.width() + 1));
  const int top = std::max(room.top(), std::min(inner.top(), room.bottom() - inner.height() + 1));
  // move() places the frame.
  if (left != inner.left() || top != inner.top())
    window.move(left - frame.left(), top - frame.top());
}

class TKeepOnScreen : public QObject {
 public:
  explicit TKeepOnScreen(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::Show) MoveOnScreen(*window_);
    return false;
  }

 private:
  QWidget* window_;
};

}  // namespace

void KeepWholeOnScreen(QWidget* window) {
  new TKeepOnScreen(window);
  if (window->isVisible()) MoveOnScreen(*window);
}

}  // namespace zb6
