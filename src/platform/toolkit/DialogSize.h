#pragma once
// A dialog opened at the size its content asks for, but never larger than the screen it opens on
// (the screen of its parent, else the primary one), so that nothing of it is cut or off screen.

#include <QSize>

class QWidget;

namespace zb6 {

// `wanted` (the dialog's outer size without the window frame) bounded by the available area of
// the dialog's screen, less a margin for the frame.
QSize SizeWithinScreen(const QWidget& dialog, QSize wanted);

}  // namespace zb6
