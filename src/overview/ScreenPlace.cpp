/*
 * Computes window rectangles by taking the frame margins off the available area, bounding the size
 * to what remains, and only then clamping the top left corner, whose upper limit depends on the
 * final size.
 */
#include "overview/ScreenPlace.h"

#include <algorithm>

namespace zb6 {

namespace {

constexpr int kGap = 8;

}  // namespace

QRect PlaceBeside(const QRect& available, const QRect& beside, const QSize& wanted,
                  const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  const QSize size = wanted.boundedTo(room.size());
  // right() is the last pixel inside, so with beside.right() at 999 and no frame margin the window
  // starts at 1008, 8 pixels clear, if the room allows.
  const int left = std::clamp(beside.right() + kGap + 1 + frame.left(), room.left(),
                              std::max(room.left(), room.right() - size.width() + 1));
  const int top = std::clamp(beside.top() + frame.top(), room.top(),
                             std::max(room.top(), room.bottom() - size.height() + 1));
  return {QPoint(left, top), size};
}

QRect FitWithin(const QRect& available, const QRect& geometry, const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  const QSize size = geometry.size().boundedTo(room.size());
  const int left = std::clamp(geometry.left(), room.left(), room.right() - size.width() + 1);
  const int top = std::clamp(geometry.top(), room.top(), room.bottom() - size.height() + 1);
  return {QPoint(left, top), size};
}

}  // namespace zb6
