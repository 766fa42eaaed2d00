#include "segment_display/LcdDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace zb6 {
namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kMagenta = 0xFF00FF;

// The editor window's display: 41 x 33, two digits of 15 x 25 with 5-pixel segments.
void MakeWindowDisplay(TLcdDisplay& display) {
  display.SetWidth(41);
  display.SetHeight(33);
  display.SetNumDigits(2);
  display.SetValue(1);
  display.SetDigitHeight(25);
  display.SetDigitWidth(15);
}

// One pixel well inside each segment of a 15 x 25 digit with 5-pixel segments, in segment order:
// top, upper left, upper right, middle, lower left, lower right, bottom.
constexpr std::array<TPoint, 7> kSegmentInterior{
    {{7, 2}, {2, 7}, {12, 7}, {7, 12}, {2, 17}, {12, 17}, {7, 22}}};

// Lit segments per digit, in segment order.
constexpr std::array<const char*, 10> kLit{
    "1110111", "0010010", "1011101", "1011011", "0111010",
    "1101011", "1101111", "1010010", "1111111", "1111011",
};

// Pixels of a 15 x 25 digit that lie on segment outlines: the border of the image, the 45-degree
// edges at the four corners and the straight inner edges. All must be background.
std::vector<TPoint> OutlinePixels() {
  std::vector<TPoint> points;
  for (int x = 0; x < 15; ++x) points.insert(points.end(), {{x, 0}, {x, 24}});
  for (int y = 0; y < 25; ++y) points.insert(points.end(), {{0, y}, {14, y}});
  for (int i = 1; i <= 3; ++i) {
    points.insert(points.end(), {{i, i}, {14 - i, i}, {i, 24 - i}, {14 - i, 24 - i}});
  }
  for (int x = 4; x <= 10; ++x) points.insert(points.end(), {{x, 4}, {x, 10}, {x, 14}, {x, 20}});
  for (int y = 5; y <= 9; ++y)
    points.insert(points.end(), {{4, y}, {10, y}, {4, y + 10}, {10, y + 10}});
  return points;
}

void ExpectDigitLook(const TLcdDisplay& display, int digit, TColor background, TColor on,
                     TColor off) {
  SCOPED_TRACE("digit " + std::to_string(digit));
  const TBitmap& image = display.DigitImage(digit);
  ASSERT_EQ(image.Width(), 15);
  ASSERT_EQ(image.Height(), 25);
  for (int s = 0; s < 7; ++s) {
    const TColor expected = kLit[static_cast<std::size_t>(digit)][s] == '1' ? on : off;
    const TPoint p = kSegmentInterior[static_cast<std::size_t>(s)];
    EXPECT_EQ(image.Surface().At(p.X, p.Y), expected) << "segment " << s;
    EXPECT_EQ(display.SegmentColors(digit, s), expected) << "segment " << s;
  }
  for (const TPoint p : OutlinePixels()) {
    EXPECT_EQ(image.Surface().At(p.X, p.Y), background) << "outline (" << p.X << ", " << p.Y << ")";
  }
  // Every pixel is one of the three colours, and a colour no segment uses appears nowhere.
  const std::string lit = kLit[static_cast<std::size_t>(digit)];
  const bool anyOff = lit.find('0') != std::string::npos;
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 15; ++x) {
      const TColor c = image.Surface().At(x, y);
      EXPECT_TRUE(c == background || c == on || (anyOff && c == off))
          << "(" << x << ", " << y << ") = " << std::hex << c;
    }
  }
}

// Names parameterised cases after their Name field.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& param) const {
    return param.param.Name;
  }
};

struct TPlacement {
  int X;
  int Digit;  // TLcdDisplay::kUnlitCell for an unlit cell
};

// What the control must show: background, with the cell images copied on in order (later ones
// over earlier ones), clipped to the control.
TPixelSurface Compose(const TLcdDisplay& display, int y, const std::vector<TPlacement>& cells) {
  TPixelSurface expected;
  expected.Resize(display.Width(), display.Height(), display.BackgroundColor());
  for (const TPlacement& cell : cells) {
    const TBitmap& image = cell.Digit == TLcdDisplay::kUnlitCell ? display.UnlitImage()
                                                                 : display.DigitImage(cell.Digit);
    for (int iy = 0; iy < image.Height(); ++iy) {
      for (int ix = 0; ix < image.Width(); ++ix) {
        if (expected.Contains(cell.X + ix, y + iy))
          expected.Set(cell.X + ix, y + iy, image.Surface().At(ix, iy));
      }
    }
  }
  return expected;
}

// Paints the control onto a bitmap that starts in a colour the control never uses, so a pixel
// the paint misses shows.
TPixelSurface PaintedPixels(TLcdDisplay& display) {
  TBitmap target;
  target.SetSize(display.Width(), display.Height());
  target.Canvas().Brush.Color = kMagenta;
  target.Canvas().FillRect(Rect(0, 0, display.Width(), display.Height()));
  display.PaintOn(target.Canvas());
  return target.Surface();
}

void ExpectSamePixels(const TPixelSurface& actual, const TPixelSurface& expected) {
  ASSERT_EQ(actual.Width(), expected.Width());
  ASSERT_EQ(actual.Height(), expected.Height());
  int mismatches = 0;
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x) {
      if (actual.At(x, y) != expected.At(x, y) && ++mismatches <= 10) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << actual.At(x, y)
                      << ", expected " << expected.At(x, y);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(LcdDisplayCreate, PublishesDefaultsAndBuildsDefaultImages) {
  TLcdDisplay display(nullptr);
  EXPECT_TRUE(display.Opaque());
  EXPECT_EQ(display.Width(), 168);
  EXPECT_EQ(display.Height(), 36);
  EXPECT_EQ(display.NumDigits(), 6);
  EXPECT_EQ(display.Value(), 0);
  EXPECT_EQ(display.DigitHeight(), 30);
  EXPECT_EQ(display.DigitWidth(), 20);
  EXPECT_EQ(display.DigitLineWidth(), 5);
  EXPECT_EQ(display.BackgroundColor(), 32896u);
  EXPECT_EQ(display.LightOnColor(), 65280u);
  EXPECT_EQ(display.LightOffColor(), 32768u);
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(display.DigitImage(d).Width(), 20);
    EXPECT_EQ(display.DigitImage(d).Height(), 30);
    // Top middle of the image lies in the top segment.
    EXPECT_EQ(display.DigitImage(d).Surface().At(10, 2),
              kLit[static_cast<std::size_t>(d)][0] == '1' ? clLime : clGreen);
    EXPECT_EQ(display.DigitImage(d).Surface().At(0, 0), clOlive);
  }
}

TEST(LcdDisplayCreate, DefaultControlShowsSixZeros) {
  TLcdDisplay display(nullptr);
  // Cells of 168 div 6 = 28 pixels, digits 4 pixels into each, (36 - 30) div 2 = 3 from the top.
  const TPixelSurface painted = PaintedPixels(display);
  ExpectSamePixels(painted,
                   Compose(display, 3, {{4, 0}, {32, 0}, {60, 0}, {88, 0}, {116, 0}, {144, 0}}));
}

class LcdDigitImage : public testing::TestWithParam<int> {};

TEST_P(LcdDigitImage, SegmentsLitPerTableAndOutlinedInBackground) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  ExpectDigitLook(display, GetParam(), clOlive, clLime, clGreen);
}

INSTANTIATE_TEST_SUITE_P(AllDigits, LcdDigitImage, testing::Range(0, 10));

struct TWindowCase {
  int Value;
  int LeftDigit;
  int RightDigit;
  // A pixel of the control, and its colour, that does not depend on the digit images.
  TPoint Probe;
  TColor ProbeColor;
};

class LcdWindowDisplay : public testing::TestWithParam<TWindowCase> {};

TEST_P(LcdWindowDisplay, DigitsStandAtTwoAndTwentyTwoOnBackground) {
  const TWindowCase& c = GetParam();
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  display.SetValue(c.Value);
  const TPixelSurface painted = PaintedPixels(display);

  ExpectSamePixels(painted, Compose(display, 4, {{2, c.LeftDigit}, {22, c.RightDigit}}));
  EXPECT_EQ(painted.At(c.Probe.X, c.Probe.Y), c.ProbeColor);
  EXPECT_EQ(display.Buffer().Width(), 41);
  EXPECT_EQ(display.Buffer().Height(), 33);
}

INSTANTIATE_TEST_SUITE_P(
    Pads, LcdWindowDisplay,
    testing::Values(
        // A leading zero is a lit 0: its upper right segment at (2 + 12, 4 + 7).
        TWindowCase{1, 0, 1, {14, 11}, clLime},
        // 1 leaves its top segment unlit: (2 + 7, 4 + 2); 8 lights its middle: (22 + 7, 4 + 12).
        TWindowCase{18, 1, 8, {9, 6}, clGreen}, TWindowCase{18, 1, 8, {29, 16}, clLime},
        // The spare column at the right and the gap between the cells.
        TWindowCase{18, 1, 8, {40, 16}, clOlive}, TWindowCase{18, 1, 8, {18, 16}, clOlive},
        TWindowCase{7, 0, 7, {29, 6}, clLime}));

struct TWriteCase {
  const char* Name;
  std::function<void(TLcdDisplay&)> Write;
  bool Rebuilds;
};

class LcdPropertyWrite : public testing::TestWithParam<TWriteCase> {};

TEST_P(LcdPropertyWrite, RebuildsImagesOnlyForLookProperties) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  // A mark on every image that only a rebuild can remove (the images are otherwise read-only).
  for (int d = 0; d < 10; ++d)
    const_cast<TBitmap&>(display.DigitImage(d)).Surface().Set(7, 12, kMagenta);

  GetParam().Write(display);

  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(display.DigitImage(d).Surface().At(7, 12) == kMagenta, !GetParam().Rebuilds)
        << "digit " << d;
  }
}

// Each write stores the value already there: no setter compares.
INSTANTIATE_TEST_SUITE_P(
    SameValue, LcdPropertyWrite,
    testing::Values(
        TWriteCase{"Value", [](TLcdDisplay& d) { d.SetValue(18); }, false},
        TWriteCase{"NumDigits", [](TLcdDisplay& d) { d.SetNumDigits(d.NumDigits()); }, false},
        TWriteCase{"DigitHeight", [](TLcdDisplay& d) { d.SetDigitHeight(d.DigitHeight()); }, true},
        TWriteCase{"DigitWidth", [](TLcdDisplay& d) { d.SetDigitWidth(d.DigitWidth()); }, true},
        TWriteCase{"DigitLineWidth",
                   [](TLcdDisplay& d) { d.SetDigitLineWidth(d.DigitLineWidth()); }, true},
        TWriteCase{"BackgroundColor",
                   [](TLcdDisplay& d) { d.SetBackgroundColor(d.BackgroundColor()); }, true},
        TWriteCase{"LightOnColor", [](TLcdDisplay& d) { d.SetLightOnColor(d.LightOnColor()); },
                   true},
        TWriteCase{"LightOffColor", [](TLcdDisplay& d) { d.SetLightOffColor(d.LightOffColor()); },
                   true}),
    CaseName());

struct TColorCase {
  const char* Name;
  std::function<void(TLcdDisplay&)> Write;
  TColor Background, On, Off;
};

class LcdColorWrite : public testing::TestWithParam<TColorCase> {};

TEST_P(LcdColorWrite, AllTenImagesTakeTheNewColour) {
  const TColorCase& c = GetParam();
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  c.Write(display);
  for (int d = 0; d < 10; ++d) ExpectDigitLook(display, d, c.Background, c.On, c.Off);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, LcdColorWrite,
    testing::Values(TColorCase{"LightOn", [](TLcdDisplay& d) { d.SetLightOnColor(kRed); }, clOlive,
                               kRed, clGreen},
                    TColorCase{"LightOff", [](TLcdDisplay& d) { d.SetLightOffColor(kBlue); },
                               clOlive, clLime, kBlue},
                    TColorCase{"Background", [](TLcdDisplay& d) { d.SetBackgroundColor(clWhite); },
                               clWhite, clLime, clGreen}),
    CaseName());

struct TRowCase {
  const char* Name;
  int Width;
  int NumDigits;
  int Value;
  std::vector<TPlacement> Cells;  // the digit images at y = Top, in drawing order
  int Height = 33;
  int Top = 4;
};

class LcdRow : public testing::TestWithParam<TRowCase> {};

TEST_P(LcdRow, ShowsCellsAtTheirPlaces) {
  const TRowCase& c = GetParam();
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  display.SetBounds(0, 0, c.Width, c.Height);
  display.SetNumDigits(c.NumDigits);
  display.SetValue(c.Value);
  const TPixelSurface painted = PaintedPixels(display);
  ExpectSamePixels(painted, Compose(display, c.Top, c.Cells));
}

constexpr int U = TLcdDisplay::kUnlitCell;

INSTANTIATE_TEST_SUITE_P(
    Rows, LcdRow,
    testing::Values(
        TRowCase{"SixZeros", 120, 6, 0, {{2, 0}, {22, 0}, {42, 0}, {62, 0}, {82, 0}, {102, 0}}},
        TRowCase{"LargestThatFits", 41, 2, 99, {{2, 9}, {22, 9}}},
        // (34 - 25) div 2 = 4: the odd spare row lies below the digits.
        TRowCase{"OddSpareRow", 41, 2, 35, {{2, 3}, {22, 5}}, 34, 4},
        // Digits taller than the control: y = (20 - 25) div 2 = -2, clipped at both edges.
        TRowCase{"TallerThanControl", 41, 2, 60, {{2, 6}, {22, 0}}, 20, -2},
        // 36 div 2 = 18: the odd spare pixel of each cell lies right of its digit.
        TRowCase{"OddSparePixel", 36, 2, 18, {{1, 1}, {19, 8}}},
        // 43 div 2 = 21: the pixel left over lies at the right end.
        TRowCase{"LeftoverPixelAtRight", 43, 2, 42, {{3, 4}, {24, 2}}},
        // Cells of 13 < 15: x starts at (13 - 15) div 2 = -1 and later digits overlap earlier ones.
        TRowCase{"NarrowCellsOverlap", 41, 3, 123, {{-1, 1}, {12, 2}, {25, 3}}},
        TRowCase{"TenCellsHoldAnyInt",
                 150,
                 10,
                 INT_MAX,
                 {{0, 2},
                  {15, 1},
                  {30, 4},
                  {45, 7},
                  {60, 4},
                  {75, 8},
                  {90, 3},
                  {105, 6},
                  {120, 4},
                  {135, 7}}},
        TRowCase{"Negative", 41, 2, -5, {{2, U}, {22, U}}},
        TRowCase{"MostNegative", 41, 2, INT_MIN, {{2, U}, {22, U}}},
        TRowCase{"TooManyDigits", 41, 2, 100, {{2, U}, {22, U}}},
        TRowCase{"TooManyForOneCell", 41, 1, 10, {{13, U}}}, TRowCase{"NoCells", 41, 0, 1, {}},
        TRowCase{"NegativeCellCount", 41, -3, 1, {}},
        // Cells under a pixel wide all stand at (0 - 15) div 2 = -7; the last digit covers the
        // rest.
        TRowCase{"MoreCellsThanPixels", 41, 50, 7, {{-7, 7}}},
        TRowCase{"HugeCellCount", 41, INT_MAX, 5, {{-7, 5}}}),
    CaseName());

TEST(LcdUnlitImage, HasEverySegmentInLightOffColor) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  const TBitmap& unlit = display.UnlitImage();
  ASSERT_EQ(unlit.Width(), 15);
  ASSERT_EQ(unlit.Height(), 25);
  for (const TPoint p : kSegmentInterior) EXPECT_EQ(unlit.Surface().At(p.X, p.Y), clGreen);
  for (const TPoint p : OutlinePixels()) EXPECT_EQ(unlit.Surface().At(p.X, p.Y), clOlive);
}

struct TDigitSizeCase {
  const char* Name;
  int DigitWidth;
  int DigitHeight;
  int DigitLineWidth;
};

class LcdDegenerateDigits : public testing::TestWithParam<TDigitSizeCase> {};

// Sizes the row cannot draw leave empty images and a control in background colour.
TEST_P(LcdDegenerateDigits, GiveEmptyImagesAndBackground) {
  const TDigitSizeCase& c = GetParam();
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  display.SetDigitWidth(c.DigitWidth);
  display.SetDigitHeight(c.DigitHeight);
  display.SetDigitLineWidth(c.DigitLineWidth);
  for (int d = 0; d < 10; ++d) EXPECT_TRUE(display.DigitImage(d).Empty());
  const TPixelSurface painted = PaintedPixels(display);
  ExpectSamePixels(painted, Compose(display, 0, {}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, LcdDegenerateDigits,
                         testing::Values(TDigitSizeCase{"ZeroWidth", 0, 25, 5},
                                         TDigitSizeCase{"ZeroHeight", 15, 0, 5},
                                         TDigitSizeCase{"Negative", -15, -25, -5}),
                         CaseName());

// Segment widths beyond half a digit give odd shapes, but every pixel still gets one of the
// three colours.
TEST(LcdDegenerateDigits, OversizedLineWidthStaysInPalette) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  for (const int lineWidth : {0, 1, 8, 15, 40, -3}) {
    display.SetDigitLineWidth(lineWidth);
    const TBitmap& image = display.DigitImage(8);
    for (int y = 0; y < image.Height(); ++y) {
      for (int x = 0; x < image.Width(); ++x) {
        const TColor c = image.Surface().At(x, y);
        EXPECT_TRUE(c == clOlive || c == clLime)
            << "L " << lineWidth << " (" << x << ", " << y << ")";
      }
    }
  }
}

// The reference: the two formatting steps, and a cell shows a digit only when the text is
// exactly NumDigits digits.
std::vector<int> ReferenceCells(int value, int numDigits) {
  char pattern[32];
  std::snprintf(pattern, sizeof pattern, "%%%d.%dd", numDigits, numDigits);
  char text[64];
  const int length = std::snprintf(text, sizeof text, pattern, value);
  const bool fits = length == numDigits && std::string(text).find('-') == std::string::npos;
  std::vector<int> cells;
  for (int k = 0; k < numDigits; ++k)
    cells.push_back(fits ? text[k] - '0' : TLcdDisplay::kUnlitCell);
  return cells;
}

TEST(LcdCellDigit, MatchesZeroPaddedDecimalText) {
  const std::vector<std::pair<int, int>> cases{
      {0, 1},        {7, 2},           {18, 2},       {0, 6},       {123, 3},     {5, 12},
      {INT_MAX, 10}, {INT_MAX, 11},    {-1, 2},       {-123, 6},    {100, 2},     {10, 1},
      {9, 1},        {99, 2},          {999999, 6},   {1000000, 6}, {INT_MAX, 9}, {INT_MIN, 12},
      {INT_MIN, 11}, {1000000000, 10}, {999999999, 9}};
  for (const auto& [value, numDigits] : cases) {
    const std::vector<int> expected = ReferenceCells(value, numDigits);
    for (int k = 0; k < numDigits; ++k) {
      EXPECT_EQ(TLcdDisplay::CellDigit(value, numDigits, k), expected[static_cast<std::size_t>(k)])
          << value << " on " << numDigits << " cells, cell " << k;
    }
  }
}

}  // namespace
}  // namespace zb6
