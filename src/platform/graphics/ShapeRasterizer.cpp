#include "platform/graphics/ShapeRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zb6 {

TRect NormalizedRect(int x1, int y1, int x2, int y2) {
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void ShapeRasterizer::HorizontalSpan(int y, int x1, int x2, TColor color) {
  if (y < 0 || y >= surface_.Height()) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, surface_.Width());
  if (x1 >= x2) return;
  TColor* row = surface_.Row(y);
  std::fill(row + x1, row + x2, color);
}

void ShapeRasterizer::Rectangle(const TRect& box, TColor pen, TColor brush, bool fillInside) {
  if (box.Width() <= 0 || box.Height() <= 0) return;
  const int last = box.Bottom - 1;
  HorizontalSpan(box.Top, box.Left, box.Right, pen);
  if (last != box.Top) HorizontalSpan(last, box.Left, box.Right, pen);
  const int firstInner = std::max(box.Top + 1, 0);
  const int lastInner = std::min(last - 1, surface_.Height() - 1);
  for (int y = firstInner; y <= lastInner; ++y) {
    if (fillInside) HorizontalSpan(y, box.Left + 1, box.Right - 1, brush);
    Plot(box.Left, y, pen);
    Plot(box.Right - 1, y, pen);
  }
}

namespace {

// The ellipse of a box W x H: the middle column is column (W-1)/2 of the box (rounded down),
// doubled when W is even (the two middle columns mirror each other); rows likewise. A pixel
// dx columns and dy rows away from the nearest middle column and row is inside when
//   (2dx / A)^2 + (2dy / B)^2 < 1,  A = 2*((W-1)/2) + 1,  B = 2*((H-1)/2) + 1.
// For odd W and H that is exactly "the pixel centre lies inside the ellipse inscribed in the
// box's outer edges"; an even size inserts one extra middle column or row. A and B are odd,
// so no pixel centre lies on the curve and the set is symmetric both ways. dx = (W-1)/2 at
// dy = 0 and dx = 0 at dy = (H-1)/2 are always inside, so the ellipse touches all four sides.
// The outline is every inside pixel with a 4-neighbour outside; the rest is the brush fill.
// Pen widths above 1 are drawn as 1: no caller draws a wider ellipse.
class EllipseWidths {
 public:
  EllipseWidths(int width, int height)
      : a_(2 * static_cast<std::int64_t>((width - 1) / 2) + 1),
        b_(2 * static_cast<std::int64_t>((height - 1) / 2) + 1),
        exact_(a_ * b_ < (std::int64_t{1} << 31)) {}

  // The largest dx inside on the row dy rows from the middle; -1 past the top.
  int HalfWidth(std::int64_t dy) const {
    if (2 * dy >= b_) return -1;
    const double ratio = 1.0 - static_cast<double>(4 * dy * dy) / static_cast<double>(b_ * b_);
    auto dx = static_cast<std::int64_t>(std::sqrt(ratio) * static_cast<double>(a_) / 2.0);
    if (!exact_) return static_cast<int>(std::min(dx, (a_ - 1) / 2));
    // The estimate may be one off either way; settle it in integers.
    const std::int64_t limit = a_ * a_ * (b_ * b_ - 4 * dy * dy);
    while (dx > 0 && 4 * dx * dx * b_ * b_ >= limit) --dx;
    while (4 * (dx + 1) * (dx + 1) * b_ * b_ < limit) ++dx;
    return static_cast<int>(dx);
  }

 private:
  std::int64_t a_;
  std::int64_t b_;
  bool exact_;
};

}  // namespace

void ShapeRasterizer::EllipseHalfWidths(int width, int height, std::span<int> halfWidths) {
  const EllipseWidths widths(width, height);
  for (std::size_t k = 0; k < halfWidths.size(); ++k)
    halfWidths[k] = widths.HalfWidth(static_cast<std::int64_t>(k));
}

void ShapeRasterizer::Ellipse(const TRect& box, TColor pen, TColor brush, bool fillInside) {
  const int width = box.Width();
  const int height = box.Height();
  if (width <= 0 || height <= 0) return;
  const EllipseWidths widths(width, height);
  const int middleLeft = box.Left + (width - 1) / 2;
  const int middleRight = box.Right - 1 - (width - 1) / 2;
  const int middleTop = box.Top + (height - 1) / 2;
  const int middleBottom = box.Bottom - 1 - (height - 1) / 2;
  const int firstRow = std::max(box.Top, 0);
  const int lastRow = std::min(box.Bottom, surface_.Height()) - 1;
  for (int y = firstRow; y <= lastRow; ++y) {
    const std::int64_t dy =
        y < middleTop ? middleTop - y : (y > middleBottom ? y - middleBottom : 0);
    const int span = widths.HalfWidth(dy);
    const int outer = widths.HalfWidth(dy + 1);  // the row beyond is the narrower neighbour
    const int inner = std::min(outer, span - 1);
    if (fillInside && inner >= 0)
      HorizontalSpan(y, middleLeft - inner, middleRight + inner + 1, brush);
    if (outer < span) {
      HorizontalSpan(y, middleLeft - span, middleLeft - outer, pen);
      HorizontalSpan(y, middleRight + outer + 1, middleRight + span + 1, pen);
    } else {
      Plot(middleLeft - span, y, pen);
      Plot(middleRight + span, y, pen);
    }
  }
}

void ShapeRasterizer::Line(TPoint a, TPoint b, TColor color) {
  const int dx = std::abs(b.X - a.X);
  const int dy = -std::abs(b.Y - a.Y);
  const int stepX = a.X < b.X ? 1 : -1;
  const int stepY = a.Y < b.Y ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(a.X, a.Y, color);
    if (a == b) return;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      a.X += stepX;
    }
    if (twice <= dx) {
      error += dx;
      a.Y += stepY;
    }
  }
}

// Fill: the pixels whose centres (the integer points) lie inside by the even-odd rule, an edge
// counting on rows from its upper end up to but excluding its lower end. Then the outline is
// drawn over it, so the polygon's edges and vertices are always pen pixels and two polygons
// sharing an edge are parted by a one-pixel line.
void ShapeRasterizer::Polygon(std::span<const TPoint> points, TColor pen, TColor brush,
                              bool fillInside) {
  if (points.empty()) return;
  const std::size_t count = points.size();
  if (fillInside && count >= 3) {
    int top = points[0].Y;
    int bottom = points[0].Y;
    for (const TPoint& p : points) {
      top = std::min(top, p.Y);
      bottom = std::max(bottom, p.Y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, surface_.Height() - 1);
    std::vector<double> crossings;
    crossings.reserve(count);
    for (int y = top; y <= bottom; ++y) {
      crossings.clear();
      for (std::size_t i = 0; i < count; ++i) {
        const TPoint& p = points[i];
        const TPoint& q = points[(i + 1) % count];
        if (p.Y == q.Y) continue;
        const TPoint& upper = p.Y < q.Y ? p : q;
        const TPoint& lower = p.Y < q.Y ? q : p;
        if (y < upper.Y || y >= lower.Y) continue;
        crossings.push_back(upper.X + static_cast<double>(y - upper.Y) * (lower.X - upper.X) /
                                          static_cast<double>(lower.Y - upper.Y));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double from = std::ceil(crossings[i]);
        const double to = std::floor(crossings[i + 1]);
        if (from > to) continue;
        HorizontalSpan(y, static_cast<int>(std::max(from, -1.0)),
                       static_cast<int>(std::min(to, static_cast<double>(surface_.Width()))) + 1,
                       brush);
      }
    }
  }
  for (std::size_t i = 0; i < count; ++i) Line(points[i], points[(i + 1) % count], pen);
}

}  // namespace zb6
