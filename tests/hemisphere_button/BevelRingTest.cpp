/*
 * Checks DrawBevelRing in three ways: known greys and background pixels on the pad's ring, the
 * size of a lone stamp, and a pixel by pixel comparison with a slow reference. The reference steps
 * along one quarter of an ellipse, stamps a square at each step and mirrors it into the other
 * quarters. Stamps overlap and the last write to a pixel stays, so the order of steps and mirrors
 * is part of the result. Tests that look for drawn pixels count on a resized bitmap being white.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "HemiTestLooks.h"
#include "hemisphere_button/BevelRing.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {
namespace {

constexpr TColor Grey(int g) {
  return RGB(g, g, g);
}

// The outer ring of the editor's pad buttons: width 2 on the box inset by 1 of 65 x 33.
TBitmap& PadRing(TBitmap& bitmap, bool raised) {
  bitmap.SetSize(65, 33);
  // The box gives a centre of (32, 16) and half axes 31 and 15, so the ellipse passes through (32,
  // 1), (1, 16), (63, 16) and (32, 31), the points the grey cases read.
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

INSTANTIATE_TEST_SUITE_P(Figures, PadRingTest,
                         ::testing::Values(RingPixelCase{"LoweredTop", false, 32, 1, 128},
                                           RingPixelCase{"LoweredLeft", false, 1, 16, 128},
                                           RingPixelCase{"LoweredBottom", false, 32, 31, 233},
                                           RingPixelCase{"LoweredRight", false, 63, 16, 233},
                                           RingPixelCase{"RaisedTop", true, 32, 1, 233},
                                           RingPixelCase{"RaisedLeft", true, 1, 16, 233},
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
        // White marks pixels the ring did not touch; the ring's greys are expected to end at 254,
        // just below it.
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
  // Its three channels differ, so no grey the ring could write equals it.
  constexpr TColor kBackground = 0x123456;
  TBitmap bitmap;
  bitmap.SetSize(65, 33);
  bitmap.Canvas().Brush.Color = kBackground;
  bitmap.Canvas().FillRect(Rect(0, 0, 65, 33));
  DrawBevelRing(bitmap.Canvas(), 1, 1, 64, 32, 2, true);
  for (const TPoint p :
       {TPoint{32, 16}, TPoint{20, 10}, TPoint{0, 0}, TPoint{64, 32}, TPoint{64, 0}}) {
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

// For b = 3, CeilToInt(1.5) + 1 gives r = 3 and a side of 7; b = 4 gives the same r.
INSTANTIATE_TEST_SUITE_P(Widths, BrushStampTest,
                         ::testing::Values(StampCase{1, 5}, StampCase{2, 5}, StampCase{3, 7},
                                           StampCase{4, 7}, StampCase{5, 9}));

// The walk written out step by step, every grey computed where it is written: the reference the
// drawing (which keeps the greys of each offset) must match pixel for pixel.
void ReferenceRing(TPixelSurface& s, int x1, int y1, int x2, int y2, int b, bool raised) {
  const int r = CeilToInt(b / 2.0) + 1;
  const double A = (x2 - x1 - 1) / 2.0;
  const double B = (y2 - y1 - 1) / 2.0;
  const double cx = x1 + A;
  const double cy = y1 + B;
  const double sign = raised ? 1.0 : -1.0;
  const auto shade = [&s](int x, int y, double nx, double ny, double nz) {
    const int g = RingGrey(nx, ny, nz);
    // Stamps reach past the box: on the pad, q = 15 and r = 2 give row 16 - 17 = -1, which must be
    // dropped.
    if (s.Contains(x, y)) s.Set(x, y, Grey(g));
  };
  const auto brush = [&](int p, int q) {
    for (int Y = q - r; Y <= q + r; ++Y) {
      for (int X = p - r; X <= p + r; ++X) {
        const double D = std::sqrt(double(X) * X + double(Y) * Y);
        // L is D times the square root of 2, which tilts the normal 45 degrees: X = 3, Y = 4 gives
        // D = 5, L = 7.07 and the unit normal (0.42, 0.57, 0.71).
        const double L = std::sqrt(D * D + double(X) * X + double(Y) * Y);
        // L is 0 at the zero offset, so the division is skipped and the normal points at the
        // viewer, raised or not.
        const bool zero = X == 0 && Y == 0;
        const double sx = zero ? 0.0 : sign * (X / L);
        const double ty = zero ? 0.0 : sign * (Y / L);
        const double c = zero ? 1.0 : D / L;
        // In an even box the centre lies between pixels, and columns round outwards while rows
        // round inwards. With cx = 19.5 and cy = 9.5, X = 17 lands on columns 37 and 2, and Y = 8
        // on rows 2 and 17.
        shade(CeilToInt(cx + X), CeilToInt(cy - Y), sx, -ty, c);
        shade(CeilToInt(cx + X), FloorToInt(cy + Y), sx, ty, c);
        shade(FloorToInt(cx - X), FloorToInt(cy + Y), -sx, ty, c);
        shade(FloorToInt(cx - X), CeilToInt(cy - Y), -sx, -ty, c);
      }
    }
  };
  double x = 0.0;
  double y = B;
  const double A2 = A * A;
  const double B2 = B * B;
  // d1 is the ellipse equation at the midpoint (x + 1, y - 0.5); negative means inside, so y
  // stays. The pad's A = 31, B = 15 start it at 225 - 14415 + 240.25 = -13949.75, and the first
  // step goes to (1, 15).
  double d1 = B2 - A2 * B + A2 / 4.0;
  brush(RoundHalfEven(x), RoundHalfEven(y));
  while (B2 * (x + 1.0) < A2 * (y - 0.5)) {
    if (d1 < 0.0) {
      // The increments use the old x and y, so they must come before the moves.
      d1 = d1 + B2 * (2.0 * x + 3.0);
      x += 1.0;
    } else {
      d1 = d1 + B2 * (2.0 * x + 3.0) + A2 * (2.0 - 2.0 * y);
      x += 1.0;
      y -= 1.0;
    }
    brush(RoundHalfEven(x), RoundHalfEven(y));
  }
  // From here the curve is steep: y drops by 1 each step, and d2, taken at (x + 0.5, y - 1),
  // decides whether x grows too.
  double d2 = B2 * ((x + 0.5) * (x + 0.5)) + A2 * ((y - 1.0) * (y - 1.0)) - A2 * B2;
  // A half-integer B ends the walk at y = -0.5 rather than 0; RoundHalfEven puts both 0.5 and -0.5
  // on row 0.
  while (y > 0.0) {
    if (d2 < 0.0) {
      d2 = d2 + B2 * (2.0 * x + 2.0) + A2 * (3.0 - 2.0 * y);
      x += 1.0;
    } else {
      d2 = d2 + A2 * (3.0 - 2.0 * y);
    }
    y -= 1.0;
    brush(RoundHalfEven(x), RoundHalfEven(y));
  }
}

struct RingBoxCase {
  const char* name;
  int w, h;
  int x1, y1, x2, y2;
  int b;
};

class RingReferenceTest : public ::testing::TestWithParam<RingBoxCase> {};

TEST_P(RingReferenceTest, MatchesStepByStepWalk) {
  const RingBoxCase& c = GetParam();
  for (const bool raised : {true, false}) {
    TBitmap drawn;
    drawn.SetSize(c.w, c.h);
    DrawBevelRing(drawn.Canvas(), c.x1, c.y1, c.x2, c.y2, c.b, raised);
    TPixelSurface expected;
    expected.Resize(c.w, c.h);
    ReferenceRing(expected, c.x1, c.y1, c.x2, c.y2, c.b, raised);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        ASSERT_EQ(drawn.Surface().At(x, y), expected.At(x, y))
            << (raised ? "raised " : "lowered ") << x << "," << y;
      }
    }
  }
}

// EvenSizes and TallNarrow have half-integer centres, and BiggerThanCanvas loses most of its ring
// to the bounds check. InvertedBox starts at y = -5.5, so neither loop runs and only the first
// stamp and its mirrors are drawn.
INSTANTIATE_TEST_SUITE_P(Boxes, RingReferenceTest,
                         ::testing::Values(RingBoxCase{"PadOuter", 65, 33, 1, 1, 64, 32, 2},
                                           RingBoxCase{"PadInner", 65, 33, 3, 3, 62, 30, 2},
                                           RingBoxCase{"CommandWidth3", 121, 25, 1, 1, 120, 24, 3},
                                           RingBoxCase{"EvenSizes", 40, 20, 2, 2, 38, 18, 1},
                                           RingBoxCase{"TallNarrow", 20, 60, 2, 2, 18, 58, 4},
                                           RingBoxCase{"BiggerThanCanvas", 65, 33, -10, -10, 75, 43,
                                                       2},
                                           RingBoxCase{"OnePixelBox", 21, 21, 10, 10, 11, 11, 5},
                                           RingBoxCase{"InvertedBox", 30, 30, 20, 20, 10, 10, 2}),
                         hemitest::CaseName());

}  // namespace
}  // namespace zb6
