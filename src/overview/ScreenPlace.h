#pragma once
// Where a window goes on a screen: sizes and places in the screen's available area, so no part of
// it, frame included, is off the screen. Only QRect arithmetic: tested without a window.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace zb6 {

// The window's geometry (without frame) of size `wanted`, right of `beside` (a frame geometry)
// when the room there holds it, else as far right as `available` allows, over `beside`; top
// level with `beside`'s. Shrunk to what `available` holds with `frame` around it.
QRect PlaceBeside(const QRect& available, const QRect& beside, const QSize& wanted,
                  const QMargins& frame);

// `geometry` (without frame) moved, and shrunk where it must be, so that it lies with `frame`
// around it within `available`; unchanged when it does.
QRect FitWithin(const QRect& available, const QRect& geometry, const QMargins& frame);

}  // namespace zb6
