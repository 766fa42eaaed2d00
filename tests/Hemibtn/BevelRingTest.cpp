#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Hemibtn/BevelRing.h"
#include "HemiTestLooks.h"

namespace zb6 {
namespace {

constexpr TColor Grey(int g) { return RGB(g, g, g); }

// The outer ring of the editor's pad buttons: width 2 on the box inset by 1 of 65 x 33.
TBitmap& PadRing(TBitmap& bitmap, bool raised) {
  bitmap.SetSize(65, 33);
  DrawBevelRing(bitmap.Canvas(), 1, 1, 64, 32, 2, raised);
  return bitmap;
}

struct RingPixelCase {
  const char* name;
  bool raised;
  int x, y;
  int grey;
};

class PadRingTest : public ::testing::TestWithParam<RingPixelCase> {};

TEST_P(PadRingTest, Grey) {
  const RingPixelCase& c = GetParam();
  TBitmap bitmap;
  EXPECT_EQ(PadRing(bitmap, c.raised).Canvas().Pixels(c.x, c.y), Grey(c.grey));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, PadRingTest,
    ::testing::Values(RingPixelCase{"LoweredTop", false, 32, 1, 128}, RingPixelCase{"LoweredLeft", false, 1, 16, 128},
                      RingPixelCase{"LoweredBottom", false, 32, 31, 233},
                      RingPixelCase{"LoweredRight", false, 63, 16, 233},
                      RingPixelCase{"RaisedTop", true, 32, 1, 233}, RingPixelCase{"RaisedLeft", true, 1, 16, 233},
                      RingPixelCase{"RaisedBottom", true, 32, 31, 128},
                      RingPixelCase{"RaisedRight", true, 63, 16, 128}),
    hemitest::CaseName());

// The brightest ring pixels face the light (upper left for a raised ring), the darkest face away.
TEST(BevelRingTest, ExtremeGreysLieInOppositeQuadrants) {
  for (const bool raised : {true, false}) {
    SCOPED_TRACE(raised ? "raised" : "lowered");
    TBitmap bitmap;
    const TPixelSurface& s = PadRing(bitmap, raised).Surface();
    int brightest = 0;
    int darkest = 255;
    for (int y = 0; y < s.Height(); ++y) {
      for (int x = 0; x < s.Width(); ++x) {
        if (s.At(x, y) == clWhite) continue;
        const int g = GetRValue(s.At(x, y));
        ASSERT_EQ(s.At(x, y), Grey(g)) << x << "," << y;
        brightest = std::max(brightest, g);
        darkest = std::min(darkest, g);
        const bool upperLeft = x < 32 && y < 16;
        const bool lowerRight = x > 32 && y > 16;
        if (g == 254) {
          EXPECT_TRUE(raised ? upperLeft : lowerRight) << x << "," << y;
        }
        if (g == 106) {
          EXPECT_TRUE(raised ? lowerRight : upperLeft) << x << "," << y;
        }
      }
    }
    EXPECT_EQ(brightest, 254);
    EXPECT_EQ(darkest, 106);
  }
}

// Only ring pixels are written: the inside and the corners keep what the canvas held.
TEST(BevelRingTest, LeavesEverythingElseAlone) {
  constexpr TColor kBackground = 0x123456;
  TBitmap bitmap;
  bitmap.SetSize(65, 33);
  bitmap.Canvas().Brush.Color = kBackground;
  bitmap.Canvas().FillRect(Rect(0, 0, 65, 33));
  DrawBevelRing(bitmap.Canvas(), 1, 1, 64, 32, 2, true);
  for (const TPoint p : {TPoint{32, 16}, TPoint{20, 10}, TPoint{0, 0}, TPoint{64, 32}, TPoint{64, 0}}) {
    EXPECT_EQ(bitmap.Canvas().Pixels(p.X, p.Y), kBackground) << p.X << "," << p.Y;
  }
}

struct StampCase {
  int b;
  int side;  // 2r + 1 with r = CeilToInt(b / 2) + 1
};

class BrushStampTest : public ::testing::TestWithParam<StampCase> {};

// A ring on a one-pixel box has a single walk point, so it shows exactly one square stamp, and
// its centre gets the zero offset's grey.
TEST_P(BrushStampTest, SingleStampIsFullSquare) {
  const StampCase& c = GetParam();
  TBitmap bitmap;
  bitmap.SetSize(21, 21);
  DrawBevelRing(bitmap.Canvas(), 10, 10, 11, 11, c.b, true);
  const int r = (c.side - 1) / 2;
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 21; ++x) {
      const bool inStamp = std::abs(x - 10) <= r && std::abs(y - 10) <= r;
      EXPECT_EQ(bitmap.Canvas().Pixels(x, y) != clWhite, inStamp) << x << "," << y;
    }
  }
  EXPECT_EQ(bitmap.Canvas().Pixels(10, 10), Grey(202));
}

INSTANTIATE_TEST_SUITE_P(Widths, BrushStampTest,
                         ::testing::Values(StampCase{1, 5}, StampCase{2, 5}, StampCase{3, 7}, StampCase{4, 7},
                                           StampCase{5, 9}));

}  // namespace
}  // namespace zb6
