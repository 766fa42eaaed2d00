#pragma once
// Where a window goes on a screen: sizes and places in the screen's available area, so no part of
// it, frame included, is off the screen. Only QRect arithmetic: tested without a window.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace zb6 {

// The window's geometry (without frame) of size `wanted` beside `beside` (a frame geometry):
// right of it, else left, below or above it, the first where `available` holds it without
// covering `beside`; where none does, the one of them (pushed into `available`) that covers the
// least of it, the right first among equals. Shrunk to what `available` holds with `frame` around
// it.
QRect PlaceBeside(const QRect& available, const QRect& beside, const QSize& wanted,
                  const QMargins& frame);

// `geometry` (without frame) moved, and shrunk where it must be, so that it lies with `frame`
// around it within `available`; unchanged when it does.
QRect FitWithin(const QRect& available, const QRect& geometry, const QMargins& frame);

}  // namespace zb6
