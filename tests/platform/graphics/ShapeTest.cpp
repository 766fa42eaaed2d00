/*
 * Draws pixels, rectangles, filled boxes and polygons on a small bitmap and compares the result
 * with a picture written as text. A test first calls Paper, which sizes and fills the shared
 * bitmap_ and sets pen and brush colours, then draws through the returned canvas and reads bitmap_
 * back with Picture. In the pictures # is pen, . is brush and a space is untouched paper; any
 * other colour shows as a question mark and fails the comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestCanvas.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

using test::kBrush;
using test::kPaper;
using test::kPen;

class ShapeTest : public ::testing::Test {
 protected:
  TCanvas& Paper(int width, int height) { return test::Paper(bitmap_, width, height); }
  std::string Picture() const { return test::Dump(bitmap_.Surface()); }

  TBitmap bitmap_;
};

TEST_F(ShapeTest, PixelsOutsideTheSurface) {
  TCanvas& canvas = Paper(3, 2);
  for (const TPoint p :
       {TPoint{-1, 0}, TPoint{0, -1}, TPoint{3, 0}, TPoint{0, 2}, TPoint{-100000, 100000}}) {
    // Writes outside are dropped and reads give CLR_INVALID. The blank picture below also shows
    // that nothing wrapped round: with an unchecked index y * 3 + x, the point (3, 0) would land
    // on (0, 1).
    canvas.SetPixels(p.X, p.Y, kPen);
    EXPECT_EQ(canvas.Pixels(p.X, p.Y), CLR_INVALID);
  }
  EXPECT_EQ(Picture(), "   \n   \n");
  canvas.SetPixels(2, 1, kPen);
  EXPECT_EQ(canvas.Pixels(2, 1), kPen);
  EXPECT_EQ(Picture(), "   \n  #\n");
}

TEST_F(ShapeTest, PixelsResolveSystemColours) {
  TCanvas& canvas = Paper(2, 1);
  canvas.SetPixels(0, 0, clBtnFace);
  canvas.SetPixels(1, 0, clWindowText);
  EXPECT_EQ(canvas.Pixels(0, 0), clSilver);
  EXPECT_EQ(canvas.Pixels(1, 0), clBlack);
}

TEST_F(ShapeTest, RectanglePenOnBorderBrushInside) {
  TCanvas& canvas = Paper(6, 5);
  // Right and bottom are exclusive: the border runs over columns 1 to 4 and rows 1 to 3, which
  // leaves columns 2 and 3 of row 2 for the brush.
  canvas.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Picture(), "      \n #### \n #..# \n #### \n      \n");
}

TEST_F(ShapeTest, RectangleWithClearBrushKeepsInside) {
  TCanvas& canvas = Paper(5, 4);
  canvas.Brush.Style = bsClear;
  canvas.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Picture(), "#### \n#  # \n#  # \n#### \n");
}

TEST_F(ShapeTest, RectangleReachingPastTheSurface) {
  TCanvas& canvas = Paper(4, 3);
  // The left border at column -1 and the bottom border at row 8 are cut off, not moved to the
  // surface's edge, so row 2 begins with brush.
  canvas.Rectangle(-1, 1, 3, 9);
  EXPECT_EQ(Picture(), "    \n### \n..# \n");
}

TEST_F(ShapeTest, ThinRectanglesAreAllPen) {
  TCanvas& canvas = Paper(4, 3);
  canvas.Rectangle(0, 0, 4, 1);
  canvas.Rectangle(1, 1, 2, 3);
  EXPECT_EQ(Picture(), "####\n #  \n #  \n");
}

TEST_F(ShapeTest, FillRectBrushOnlyAndClipped) {
  TCanvas& canvas = Paper(4, 3);
  // Clipped to columns 2 to 3 and rows 0 to 1, with no pen border. The second call, with a clear
  // brush, must change nothing.
  canvas.FillRect(Rect(2, -5, 9, 2));
  EXPECT_EQ(Picture(), "  ..\n  ..\n    \n");
  canvas.Brush.Style = bsClear;
  canvas.FillRect(Rect(0, 0, 4, 3));
  EXPECT_EQ(Picture(), "  ..\n  ..\n    \n");
}

TEST_F(ShapeTest, PolygonFillThenOutline) {
  TCanvas& canvas = Paper(8, 8);
  // Unlike a rectangle's right and bottom, polygon vertices are themselves drawn: the top edge
  // from 0 to 6 is seven pixels long.
  const std::vector<TPoint> triangle{{0, 0}, {6, 0}, {0, 6}};
  canvas.Polygon(triangle);
  EXPECT_EQ(Picture(),
            "####### \n"
            "#....#  \n"
            "#...#   \n"
            "#..#    \n"
            "#.#     \n"
            "##      \n"
            "#       \n"
            "        \n");
}

TEST_F(ShapeTest, PolygonWithClearBrushIsOutlineOnly) {
  TCanvas& canvas = Paper(5, 5);
  canvas.Brush.Style = bsClear;
  // The last vertex is joined to the first without being repeated, which draws the left side.
  const std::vector<TPoint> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  canvas.Polygon(square);
  EXPECT_EQ(Picture(), "#####\n#   #\n#   #\n#   #\n#####\n");
}

TEST_F(ShapeTest, ConcavePolygonLeavesTheNotch) {
  TCanvas& canvas = Paper(7, 5);
  // Row 1 meets the outline at columns 0, 2, 4 and 6. Only the stretches 0 to 2 and 4 to 6 are
  // inside, so column 3 stays paper.
  const std::vector<TPoint> u{{0, 0}, {2, 0}, {2, 2}, {4, 2}, {4, 0}, {6, 0}, {6, 4}, {0, 4}};
  canvas.Polygon(u);
  EXPECT_EQ(Picture(),
            "### ###\n"
            "#.# #.#\n"
            "#.###.#\n"
            "#.....#\n"
            "#######\n");
}

TEST_F(ShapeTest, DegeneratePolygons) {
  TCanvas& canvas = Paper(4, 2);
  // No points draw nothing, one point draws a single pixel, and two points draw a line including
  // both ends.
  canvas.Polygon(std::vector<TPoint>{});
  canvas.Polygon(std::vector<TPoint>{{1, 1}});
  canvas.Polygon(std::vector<TPoint>{{3, 0}, {3, 1}});
  EXPECT_EQ(Picture(), "   #\n # #\n");
}

// Segments of a seven-segment digit share slanted edges: their fills must never meet, and
// every vertex must be drawn in the pen colour.
TEST_F(ShapeTest, AdjacentPolygonsArePartedByTheOutline) {
  TCanvas& canvas = Paper(15, 25);
  const TColor otherBrush = 0xFF0000;
  const std::vector<TPoint> top{{0, 0}, {14, 0}, {10, 4}, {4, 4}};
  const std::vector<TPoint> upperLeft{{0, 0}, {4, 4}, {4, 10}, {0, 12}};
  const std::vector<TPoint> middle{{0, 12}, {4, 10}, {10, 10}, {14, 12}, {10, 14}, {4, 14}};
  canvas.Polygon(top);
  // Neighbouring polygons need different brushes, or touching fills could not be told apart. Top
  // and middle may share one, since rows 5 to 9 lie between them.
  canvas.Brush.Color = otherBrush;
  canvas.Polygon(upperLeft);
  canvas.Brush.Color = kBrush;
  canvas.Polygon(middle);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 15; ++x) {
      const TColor here = canvas.Pixels(x, y);
      if (here == kPen || here == kPaper) continue;
      // Looking right and down is enough to visit each pair of neighbours once. At the last column
      // or row the neighbour reads as CLR_INVALID and is skipped.
      for (const TPoint d : {TPoint{1, 0}, TPoint{0, 1}}) {
        const TColor next = canvas.Pixels(x + d.X, y + d.Y);
        if (next == kPen || next == kPaper || next == CLR_INVALID) continue;
        EXPECT_EQ(here, next) << "fills meet at " << x << "," << y;
      }
    }
  }
  // Checked after all three are drawn, so a later fill that covered an earlier polygon's corner
  // would be caught.
  for (const auto* shape : {&top, &upperLeft, &middle})
    for (const TPoint p : *shape) EXPECT_EQ(canvas.Pixels(p.X, p.Y), kPen) << p.X << "," << p.Y;
  // One point inside each polygon proves that the fills exist; without them the loop above would
  // pass on outlines alone.
  EXPECT_EQ(canvas.Pixels(7, 2), kBrush);
  EXPECT_EQ(canvas.Pixels(2, 6), otherBrush);
  EXPECT_EQ(canvas.Pixels(7, 12), kBrush);
}

TEST_F(ShapeTest, PolygonReachingPastTheSurface) {
  TCanvas& canvas = Paper(4, 4);
  // The outline runs at -10 and 20, wholly outside, so the surface shows brush alone with no line
  // along its edges.
  const std::vector<TPoint> big{{-10, -10}, {20, -10}, {20, 20}, {-10, 20}};
  canvas.Polygon(big);
  EXPECT_EQ(Picture(), "....\n....\n....\n....\n");
}

}  // namespace
}  // namespace zb6
