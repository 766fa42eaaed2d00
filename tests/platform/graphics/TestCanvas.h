#pragma once
// Helpers for pixel tests: a bitmap filled with a known paper colour, and pixels as text (one
// character a pixel) so that a failing comparison shows a picture.

#include <map>
#include <string>

#include "platform/graphics/Graphics.h"

namespace zb6::test {

constexpr TColor kPen = 0x0000FF;
constexpr TColor kBrush = 0x00FF00;
constexpr TColor kPaper = 0x123456;

// Sizes the bitmap, fills it with `paper` and leaves pen kPen and brush kBrush set.
inline TCanvas& Paper(TBitmap& bitmap, int width, int height, TColor paper = kPaper) {
  bitmap.SetSize(width, height);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush.Color = paper;
  canvas.FillRect(Rect(0, 0, width, height));
  canvas.Pen.Color = kPen;
  canvas.Brush.Color = kBrush;
  return canvas;
}

inline std::string Dump(const TPixelSurface& surface,
                        const std::map<TColor, char>& legend = {
                            {kPen, '#'}, {kBrush, '.'}, {kPaper, ' '}}) {
  std::string out;
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const auto it = legend.find(surface.At(x, y));
      out += it == legend.end() ? '?' : it->second;
    }
    out += '\n';
  }
  return out;
}

}  // namespace zb6::test
