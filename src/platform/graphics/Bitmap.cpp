/*
 * Puts sizing, a canvas, copying and BMP streaming on top of one pixel surface. The canvas points
 * at surface_, so new pixels are assigned into that member and a canvas already handed out goes on
 * drawing on the right surface.
 */
#include <istream>
#include <ostream>

#include "platform/graphics/BmpCodec.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int width) {
  SetSize(width, Height());
}
void TBitmap::SetHeight(int height) {
  SetSize(Width(), height);
}
void TBitmap::SetSize(int width, int height) {
  // A negative side counts as 0, so SetSize(-5, 10) gives a bitmap 0 wide for which Empty() is
  // true.
  surface_.Resize(width, height, clWhite);
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TCanvas>(surface_);
  return *canvas_;
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  surface_ = other.surface_;
  ratio_ = other.ratio_;
}

void TBitmap::SaveToStream(std::ostream& out) const {
  BmpCodec::Write(surface_, out);
}

void TBitmap::LoadFromStream(std::istream& in) {
  // Decoded completely before anything here changes, so a bad image leaves the bitmap as it was.
  TPixelSurface loaded = BmpCodec::Read(in);
  surface_ = std::move(loaded);
  ratio_ = 1.0;
}

}  // namespace zb6
