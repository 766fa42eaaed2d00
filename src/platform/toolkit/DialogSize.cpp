#include "platform/toolkit/DialogSize.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace zb6 {

namespace {

// Room for a window manager's title bar and borders, which the dialog does not know before it
// is shown.
constexpr int kFrameRoom = 48;

}  // namespace

QSize SizeWithinScreen(const QWidget& dialog, QSize wanted) {
  const QWidget* parent = dialog.parentWidget();
  QScreen* screen = parent != nullptr ? parent->screen() : dialog.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return wanted;
  const QSize room = screen->availableGeometry().size() - QSize(kFrameRoom, kFrameRoom);
  return wanted.boundedTo(room.expandedTo(QSize(1, 1)));
}

}  // namespace zb6
