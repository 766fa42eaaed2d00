#pragma once
// The raster surface the controls draw on: bitmaps, canvases, pens, brushes and fonts.
//
// Pixels are exact and deterministic: shapes are rasterised by our own code, never by the
// window toolkit, so the same call gives the same pixels everywhere. Only text goes through
// Qt's font engine (see TextRenderer.h); it is drawn without anti-aliasing, so every pixel of a
// TextOut is either the font colour or untouched.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zb6 {

// 0x00BBGGRR: red in the low byte. A value with its top byte set is a system colour code.
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;
// What Pixels() answers for a point outside the surface.
inline constexpr TColor CLR_INVALID = 0xFFFFFFFF;

// Resolves system colours to RGB; any other value is returned with its top byte cleared.
TColor ColorToRGB(TColor color);
constexpr std::uint8_t GetRValue(TColor c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GetGValue(TColor c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(TColor c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Raster operations of CopyRect and Draw, bitwise on the colour value (S source, D target).
using TCopyMode = std::uint32_t;
inline constexpr TCopyMode SRCCOPY = 0x00CC0020;     // S
inline constexpr TCopyMode SRCAND = 0x008800C6;      // S and D
inline constexpr TCopyMode SRCPAINT = 0x00EE0086;    // S or D
inline constexpr TCopyMode SRCERASE = 0x00440328;    // S and not D
inline constexpr TCopyMode NOTSRCCOPY = 0x00330008;  // not S

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

// A box covers columns Left to Right - 1 and rows Top to Bottom - 1.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};
constexpr TRect Rect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = std::uint8_t;  // an OR of TFontStyle values

class TPen {
 public:
  TColor Color = clBlack;
  int Width = 1;
};

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

class TFont {
 public:
  std::string Name = "MS Sans Serif";
  int Height = -11;  // negative: character height in pixels; positive: cell height in pixels
  TFontStyles Style = 0;
  TColor Color = clWindowText;

  void Assign(const TFont& other) { *this = other; }
  bool operator==(const TFont&) const = default;
};

class EInvalidGraphic : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A W x H block of pixels, rows top to bottom, each 0x00BBGGRR.
class TPixelSurface {
 public:
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Keeps the pixels of the overlap of old and new size; new pixels get `fill`.
  void Resize(int width, int height, TColor fill = clWhite);
  TColor At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  void Set(int x, int y, TColor c) { pixels_[static_cast<std::size_t>(y) * width_ + x] = c; }
  TColor* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const TColor* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;
};

class TBitmap;

// Draws on a surface it does not own (a bitmap's, or a control's during its paint).
class TCanvas {
 public:
  explicit TCanvas(TPixelSurface& surface);

  TPen Pen;
  TBrush Brush;
  TFont Font;
  TCopyMode CopyMode = SRCCOPY;

  int Width() const;
  int Height() const;
  TPixelSurface& Surface() { return *surface_; }
  const TPixelSurface& Surface() const { return *surface_; }

  // The colour at (x, y); CLR_INVALID outside the surface.
  TColor Pixels(int x, int y) const;
  // Writes outside the surface are ignored.
  void SetPixels(int x, int y, TColor color);

  // Pen on the border of the box, brush inside (none with bsClear).
  void Rectangle(int x1, int y1, int x2, int y2);
  // The ellipse inscribed in the box: pen outline one pixel wide, brush inside (none with
  // bsClear). Symmetric, and touches all four sides of the box.
  void Ellipse(int x1, int y1, int x2, int y2);
  // Closed polygon: brush fill, then the pen outline through every point.
  void Polygon(std::span<const TPoint> points);
  // Brush only.
  void FillRect(const TRect& box);
  // Boxes of equal size; each target pixel D becomes f(S, D) by this canvas's CopyMode.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceBox);
  // The whole bitmap, unscaled, top left at (x, y), by this canvas's CopyMode.
  void Draw(int x, int y, const TBitmap& bitmap);

  // Text cell's top left at (x, y), glyph pixels in Font.Color, no background when
  // Brush.Style is bsClear. Text is UTF-8.
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

 private:
  TPixelSurface* surface_;
};

// A length of `logical` pixels in device pixels at a device pixel ratio (device pixels per
// logical pixel), rounded to the nearest with halves away from zero as Qt rounds a widget's
// size: 65 at 1.5 is 98. At ratio 1 every length is itself.
int DevicePixels(int logical, double ratio);

// An off-screen image. Empty (0 x 0) when created; a bitmap sized before its canvas is first
// used is white throughout, and pixels a later resize adds are white as well.
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return surface_.Width(); }
  int Height() const { return surface_.Height(); }
  bool Empty() const { return Width() == 0 || Height() == 0; }
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  // One canvas per bitmap, made on first use, CopyMode SRCCOPY.
  TCanvas& Canvas();
  const TPixelSurface& Surface() const { return surface_; }
  TPixelSurface& Surface() { return surface_; }

  // For how many device pixels per logical pixel the image was drawn: 1 unless set. A control
  // that paints an image of ratio 2 shows it at half its size in logical pixels, pixel for
  // pixel on the screen. Resizing keeps it; a loaded image has ratio 1.
  double DevicePixelRatio() const { return ratio_; }
  void SetDevicePixelRatio(double ratio) { ratio_ = ratio; }

  // Copies size, pixels and device pixel ratio (not the canvas state).
  void Assign(const TBitmap& other);

  // The image as a Windows BMP file image (24 bits a pixel).
  void SaveToStream(std::ostream& out) const;
  // Reads a BMP file image of 16 (5-5-5), 24 or 32 bits a pixel, replacing size and pixels.
  // Malformed input throws EInvalidGraphic and leaves the bitmap unchanged.
  void LoadFromStream(std::istream& in);

 private:
  TPixelSurface surface_;
  std::unique_ptr<TCanvas> canvas_;
  double ratio_ = 1.0;
};

}  // namespace zb6
