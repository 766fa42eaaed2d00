#include <gtest/gtest.h>

#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

bool AllPixels(const TBitmap& bitmap, TColor color) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Surface().At(x, y) != color) return false;
  return true;
}

TEST(Bitmap, EmptyWhenCreated) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), CLR_INVALID);
  bitmap.Canvas().SetPixels(0, 0, clBlack);  // ignored, not a crash
}

TEST(Bitmap, WhiteWhenFirstSizedOneSideAtATime) {
  TBitmap bitmap;
  bitmap.SetWidth(5);
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetHeight(3);
  EXPECT_FALSE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 5);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_TRUE(AllPixels(bitmap, clWhite));
}

TEST(Bitmap, ResizeKeepsTheOverlapAndWhitensNewPixels) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  bitmap.Canvas().Brush.Color = clGreen;
  bitmap.Canvas().FillRect(Rect(0, 0, 3, 2));
  bitmap.SetSize(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(bitmap.Canvas().Pixels(x, y), x < 3 && y < 2 ? clGreen : clWhite) << x << "," << y;
  bitmap.SetSize(2, 1);
  EXPECT_TRUE(AllPixels(bitmap, clGreen));
}

TEST(Bitmap, NegativeSizeIsEmpty) {
  TBitmap bitmap;
  bitmap.SetSize(-4, 7);
  EXPECT_TRUE(bitmap.Empty());
}

TEST(Bitmap, OneCanvasStartingInSourceCopyMode) {
  TBitmap bitmap;
  TCanvas& canvas = bitmap.Canvas();
  EXPECT_EQ(canvas.CopyMode, SRCCOPY);
  canvas.Brush.Color = clOlive;
  EXPECT_EQ(&bitmap.Canvas(), &canvas);
  EXPECT_EQ(bitmap.Canvas().Brush.Color, clOlive);
  // The canvas stays bound to the bitmap across resizes.
  bitmap.SetSize(2, 2);
  canvas.SetPixels(1, 1, clLime);
  EXPECT_EQ(bitmap.Surface().At(1, 1), clLime);
}

TEST(Bitmap, AssignCopiesSizeAndPixelsNotCanvasState) {
  TBitmap source;
  source.SetSize(2, 1);
  source.Canvas().SetPixels(1, 0, clOlive);
  source.Canvas().CopyMode = SRCAND;
  TBitmap copy;
  copy.Canvas().Brush.Color = clGray;
  copy.Assign(source);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.Canvas().Pixels(1, 0), clOlive);
  EXPECT_EQ(copy.Canvas().CopyMode, SRCCOPY);
  EXPECT_EQ(copy.Canvas().Brush.Color, clGray);
  source.Canvas().SetPixels(1, 0, clBlack);
  EXPECT_EQ(copy.Canvas().Pixels(1, 0), clOlive);
}

}  // namespace
}  // namespace zb6
