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
  // Where the window would go (its inside, without frame), kept within the room.
  const auto within = [&](int left, int top) {
    return QRect(
        QPoint(
            std::clamp(left, room.left(), std::max(room.left(), room.right() - size.width() + 1)),
            std::clamp(top, room.top(), std::max(room.top(), room.bottom() - size.height() + 1))),
        size);
  };
  // Right of it, left of it, below it, above it, each level with its edge; the first that covers
  // none of it, else the one that covers the least.
  const QRect candidates[] = {
      within(beside.right() + kGap + 1 + frame.left(), beside.top() + frame.top()),
      within(beside.left() - kGap - frame.right() - size.width(), beside.top() + frame.top()),
      within(beside.left() + frame.left(), beside.bottom() + kGap + 1 + frame.top()),
      within(beside.left() + frame.left(), beside.top() - kGap - frame.bottom() - size.height()),
  };
  const auto covered = [&](const QRect& inside) {
    const QRect overlap = inside.marginsAdded(frame).intersected(beside);
    return overlap.isEmpty() ? 0LL : static_cast<long long>(overlap.width()) * overlap.height();
  };
  const QRect* best = &candidates[0];
  for (const QRect& candidate : candidates)
    if (covered(candidate) < covered(*best)) best = &candidate;
  return *best;
}

QRect FitWithin(const QRect& available, const QRect& geometry, const QMargins& frame) {
  const QRect room = available.marginsRemoved(frame);
  const QSize size = geometry.size().boundedTo(room.size());
  const int left = std::clamp(geometry.left(), room.left(), room.right() - size.width() + 1);
  const int top = std::clamp(geometry.top(), room.top(), room.bottom() - size.height() + 1);
  return {QPoint(left, top), size};
}

}  // namespace zb6
