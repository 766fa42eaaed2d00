#include "segment_display/LcdDisplay.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zb6 {

namespace {

// Segments in drawing order: top, upper left, upper right, middle, lower left, lower right,
// bottom. true = lit.
constexpr std::array<std::array<bool, TLcdDisplay::kSegmentCount>, TLcdDisplay::kDigitCount>
    kLitSegments{{
        {true, true, true, false, true, true, true},      // 0
        {false, false, true, false, false, true, false},  // 1
        {true, false, true, true, true, false, true},     // 2
        {true, false, true, true, false, true, true},     // 3
        {false, true, true, true, false, true, false},    // 4
        {true, true, false, true, false, true, true},     // 5
        {true, true, false, true, true, true, true},      // 6
        {true, false, true, false, false, true, false},   // 7
        {true, true, true, true, true, true, true},       // 8
        {true, true, true, true, false, true, true},      // 9
    }};

struct TSegmentPolygon {
  std::array<TPoint, 6> Points{};
  std::size_t Count = 0;
};

// Neighbouring segments share their slanted edges, so the one-pixel outline each is drawn with
// parts them; the right-hand and bottom outlines cover the last column and row of the image.
TSegmentPolygon SegmentPolygon(int segment, int W, int H, int L) {
  const int M = H / 2;
  const int h = L / 2;
  switch (segment) {
    case 0: return {{{{0, 0}, {W - 1, 0}, {W - L, L - 1}, {L - 1, L - 1}}}, 4};
    case 1: return {{{{0, 0}, {L - 1, L - 1}, {L - 1, M - h}, {0, M}}}, 4};
    case 2: return {{{{W - 1, 0}, {W - 1, M}, {W - L, M - h}, {W - L, L - 1}}}, 4};
    case 3:
      return {
          {{{0, M}, {L - 1, M - h}, {W - L, M - h}, {W - 1, M}, {W - L, M + h}, {L - 1, M + h}}},
          6};
    case 4: return {{{{0, M}, {L - 1, M + h}, {L - 1, H - L}, {0, H - 1}}}, 4};
    case 5: return {{{{W - 1, M}, {W - 1, H - 1}, {W - L, H - L}, {W - L, M + h}}}, 4};
    default: return {{{{0, H - 1}, {L - 1, H - L}, {W - L, H - L}, {W - 1, H - 1}}}, 4};
  }
}

}  // namespace

TLcdDisplay::TLcdDisplay(TComponent* AOwner)
    : TGraphicControl(AOwner), FBuffer(std::make_unique<TBitmap>()) {
  SetOpaque(true);
  // The look setters rebuild the images while later properties are still zero; those early
  // builds give empty or black images that the last build replaces.
  SetWidth(168);
  SetHeight(36);
  SetNumDigits(6);
  SetValue(0);
  SetDigitHeight(30);
  SetDigitWidth(20);
  SetDigitLineWidth(5);
  SetBackgroundColor(clOlive);
  SetLightOnColor(clLime);
  SetLightOffColor(clGreen);
  RebuildDigits();
}

TLcdDisplay::~TLcdDisplay() = default;

void TLcdDisplay::SetNumDigits(int value) {
  FNumDigits = value;
  Invalidate();
}

void TLcdDisplay::SetValue(int value) {
  FValue = value;
  Invalidate();
}

// The look setters store, rebuild every image and repaint; none compares with the old value.
template <class T>
void TLcdDisplay::SetLookProperty(T& field, T value) {
  field = value;
  RebuildDigits();
  Invalidate();
}

void TLcdDisplay::SetDigitHeight(int value) {
  SetLookProperty(FDigitHeight, value);
}
void TLcdDisplay::SetDigitWidth(int value) {
  SetLookProperty(FDigitWidth, value);
}
void TLcdDisplay::SetDigitLineWidth(int value) {
  SetLookProperty(FDigitLineWidth, value);
}
void TLcdDisplay::SetBackgroundColor(TColor value) {
  SetLookProperty(FBackgroundColor, value);
}
void TLcdDisplay::SetLightOnColor(TColor value) {
  SetLookProperty(FLightOnColor, value);
}
void TLcdDisplay::SetLightOffColor(TColor value) {
  SetLookProperty(FLightOffColor, value);
}

void TLcdDisplay::RebuildDigits() {
  for (std::size_t d = 0; d < kDigitCount; ++d) {
    for (std::size_t s = 0; s < kSegmentCount; ++s) {
      FSegmentColors[d][s] = kLitSegments[d][s] ? FLightOnColor : FLightOffColor;
    }
  }
  // Each slot keeps its old image until the new one is complete, so a failing draw leaves
  // every slot holding a whole image.
  const double ratio = DevicePixelRatio();
  for (std::size_t d = 0; d < kDigitCount; ++d) {
    FDigitImages[d] = DrawDigit(FSegmentColors[d], ratio);
  }
  TSegmentFills unlit;
  unlit.fill(FLightOffColor);
  FUnlitImage = DrawDigit(unlit, ratio);
}

void TLcdDisplay::MatchDevicePixelRatio() {
  if (FUnlitImage && FUnlitImage->DevicePixelRatio() != DevicePixelRatio()) RebuildDigits();
}

// The same polygons at the device pixel ratio: the digit's sizes and segment width scaled.
std::unique_ptr<TBitmap> TLcdDisplay::DrawDigit(const TSegmentFills& fills, double ratio) const {
  const int W = DevicePixels(FDigitWidth, ratio);
  const int H = DevicePixels(FDigitHeight, ratio);
  const int L = DevicePixels(FDigitLineWidth, ratio);
  auto image = std::make_unique<TBitmap>();
  image->SetDevicePixelRatio(ratio);
  image->SetWidth(std::max(W, 0));
  image->SetHeight(std::max(H, 0));
  if (image->Empty()) return image;

  TCanvas& canvas = image->Canvas();
  canvas.Pen.Width = 1;
  canvas.Pen.Color = FBackgroundColor;
  canvas.Brush.Color = FBackgroundColor;
  canvas.Brush.Style = bsSolid;
  canvas.Rectangle(0, 0, W - 1, H - 1);
  for (int s = 0; s < kSegmentCount; ++s) {
    canvas.Brush.Color = fills[static_cast<std::size_t>(s)];
    const TSegmentPolygon polygon = SegmentPolygon(s, W, H, L);
    canvas.Polygon(std::span<const TPoint>(polygon.Points.data(), polygon.Count));
  }
  return image;
}

int TLcdDisplay::CellDigit(int value, int numDigits, int cell) {
  if (value < 0 || numDigits <= 0 || cell < 0 || cell >= numDigits) return kUnlitCell;
  // An int has at most ten decimal digits, so any row of ten or more cells holds every value.
  std::int64_t limit = 1;
  for (int i = 0; i < numDigits && i < 10; ++i) limit *= 10;
  if (numDigits < 10 && value >= limit) return kUnlitCell;

  int rest = value;
  for (int shift = numDigits - 1 - cell; shift > 0 && rest > 0; --shift) rest /= 10;
  return rest % 10;
}

const TBitmap& TLcdDisplay::CellImage(int digit) const {
  if (digit < 0 || digit >= kDigitCount) return *FUnlitImage;
  return *FDigitImages[static_cast<std::size_t>(digit)];
}

void TLcdDisplay::PaintOn(TCanvas& target) {
  // The layout is worked out in logical pixels and placed at the images' ratio.
  const double ratio = PaintPixelRatio();
  const int width = std::max(Width(), 0);
  const int height = std::max(Height(), 0);
  FBuffer->SetHeight(DevicePixels(height, ratio));
  FBuffer->SetWidth(DevicePixels(width, ratio));
  TCanvas& buffer = FBuffer->Canvas();
  buffer.Brush.Color = FBackgroundColor;
  buffer.Brush.Style = bsSolid;
  buffer.FillRect(Rect(0, 0, FBuffer->Width(), FBuffer->Height()));

  if (FNumDigits > 0 && width > 0 && height > 0) {
    const int cellWidth = width / FNumDigits;
    const int y = (height - FDigitHeight) / 2;
    int x = (cellWidth - FDigitWidth) / 2;
    // With cells under a pixel wide every digit lands on the same spot, where the last one drawn
    // covers all the others.
    const int firstCell = cellWidth == 0 ? FNumDigits - 1 : 0;
    for (int cell = firstCell; cell < FNumDigits && x < width; ++cell, x += cellWidth) {
      buffer.Draw(DevicePixels(x, ratio), DevicePixels(y, ratio),
                  CellImage(CellDigit(FValue, FNumDigits, cell)));
    }
  }
  target.Draw(0, 0, *FBuffer);
}

void TLcdDisplay::Paint() {
  PaintOn(Canvas());
}

}  // namespace zb6
