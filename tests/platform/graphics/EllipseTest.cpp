#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "TestCanvas.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

using test::kBrush;
using test::kPaper;
using test::kPen;
using test::Paper;

// Slow reference: the ellipse of a box, pixel by pixel, straight from its definition. The
// middle column is (w-1)/2 columns in, doubled for an even width (rows alike); a pixel is
// inside when (2dx/A)^2 + (2dy/B)^2 < 1 with A, B the odd numbers 2*((w-1)/2)+1, 2*((h-1)/2)+1;
// the outline is the inside pixels with a 4-neighbour outside.
struct ReferenceEllipse {
  TRect box;

  static int Distance(int offset, int size) {
    const int low = (size - 1) / 2;
    const int high = size - 1 - low;
    return offset < low ? low - offset : (offset > high ? offset - high : 0);
  }
  bool Inside(int x, int y) const {
    const int w = box.Width();
    const int h = box.Height();
    if (x < box.Left || y < box.Top || x >= box.Right || y >= box.Bottom) return false;
    const double a = 2 * ((w - 1) / 2) + 1;
    const double b = 2 * ((h - 1) / 2) + 1;
    const double u = 2.0 * Distance(x - box.Left, w) / a;
    const double v = 2.0 * Distance(y - box.Top, h) / b;
    return u * u + v * v < 1.0;
  }
  bool Outline(int x, int y) const {
    return Inside(x, y) &&
           !(Inside(x - 1, y) && Inside(x + 1, y) && Inside(x, y - 1) && Inside(x, y + 1));
  }
};

// Compares every pixel of the surface, inside the box and out.
void ExpectMatchesReference(const TRect& box, bool clear) {
  TBitmap bitmap;
  TCanvas& canvas = Paper(bitmap, 24, 20);
  if (clear) canvas.Brush.Style = bsClear;
  canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
  const ReferenceEllipse reference{box};
  TBitmap expected;
  Paper(expected, 24, 20);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 24; ++x) {
      if (reference.Outline(x, y))
        expected.Surface().Set(x, y, kPen);
      else if (reference.Inside(x, y) && !clear)
        expected.Surface().Set(x, y, kBrush);
    }
  }
  EXPECT_EQ(test::Dump(bitmap.Surface()), test::Dump(expected.Surface()))
      << "box " << box.Left << "," << box.Top << "," << box.Right << "," << box.Bottom
      << (clear ? " clear" : "");
}

TEST(Ellipse, MatchesReferenceForEveryBoxSize) {
  for (int w = 1; w <= 22; ++w)
    for (int h = 1; h <= 18; ++h) ExpectMatchesReference(Rect(1, 1, 1 + w, 1 + h), false);
}

TEST(Ellipse, MatchesReferenceWithClearBrush) {
  for (int w = 1; w <= 22; w += 3)
    for (int h = 1; h <= 18; h += 2) ExpectMatchesReference(Rect(1, 1, 1 + w, 1 + h), true);
}

TEST(Ellipse, MatchesReferenceWhenTheBoxReachesPastTheSurface) {
  for (const TRect& box :
       {Rect(-5, -3, 12, 9), Rect(10, 8, 40, 33), Rect(-10, -10, 34, 30), Rect(5, -7, 9, 4)})
    ExpectMatchesReference(box, false);
}

// The pixels of the outline and of the brush, in a box laid at the origin of a fitting bitmap.
struct Drawn {
  TBitmap bitmap;
  Drawn(int w, int h) { Paper(bitmap, w, h).Ellipse(0, 0, w, h); }
  TColor At(int x, int y) const { return bitmap.Surface().At(x, y); }
};

TEST(Ellipse, IsSymmetricAndTouchesAllFourSides) {
  for (int w = 1; w <= 80; w += 7) {
    for (int h = 1; h <= 60; h += 5) {
      SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
      const Drawn drawn(w, h);
      bool left = false, right = false, top = false, bottom = false;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          ASSERT_EQ(drawn.At(x, y), drawn.At(w - 1 - x, y)) << "left-right at " << x << "," << y;
          ASSERT_EQ(drawn.At(x, y), drawn.At(x, h - 1 - y)) << "top-bottom at " << x << "," << y;
        }
        left |= drawn.At(0, y) == kPen;
        right |= drawn.At(w - 1, y) == kPen;
      }
      for (int x = 0; x < w; ++x) {
        top |= drawn.At(x, 0) == kPen;
        bottom |= drawn.At(x, h - 1) == kPen;
      }
      EXPECT_TRUE(left && right && top && bottom);
    }
  }
}

TEST(Ellipse, PadButtonBox) {
  const Drawn drawn(65, 33);
  for (const TPoint p : {TPoint{0, 16}, TPoint{64, 16}, TPoint{32, 0}, TPoint{32, 32}})
    EXPECT_EQ(drawn.At(p.X, p.Y), kPen) << p.X << "," << p.Y;
  EXPECT_EQ(drawn.At(32, 16), kBrush);
  for (const TPoint p : {TPoint{0, 0}, TPoint{64, 0}, TPoint{0, 32}, TPoint{64, 32}, TPoint{0, 13}})
    EXPECT_EQ(drawn.At(p.X, p.Y), kPaper) << p.X << "," << p.Y;
}

// An outline one pixel wide: no outline pixel has all four neighbours on the outline or
// inside, and the brush never touches the paper.
TEST(Ellipse, BrushIsSealedByTheOutline) {
  const Drawn drawn(65, 33);
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      if (drawn.At(x, y) != kBrush) continue;
      for (const TPoint d : {TPoint{1, 0}, TPoint{-1, 0}, TPoint{0, 1}, TPoint{0, -1}})
        EXPECT_NE(drawn.At(x + d.X, y + d.Y), kPaper) << x << "," << y;
    }
  }
}

TEST(Ellipse, SmallBoxesExactly) {
  struct Case {
    TRect box;
    const char* picture;
  };
  const Case cases[] = {
      {Rect(0, 0, 1, 1), "#\n"},
      {Rect(0, 0, 3, 1), "###\n"},
      {Rect(0, 0, 3, 3), "###\n#.#\n###\n"},  // corner centres lie inside,
      {Rect(0, 0, 5, 5), " ### \n#...#\n#...#\n#...#\n ### \n"},
      {Rect(0, 0, 4, 4), "####\n#..#\n#..#\n####\n"},
      {Rect(0, 0, 6, 3), " #### \n#....#\n #### \n"},
      {Rect(3, 2, 1, 0), " ##\n ##\n"},  // a box given right to left is the same box
  };
  for (const Case& c : cases) {
    TBitmap bitmap;
    const int w = std::max(c.box.Left, c.box.Right);
    const int h = std::max(c.box.Top, c.box.Bottom);
    Paper(bitmap, w, h).Ellipse(c.box.Left, c.box.Top, c.box.Right, c.box.Bottom);
    EXPECT_EQ(test::Dump(bitmap.Surface()), c.picture);
  }
}

TEST(Ellipse, EmptyBoxDrawsNothing) {
  TBitmap bitmap;
  TCanvas& canvas = Paper(bitmap, 4, 4);
  canvas.Ellipse(1, 1, 1, 3);
  canvas.Ellipse(0, 2, 4, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(canvas.Pixels(x, y), kPaper);
}

}  // namespace
}  // namespace zb6
