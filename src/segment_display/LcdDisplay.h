#pragma once
// A passive control that shows a non-negative integer as a row of seven-segment digits in the
// look of a backlit liquid-crystal display: lit segments in one colour, unlit segments still
// visible in a second, on a background of a third.
//
// The ten digit images are drawn whenever a property of their look is written; a paint only
// copies the images the number needs into an off-screen buffer and the buffer onto the screen.
//
// Values the row cannot show:
// - NumDigits 0 or negative: there are no cells; the whole control shows BackgroundColor.
// - A negative Value, or one with more digits than NumDigits: every cell shows a digit with all
//   seven segments unlit, as a display with nothing to show would. Showing the last NumDigits
//   digits instead would put a plausible but wrong number on the screen (pad 118 as pad 18).
// Cells that would lie wholly right of the control are not drawn, so a huge NumDigits costs no
// more than the cells that fit.

#include <array>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/GraphicControl.h"

namespace zb6 {

class TLcdDisplay : public TGraphicControl {
 public:
  static constexpr int kDigitCount = 10;
  static constexpr int kSegmentCount = 7;
  // What CellDigit answers for a cell shown with every segment unlit.
  static constexpr int kUnlitCell = -1;

  explicit TLcdDisplay(TComponent* AOwner);
  ~TLcdDisplay() override;

  int NumDigits() const { return FNumDigits; }
  void SetNumDigits(int value);
  int Value() const { return FValue; }
  void SetValue(int value);
  int DigitHeight() const { return FDigitHeight; }
  void SetDigitHeight(int value);
  int DigitWidth() const { return FDigitWidth; }
  void SetDigitWidth(int value);
  int DigitLineWidth() const { return FDigitLineWidth; }
  void SetDigitLineWidth(int value);
  TColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TColor value);
  TColor LightOnColor() const { return FLightOnColor; }
  void SetLightOnColor(TColor value);
  TColor LightOffColor() const { return FLightOffColor; }
  void SetLightOffColor(TColor value);

  // Draws the whole control (Width x Height, in device pixels at the digit images' ratio) onto
  // `target` with its top left at (0, 0), through the off-screen buffer. Paint does this on the
  // control's Canvas.
  void PaintOn(TCanvas& target);

  // The digit that cell `cell` (0 = leftmost) of a row of `numDigits` cells shows for `value`:
  // the decimal text of `value` zero-padded to `numDigits` digits, or kUnlitCell in every cell
  // when the value does not fit (see above).
  static int CellDigit(int value, int numDigits, int cell);

  // The digit images are drawn for the screen's device pixel ratio: DigitWidth x DigitHeight on
  // an ordinary screen, 30 x 50 with 10-pixel segments for 15 x 25 at ratio 2. They carry it.
  const TBitmap& DigitImage(int digit) const {
    return *FDigitImages.at(static_cast<std::size_t>(digit));
  }
  // A digit cell with every segment in LightOffColor.
  const TBitmap& UnlitImage() const { return *FUnlitImage; }
  TColor SegmentColors(int digit, int segment) const {
    return FSegmentColors.at(static_cast<std::size_t>(digit)).at(static_cast<std::size_t>(segment));
  }
  const TBitmap& Buffer() const { return *FBuffer; }

 protected:
  void Paint() override;
  double PaintPixelRatio() const override {
    return FUnlitImage ? FUnlitImage->DevicePixelRatio() : 1.0;
  }
  // Digits drawn for another ratio than the screen's are drawn anew, once.
  void MatchDevicePixelRatio() override;

 private:
  using TDigitImages = std::array<std::unique_ptr<TBitmap>, kDigitCount>;
  using TSegmentColors = std::array<std::array<TColor, kSegmentCount>, kDigitCount>;
  using TSegmentFills = std::array<TColor, kSegmentCount>;

  template <class T>
  void SetLookProperty(T& field, T value);
  void RebuildDigits();
  std::unique_ptr<TBitmap> DrawDigit(const TSegmentFills& fills, double ratio) const;
  const TBitmap& CellImage(int digit) const;

  int FNumDigits = 0;
  int FValue = 0;
  int FDigitHeight = 0;
  int FDigitWidth = 0;
  int FDigitLineWidth = 0;
  TColor FBackgroundColor = clBlack;
  TColor FLightOnColor = clBlack;
  TColor FLightOffColor = clBlack;
  TDigitImages FDigitImages;
  TSegmentColors FSegmentColors{};
  std::unique_ptr<TBitmap> FUnlitImage;
  std::unique_ptr<TBitmap> FBuffer;
};

}  // namespace zb6
