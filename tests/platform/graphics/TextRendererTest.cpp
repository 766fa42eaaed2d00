/*
 * Measures and draws text and checks the result by counting pixels of exact colours, as glyph
 * shapes are not compared with stored pictures. The fixture's Paper fills bitmap_ with kPaper and
 * sets the caption font, after which tests adjust font or brush and call TextOut. When the counts
 * of the expected colours add up to the whole area, no other colour was drawn.
 */
#include <gtest/gtest.h>

#include "TestCanvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/TextRenderer.h"

namespace zb6 {
namespace {

constexpr TColor kPaper = 0x00336699;

TFont CaptionFont() {
  TFont font;
  font.Name = "Tahoma";
  // A negative height is the character height without the leading above it; a positive one is the
  // height of the whole cell, as the last test uses it.
  font.Height = -15;
  font.Style = fsBold;
  font.Color = clWindowText;
  return font;
}

class TextTest : public ::testing::Test {
 protected:
  TCanvas& Paper(int width, int height) {
    TCanvas& canvas = test::Paper(bitmap_, width, height, kPaper);
    canvas.Font = CaptionFont();
    return canvas;
  }
  int Count(TColor color) const {
    int n = 0;
    for (int y = 0; y < bitmap_.Height(); ++y)
      for (int x = 0; x < bitmap_.Width(); ++x) n += bitmap_.Surface().At(x, y) == color;
    return n;
  }
  TBitmap bitmap_;
};

// Getting back the requested name shows that no other face was substituted, which would otherwise
// only show as shifted widths.
TEST_F(TextTest, FamiliesResolveToTheShippedFaces) {
  TFont font = CaptionFont();
  EXPECT_EQ(TextRenderer::Instance().ResolvedFamily(font), "Tahoma");
  font.Name = "MS Sans Serif";
  font.Style = 0;
  EXPECT_EQ(TextRenderer::Instance().ResolvedFamily(font), "MS Sans Serif");
}

TEST_F(TextTest, CaptionHasAPlausibleSize) {
  // Measuring does not depend on the bitmap's size, so one pixel is enough. The limits are ranges,
  // not exact font metrics.
  TCanvas& canvas = Paper(1, 1);
  const int width = canvas.TextWidth("snare1");
  EXPECT_GT(width, 30);
  EXPECT_LT(width, 80);
  EXPECT_GE(canvas.TextHeight("snare1"), 15);
  EXPECT_LT(canvas.TextHeight("snare1"), 30);
  EXPECT_EQ(canvas.TextWidth(""), 0);
  canvas.Font.Style = 0;
  EXPECT_LT(canvas.TextWidth("snare1"), width);  // bold is wider
}

TEST_F(TextTest, ClearBrushWritesOnlyGlyphPixelsInTheFontColour) {
  TCanvas& canvas = Paper(80, 30);
  canvas.Brush.Style = bsClear;
  canvas.Font.Color = clLime;
  canvas.TextOut(5, 4, "snare1");
  const int glyph = Count(clLime);
  // A minimum count is needed because the sum below would also hold if nothing had been drawn.
  EXPECT_GT(glyph, 40);
  EXPECT_EQ(glyph + Count(kPaper), 80 * 30) << "anti-aliasing greys or a background were drawn";
  // The glyphs stay inside the text cell.
  const int cellRight = 5 + canvas.TextWidth("snare1");
  const int cellBottom = 4 + canvas.TextHeight("snare1");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (canvas.Pixels(x, y) == clLime) {
        // A glyph may reach one column past the measured width, but not past the cell's height.
        EXPECT_TRUE(x >= 5 && x < cellRight + 1 && y >= 4 && y < cellBottom) << x << "," << y;
      }
}

TEST_F(TextTest, SystemTextColourIsBlack) {
  TCanvas& canvas = Paper(80, 30);
  canvas.Brush.Style = bsClear;
  canvas.TextOut(2, 2, "kick");
  EXPECT_GT(Count(clBlack), 20);
  EXPECT_EQ(Count(clBlack) + Count(kPaper), 80 * 30);
}

TEST_F(TextTest, SolidBrushFillsTheTextCell) {
  TCanvas& canvas = Paper(80, 30);
  canvas.Brush.Color = clWhite;
  canvas.TextOut(3, 2, "hat");
  const int w = canvas.TextWidth("hat");
  const int h = canvas.TextHeight("hat");
  // White and black together must fill exactly w * h pixels. The points below fix where the cell
  // lies: its last pixel is (3 + w - 1, 2 + h - 1), and the columns on either side stay paper.
  EXPECT_EQ(Count(clWhite) + Count(clBlack), w * h);
  EXPECT_EQ(canvas.Pixels(3 + w - 1, 2 + h - 1), clWhite);
  EXPECT_EQ(canvas.Pixels(2, 2), kPaper);
  EXPECT_EQ(canvas.Pixels(3 + w, 2), kPaper);
}

TEST_F(TextTest, SameCallSamePixels) {
  TCanvas& canvas = Paper(80, 30);
  canvas.Brush.Style = bsClear;
  canvas.TextOut(1, 1, "tom 2");
  TBitmap first;
  // Keeps the first result before bitmap_ is drawn on again.
  first.Assign(bitmap_);
  Paper(80, 30).Brush.Style = bsClear;
  bitmap_.Canvas().TextOut(1, 1, "tom 2");
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(bitmap_.Surface().At(x, y), first.Surface().At(x, y));
}

TEST_F(TextTest, TextPartlyOffTheSurfaceIsClipped) {
  TCanvas& canvas = Paper(20, 10);
  canvas.Brush.Style = bsClear;
  // This text loses its left and top parts and the next one its right and bottom; the surface has
  // 20 * 10 = 200 pixels.
  canvas.TextOut(-10, -6, "WWWWWW");
  canvas.TextOut(15, 6, "WWWWWW");
  EXPECT_GT(Count(clBlack), 0);
  EXPECT_EQ(Count(clBlack) + Count(kPaper), 200);
}

TEST_F(TextTest, PositiveHeightIsTheCellHeight) {
  TCanvas& canvas = Paper(1, 1);
  canvas.Font.Height = 20;
  EXPECT_LE(canvas.TextHeight("x"), 20);
  EXPECT_GE(canvas.TextHeight("x"), 16);
}

}  // namespace
}  // namespace zb6
