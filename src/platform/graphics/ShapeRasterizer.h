#pragma once
// Our own scan conversion of the canvas shapes. Every function writes only pixels inside the
// surface, so callers may pass boxes and points that reach beyond it. Lines are one pixel
// wide whatever the pen's Width says: no caller draws wider ones.

#include <span>

#include "platform/graphics/Graphics.h"

namespace zb6 {

class ShapeRasterizer {
 public:
  explicit ShapeRasterizer(TPixelSurface& surface) : surface_(surface) {}

  // Columns x1..x2-1 of row y (clipped).
  void HorizontalSpan(int y, int x1, int x2, TColor color);
  // Border of the box in `pen`, the inside in `brush` unless `fillInside` is false.
  void Rectangle(const TRect& box, TColor pen, TColor brush, bool fillInside);
  void Ellipse(const TRect& box, TColor pen, TColor brush, bool fillInside);
  void Polygon(std::span<const TPoint> points, TColor pen, TColor brush, bool fillInside);
  // Every pixel of the line from a to b, both ends included.
  void Line(TPoint a, TPoint b, TColor color);

  // Half widths of the ellipse inscribed in a box of `width` x `height`: entry k is the largest
  // column distance from the middle still inside on the row k rows from the middle (see
  // Ellipse in ShapeRasterizer.cpp for which pixels are inside). Entries for k = 0..rows/2.
  static void EllipseHalfWidths(int width, int height, std::span<int> halfWidths);

 private:
  void Plot(int x, int y, TColor color) {
    if (surface_.Contains(x, y)) surface_.Set(x, y, color);
  }

  TPixelSurface& surface_;
};

// Boxes given either way round describe the same pixels.
TRect NormalizedRect(int x1, int y1, int x2, int y2);

}  // namespace zb6
