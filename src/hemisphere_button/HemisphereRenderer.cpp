#include "hemisphere_button/HemisphereRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "hemisphere_button/BevelRing.h"
#include "hemisphere_button/FaceRow.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {

namespace {

// A AND B, NOT B, ...: one whole-bitmap copy under the given mode.
void CopyWhole(TBitmap& target, TCopyMode mode, TBitmap& source, const TRect& box) {
  TCanvas& canvas = target.Canvas();
  canvas.CopyMode = mode;
  canvas.CopyRect(box, source.Canvas(), box);
}

}  // namespace

THemisphereRenderer::THemisphereRenderer(const THemisphereLook& look, TBitmap& imageOut,
                                         TBitmap& imageIn, TBitmap& imageMask)
    : look_(look), FImageOut(imageOut), FImageIn(imageIn), FImageMask(imageMask) {}

THemisphereRenderer::~THemisphereRenderer() = default;

void THemisphereRenderer::RebuildImages() {
  if (look_.Loading || look_.Width < 2 || look_.Height < 2) return;
  if (look_.DevicePixelRatio != 1.0) {
    ScaleToDevice();
    if (look_.Width < 2 || look_.Height < 2) return;
  }
  W = look_.Width;
  H = look_.Height;
  R = Rect(0, 0, W, H);

  struct TReleaseGuard {
    THemisphereRenderer& run;
    ~TReleaseGuard() { run.ReleaseWorkBitmaps(); }
  } guard{*this};

  Scratch = NewWorkBitmap(false);
  WorkIn = NewWorkBitmap(false);
  WorkOut = NewWorkBitmap(false);
  OuterShape = NewWorkBitmap(true);
  FaceShape = NewWorkBitmap(true);

  DrawShapes();
  DrawBevels();
  DrawFace(RingCount, FaceShape->Canvas(), WorkOut->Canvas(), WorkIn->Canvas());
  DrawCaption();
  ComposeImages();
}

void THemisphereRenderer::ReleaseWorkBitmaps() {
  Scratch.reset();
  WorkIn.reset();
  WorkOut.reset();
  OuterShape.reset();
  FaceShape.reset();
  RingLayer1.reset();
  RingLayer2.reset();
  glyph_ = nullptr;
  shape_ = nullptr;
  out_ = nullptr;
  in_ = nullptr;
  mask_ = nullptr;
}

void THemisphereRenderer::ScaleToDevice() {
  const double ratio = look_.DevicePixelRatio;
  look_.Width = DevicePixels(look_.Width, ratio);
  look_.Height = DevicePixels(look_.Height, ratio);
  look_.BevelWidth = std::max(1, DevicePixels(look_.BevelWidth, ratio));
  // 0 is the font engine's default size, which has no logical size to scale.
  look_.Font.Height = DevicePixels(look_.Font.Height, ratio);
  if (!look_.FGlyphValid || look_.Glyph == nullptr) return;

  // Each cell of the strip is enlarged on its own, so that every cell keeps its place; the
  // columns beyond the last whole cell, which no cell shows, are left out.
  const TPixelSurface& glyph = look_.Glyph->Surface();
  const int cells = std::max(look_.NumGlyphs, 1);
  const int cellWidth = glyph.Width() / cells;
  const int scaledCell = DevicePixels(cellWidth, ratio);
  scaledGlyph_.SetSize(scaledCell * cells, DevicePixels(glyph.Height(), ratio));
  TPixelSurface& scaled = scaledGlyph_.Surface();
  for (int y = 0; y < scaled.Height(); ++y) {
    const int sourceY = std::min(FloorToInt(y / ratio), glyph.Height() - 1);
    for (int x = 0; x < scaled.Width(); ++x) {
      const int within = std::min(FloorToInt((x % scaledCell) / ratio), cellWidth - 1);
      scaled.Set(x, y, glyph.At((x / scaledCell) * cellWidth + within, sourceY));
    }
  }
  look_.Glyph = &scaledGlyph_;
}

std::unique_ptr<TBitmap> THemisphereRenderer::NewWorkBitmap(bool filled) const {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetSize(W, H);
  if (filled) {
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clWhite;
    canvas.FillRect(R);
    canvas.Pen.Color = clBlack;
    canvas.Brush.Color = clBlack;
  }
  return bitmap;
}

void THemisphereRenderer::DrawShapes() {
  const int b = look_.BevelWidth;
  const bool noBevel = look_.BevelOuter == hbNone && look_.BevelInner == hbNone;
  const bool bothBevels = look_.BevelOuter != hbNone && look_.BevelInner != hbNone;

  if (noBevel) {
    OuterShape->Canvas().Ellipse(0, 0, W, H);
  } else {
    OuterShape->Canvas().Ellipse(b, b, W - b, H - b);
  }

  if (bothBevels) {
    FaceShape->Canvas().Ellipse(2 * b, 2 * b, W - 2 * b, H - 2 * b);
  } else {
    CopyWhole(*FaceShape, SRCCOPY, *OuterShape, R);
  }

  // The mask keeps its canvas between runs, and the caption step leaves its brush clear: the
  // brush is made solid again so that the fill really covers the old mask.
  FImageMask.SetSize(W, H);
  FImageMask.SetDevicePixelRatio(look_.DevicePixelRatio);
  TCanvas& mask = FImageMask.Canvas();
  mask.Brush.Style = bsSolid;
  mask.Brush.Color = clWhite;
  mask.FillRect(R);
  mask.Pen.Color = clBlack;
  mask.Brush.Color = clBlack;
  mask.Ellipse(0, 0, W, H);
}

void THemisphereRenderer::DrawBevels() {
  const int b = look_.BevelWidth;
  RingCount = 0;
  if (look_.BevelOuter == hbNone && look_.BevelInner == hbNone) return;

  if (look_.BevelOuter == hbNone) {
    RingCount = 1;
    RingLayer1 = NewWorkBitmap(false);
    const int m = CeilToInt(b / 2.0);
    DrawBevelRing(RingLayer1->Canvas(), m, m, W - m, H - m, b, look_.BevelInner == hbRaised);
    CopyWhole(*RingLayer1, SRCAND, *OuterShape, R);
    return;
  }

  // The outer ring sits on the floor of b / 2, the lone inner ring above on its ceiling: the
  // two differ for an odd b.
  RingCount = 1;
  RingLayer1 = NewWorkBitmap(false);
  const int m = FloorToInt(b / 2.0);
  DrawBevelRing(RingLayer1->Canvas(), m, m, W - m, H - m, b, look_.BevelOuter == hbRaised);
  CopyWhole(*RingLayer1, SRCAND, *OuterShape, R);

  if (look_.BevelInner != hbNone) {
    RingCount = 2;
    RingLayer2 = NewWorkBitmap(false);
    const int m2 = CeilToInt(b + b / 2.0);
    DrawBevelRing(RingLayer2->Canvas(), m2, m2, W - m2, H - m2, b, look_.BevelInner == hbRaised);
    CopyWhole(*RingLayer2, SRCAND, *FaceShape, R);
    CopyWhole(*Scratch, NOTSRCCOPY, *OuterShape, R);
    CopyWhole(*RingLayer2, SRCAND, *Scratch, R);
  }
}

// Inlined into the face loop, which calls it four times per point. `out` and `in` are the
// pixel's rows of WorkOut and WorkIn, already known to hold column x.
[[gnu::always_inline]] inline void THemisphereRenderer::ShadePixel(TColor* out, TColor* in, int x,
                                                                   int red, int green, int blue,
                                                                   bool shaded, double nx,
                                                                   double ny, double nz) {
  if (shaded) {
    const TAttenuatedPair colours =
        ShadedFaceColors(red, green, blue, look_.AttenControl, nx, ny, nz);
    out[x] = colours.Lit;
    in[x] = colours.Unlit;
  } else {
    const TColor colour = RGB(red, green, blue);
    out[x] = colour;
    in[x] = colour;
  }
}

void THemisphereRenderer::DrawFace(int ringCount, TCanvas& shape, TCanvas& out, TCanvas& in) {
  shape_ = &shape.Surface();
  out_ = &out.Surface();
  in_ = &in.Surface();
  mask_ = &FImageMask.Surface();

  glyph_ = nullptr;
  if (look_.FGlyphValid && look_.Glyph != nullptr) {
    const TPixelSurface& glyph = look_.Glyph->Surface();
    glyph_ = &glyph;
    // The bottom left pixel of the whole strip, whichever cell is shown.
    tc_ = glyph.Contains(0, glyph.Height() - 1) ? glyph.At(0, glyph.Height() - 1) : CLR_INVALID;
    gh_ = glyph.Height();
    if (look_.NumGlyphs <= 1) {
      gw_ = glyph.Width();
      g0_ = 0;
    } else {
      gw_ = glyph.Width() / look_.NumGlyphs;
      g0_ = (look_.GlyphIndex - 1) * gw_;
    }
  }

  cx_ = W / 2.0;
  cy_ = H / 2.0;
  // The shaded area reaches b into each ring band (b * n, not 2 * b * n); ComposeImages clips it.
  const int b = look_.BevelWidth;
  const int FW = W - b * ringCount;
  const int FH = H - b * ringCount;
  const int rows = FloorToInt(FH / 2.0);
  if (rows < 0) return;
  // u depends on the column only: worked out once per run, the same quotient every row.
  const int widest = std::max(CeilToInt(FW / 2.0), 0);
  std::vector<double> columnU(static_cast<std::size_t>(widest) + 1);
  for (int i = 0; i <= widest; ++i) columnU[static_cast<std::size_t>(i)] = i / cx_;
  // A face with no glyph that is not see-through takes the short way; when it is also shaded
  // (the usual face) a row pair at a time.
  const bool plain = glyph_ == nullptr && !look_.FaceTransparent;
  const int red = look_.FFaceRed;
  const int green = look_.FFaceGreen;
  const int blue = look_.FFaceBlue;
  const bool shaded = look_.FaceShaded;
  const auto row = [this](TPixelSurface* surface, int y) {
    return y >= 0 && y < H ? surface->Row(y) : nullptr;
  };
  for (int j = 0; j <= rows; ++j) {
    const double v = j / cy_;
    const int yT = FloorToInt(cy_ - j);
    const int yB = CeilToInt(cy_ + j);
    const int half = std::min(CeilToInt(std::sqrt(1.0 - v * v) * FW / 2.0), widest);
    if (half <= 1) continue;
    TColor* outT = row(out_, yT);
    TColor* inT = row(in_, yT);
    TColor* outB = row(out_, yB);
    TColor* inB = row(in_, yB);
    if (plain && shaded) {
      const TFaceRow face{outT, inT, outB, inB, W, CeilToInt(cx_), FloorToInt(cx_), v, half};
      ShadePlainFaceRow(face, columnU.data(), red, green, blue, look_.AttenControl);
      continue;
    }
    for (int i = 0; i <= half; ++i) {
      const double u = columnU[static_cast<std::size_t>(i)];
      const double w = 1.0 - std::sqrt(u * u + v * v);
      const int xL = FloorToInt(cx_ - i);
      const int xR = CeilToInt(cx_ + i);
      if (plain) {
        // Pixels outside the work images are dropped, as a canvas drops them.
        const bool right = xR >= 0 && xR < W;
        const bool left = xL >= 0 && xL < W;
        if (right && outT) ShadePixel(outT, inT, xR, red, green, blue, shaded, u, -v, w);
        if (right && outB) ShadePixel(outB, inB, xR, red, green, blue, shaded, u, v, w);
        if (left && outB) ShadePixel(outB, inB, xL, red, green, blue, shaded, -u, v, w);
        if (left && outT) ShadePixel(outT, inT, xL, red, green, blue, shaded, -u, -v, w);
      } else {
        FacePixel(xR, yT, u, -v, w);
        FacePixel(xR, yB, u, v, w);
        FacePixel(xL, yB, -u, v, w);
        FacePixel(xL, yT, -u, -v, w);
      }
    }
  }
}

void THemisphereRenderer::FacePixel(int x, int y, double nx, double ny, double nz) {
  bool isGlyph = false;
  int red = look_.FFaceRed;
  int green = look_.FFaceGreen;
  int blue = look_.FFaceBlue;

  if (glyph_ != nullptr) {
    int gx = 0;
    int gy = 0;
    if (look_.GlyphMapped) {
      // The cell is spread over the dome by angle: 0 at the left and top rims, pi at the right
      // and bottom rims.
      gx = FloorToInt(std::atan2(nz, -nx) * (gw_ - 1) / std::numbers::pi);
      gy = FloorToInt(std::atan2(nz, -ny) * (gh_ - 1) / std::numbers::pi);
    } else {
      gx = FloorToInt(gw_ / 2.0 + x - cx_);
      gy = FloorToInt(gh_ / 2.0 + y - cy_);
    }
    // The second test guards a cell that GlyphIndex places beyond the strip.
    if (gx >= 0 && gx < gw_ && gy >= 0 && gy < gh_ && glyph_->Contains(g0_ + gx, gy)) {
      const TColor c = glyph_->At(g0_ + gx, gy);
      if (!(look_.GlyphTransparent && c == tc_)) {
        isGlyph = true;
        red = static_cast<int>(c & 0xFF);
        green = static_cast<int>((c >> 8) & 0xFF);
        blue = static_cast<int>((c >> 16) & 0xFF);
      }
    }
  }

  if (!isGlyph && look_.FaceTransparent) {
    if (shape_->Contains(x, y) && shape_->At(x, y) != clWhite) mask_->Set(x, y, clWhite);
    return;
  }
  if (!out_->Contains(x, y)) return;
  ShadePixel(out_->Row(y), in_->Row(y), x, red, green, blue,
             isGlyph ? look_.GlyphShaded : look_.FaceShaded, nx, ny, nz);
}

void THemisphereRenderer::DrawCaption() {
  if (look_.Caption.empty()) return;
  for (TBitmap* work : {WorkOut.get(), WorkIn.get()}) {
    TCanvas& canvas = work->Canvas();
    canvas.Font.Assign(look_.Font);
    canvas.Brush.Style = bsClear;
  }
  TCanvas& out = WorkOut->Canvas();
  const int tw = out.TextWidth(look_.Caption);
  const int th = out.TextHeight(look_.Caption);
  // A margin of 2 logical pixels, to the left and above.
  const double margin = 2.0 * look_.DevicePixelRatio;
  const int x = RoundHalfEven((W - margin - tw) / 2.0);
  const int y = RoundHalfEven((H - margin - th) / 2.0);

  // The caption is drawn once, onto a layer that starts out as a value no colour can have, and
  // its pixels are then set on each image. This gives the pixels of a TextOut on each image (a
  // TextOut sets the same pixels, in the font colour, whatever lies beneath) at a third of the
  // cost. The caption does not move when the button is pressed.
  constexpr TColor kUntouched = 0xFF000000;
  TPixelSurface layer;
  layer.Resize(W, H, kUntouched);
  TCanvas text(layer);
  text.Font.Assign(look_.Font);
  text.Brush.Style = bsClear;
  text.TextOut(x, y, look_.Caption);

  TPixelSurface& workOut = WorkOut->Surface();
  TPixelSurface& workIn = WorkIn->Surface();
  TPixelSurface& mask = FImageMask.Surface();
  for (int py = 0; py < H; ++py) {
    const TColor* row = layer.Row(py);
    for (int px = 0; px < W; ++px) {
      if (row[px] == kUntouched) continue;
      workOut.Set(px, py, row[px]);
      workIn.Set(px, py, row[px]);
      // On a see-through face the caption's pixels stay opaque.
      if (look_.FaceTransparent) mask.Set(px, py, clBlack);
    }
  }
}

void THemisphereRenderer::ComposeImages() {
  CopyWhole(*Scratch, NOTSRCCOPY, *FaceShape, R);
  if (RingCount > 0) {
    // Blackens everything outside the face ellipse, caption included, so that the OR with the
    // ring layers below joins face and rings without mixing them.
    CopyWhole(*WorkOut, SRCAND, *Scratch, R);
    CopyWhole(*WorkIn, SRCAND, *Scratch, R);
  }

  FImageOut.SetSize(W, H);
  FImageOut.SetDevicePixelRatio(look_.DevicePixelRatio);
  CopyWhole(FImageOut, SRCCOPY, *WorkOut, R);
  FImageOut.Canvas().CopyMode = SRCPAINT;
  FImageIn.SetSize(W, H);
  FImageIn.SetDevicePixelRatio(look_.DevicePixelRatio);
  CopyWhole(FImageIn, SRCCOPY, *WorkIn, R);
  FImageIn.Canvas().CopyMode = SRCPAINT;

  for (TBitmap* layer : {RingLayer1.get(), RingLayer2.get()}) {
    if (layer == nullptr) continue;
    FImageOut.Canvas().CopyRect(R, layer->Canvas(), R);
    FImageIn.Canvas().CopyRect(R, layer->Canvas(), R);
  }

  if (look_.BorderStyle == bsSingle) DrawBorder();
}

void THemisphereRenderer::DrawBorder() {
  const int e = RingCount * look_.BevelWidth;
  // One logical pixel wide: one device pixel at ratio 1, two at 2.
  const int thickness = std::max(1, static_cast<int>(std::lround(look_.DevicePixelRatio)));
  if (thickness == 1) {
    for (TBitmap* image : {&FImageOut, &FImageIn}) {
      TCanvas& canvas = image->Canvas();
      canvas.Pen.Color = look_.BorderColor;
      canvas.Brush.Style = bsClear;
      canvas.Ellipse(e, e, image->Width() - e, image->Height() - e);
    }
    return;
  }
  // A band: what lies in the border's ellipse but not inside the outline of the ellipse
  // thickness - 1 pixels further in. Nested shapes leave no gap between the two outlines.
  TCanvas& band = Scratch->Canvas();
  band.CopyMode = SRCCOPY;
  band.Brush.Style = bsSolid;
  band.Brush.Color = clWhite;
  band.FillRect(R);
  band.Pen.Color = clBlack;
  band.Brush.Color = clBlack;
  band.Ellipse(e, e, W - e, H - e);
  const int inner = e + thickness - 1;
  band.Brush.Color = clWhite;
  band.Ellipse(inner, inner, W - inner, H - inner);
  const TColor colour = ColorToRGB(look_.BorderColor);
  for (int y = 0; y < H; ++y) {
    const TColor* inBand = Scratch->Surface().Row(y);
    TColor* out = FImageOut.Surface().Row(y);
    TColor* in = FImageIn.Surface().Row(y);
    for (int x = 0; x < W; ++x) {
      if (inBand[x] != clBlack) continue;
      out[x] = colour;
      in[x] = colour;
    }
  }
}

}  // namespace zb6
