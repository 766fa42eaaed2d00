/*
 * Turns canvas calls into pixel writes on a surface. Shapes go to ShapeRasterizer and text to
 * TextRenderer, while CopyRect and Draw share CopyBlock, which clips the block and combines it row
 * by row. Pen, Brush, Font and CopyMode are read at the moment of each call, so they must be set
 * before it. A canvas keeps only a pointer to its surface: the surface must outlive it, and a
 * resize shows at the next call.
 */
#include "platform/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/graphics/ShapeRasterizer.h"
#include "platform/graphics/TextRenderer.h"

namespace zb6 {

TColor ColorToRGB(TColor color) {
  // Our fixed choice of the two system colours the controls use.
  if (color == clWindowText) return clBlack;
  if (color == clBtnFace) return clSilver;
  // Any other system code is merely masked, and CLR_INVALID comes out as white.
  return color & 0x00FFFFFF;
}

int DevicePixels(int logical, double ratio) {
  return static_cast<int>(std::lround(logical * ratio));
}

void TPixelSurface::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // An unchanged size returns before `fill` is used, so Resize cannot serve to clear a surface.
  if (width == width_ && height == height_) return;
  std::vector<TColor> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                              fill);
  // Going from 4 x 3 to 6 x 2 keeps a 4 x 2 corner; columns 4 and 5 hold `fill`.
  const int keepWidth = std::min(width, width_);
  const int keepHeight = std::min(height, height_);
  for (int y = 0; y < keepHeight; ++y)
    std::copy_n(Row(y), keepWidth, resized.begin() + static_cast<std::ptrdiff_t>(y) * width);
  // The members change only after the copy, because Row() finds the old rows by the old width_.
  // Pointers obtained from Row() before this are no longer valid.
  pixels_ = std::move(resized);
  width_ = width;
  height_ = height;
}

namespace {

// One row of a copy; each mode gets its own tight loop.
void CombineRow(TCopyMode mode, const TColor* source, TColor* target, int count) {
  switch (mode) {
    case SRCAND:
      for (int i = 0; i < count; ++i) target[i] &= source[i];
      break;
    case SRCPAINT:
      for (int i = 0; i < count; ++i) target[i] |= source[i];
      break;
    case SRCERASE:
      for (int i = 0; i < count; ++i) target[i] = source[i] & ~target[i] & 0x00FFFFFF;
      break;
    case NOTSRCCOPY:
      // The complement also sets the top byte, which a plain colour must have clear: without the
      // mask, black would become 0xFFFFFFFF, the value of CLR_INVALID, instead of white.
      for (int i = 0; i < count; ++i) target[i] = ~source[i] & 0x00FFFFFF;
      break;
    // A mode not listed above copies like SRCCOPY.
    default: std::copy_n(source, count, target); break;
  }
}

// Copies the part of a width x height block that lies inside both surfaces.
void CopyBlock(TPixelSurface& target, int targetX, int targetY, const TPixelSurface& source,
               int sourceX, int sourceY, int width, int height, TCopyMode mode) {
  // Shrink the block from each side until both ends lie inside both surfaces.
  const int skipLeft = std::max({0, -targetX, -sourceX});
  const int skipTop = std::max({0, -targetY, -sourceY});
  // Each limit is counted from the unshifted start, so the skipped part comes off last. A block 8
  // wide from source column 0 to target column -3, on a target 10 wide, skips 3 and leaves min(8,
  // 13, 8) - 3 = 5 columns, copied from source column 3 to target column 0.
  width = std::min({width, target.Width() - targetX, source.Width() - sourceX}) - skipLeft;
  height = std::min({height, target.Height() - targetY, source.Height() - sourceY}) - skipTop;
  // Nothing is left when the block misses either surface, or when the caller's size was zero or
  // negative.
  if (width <= 0 || height <= 0) return;
  targetX += skipLeft;
  sourceX += skipLeft;
  targetY += skipTop;
  sourceY += skipTop;
  if (&target == &source) {
    // The block may overlap itself: take the source pixels before writing any.
    std::vector<TColor> saved(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // Row by row in place, a block moved down one row would read rows it had just written and
    // repeat its first row all the way down.
    for (int y = 0; y < height; ++y)
      std::copy_n(source.Row(sourceY + y) + sourceX, width,
                  saved.begin() + static_cast<std::ptrdiff_t>(y) * width);
    for (int y = 0; y < height; ++y)
      CombineRow(mode, saved.data() + static_cast<std::ptrdiff_t>(y) * width,
                 target.Row(targetY + y) + targetX, width);
    return;
  }
  for (int y = 0; y < height; ++y)
    CombineRow(mode, source.Row(sourceY + y) + sourceX, target.Row(targetY + y) + targetX, width);
}

}  // namespace

TCanvas::TCanvas(TPixelSurface& surface) : surface_(&surface) {}

int TCanvas::Width() const {
  return surface_->Width();
}
int TCanvas::Height() const {
  return surface_->Height();
}

TColor TCanvas::Pixels(int x, int y) const {
  return surface_->Contains(x, y) ? surface_->At(x, y) : CLR_INVALID;
}

void TCanvas::SetPixels(int x, int y, TColor color) {
  if (surface_->Contains(x, y)) surface_->Set(x, y, ColorToRGB(color));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  ShapeRasterizer(*surface_).Rectangle(NormalizedRect(x1, y1, x2, y2), ColorToRGB(Pen.Color),
                                       ColorToRGB(Brush.Color), Brush.Style != bsClear);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  ShapeRasterizer(*surface_).Ellipse(NormalizedRect(x1, y1, x2, y2), ColorToRGB(Pen.Color),
                                     ColorToRGB(Brush.Color), Brush.Style != bsClear);
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  ShapeRasterizer(*surface_).Polygon(points, ColorToRGB(Pen.Color), ColorToRGB(Brush.Color),
                                     Brush.Style != bsClear);
}

void TCanvas::FillRect(const TRect& box) {
  if (Brush.Style == bsClear) return;
  const TRect b = NormalizedRect(box.Left, box.Top, box.Right, box.Bottom);
  ShapeRasterizer raster(*surface_);
  const TColor color = ColorToRGB(Brush.Color);
  // Rows are clipped before the loop, so a box far taller than the surface costs no extra passes.
  // Bottom is exclusive: 2 to 5 fills rows 2, 3 and 4.
  for (int y = std::max(b.Top, 0); y < std::min(b.Bottom, surface_->Height()); ++y)
    raster.HorizontalSpan(y, b.Left, b.Right, color);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceBox) {
  // Boxes of unequal size are not stretched: the overlap of the two sizes is copied.
  const int width = std::min(dest.Width(), sourceBox.Width());
  // Boxes of 10 x 4 and 6 x 8 copy 6 x 4 pixels from their top left corners. A box with its sides
  // reversed has a negative size, and CopyBlock then copies nothing.
  const int height = std::min(dest.Height(), sourceBox.Height());
  CopyBlock(*surface_, dest.Left, dest.Top, source.Surface(), sourceBox.Left, sourceBox.Top, width,
            height, CopyMode);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const TPixelSurface& source = bitmap.Surface();
  // The bitmap's device pixel ratio plays no part: an image 200 pixels wide covers 200 pixels of
  // this surface.
  CopyBlock(*surface_, x, y, source, 0, 0, source.Width(), source.Height(), CopyMode);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  TextRenderer::Instance().Draw(*surface_, x, y, text, Font, Brush);
}

int TCanvas::TextWidth(const std::string& text) const {
  return TextRenderer::Instance().Width(Font, text);
}

int TCanvas::TextHeight(const std::string& text) const {
  return TextRenderer::Instance().Height(Font, text);
}

}  // namespace zb6
