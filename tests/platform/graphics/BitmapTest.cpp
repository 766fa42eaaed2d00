/*
 * Checks a bitmap's size, pixels and device pixel ratio through resizing, assigning, saving and
 * loading. Most tests draw through the bitmap's canvas and read back through the canvas or the
 * surface, so both must reach the same pixels. A table at the end checks how logical lengths
 * become device pixels.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

// Stops at the first pixel that differs. A bitmap without pixels gives true, since the loops never
// run.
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
  // Even 0,0 lies outside a bitmap without pixels, so reading gives the invalid colour.
  EXPECT_EQ(bitmap.Canvas().Pixels(0, 0), CLR_INVALID);
  bitmap.Canvas().SetPixels(0, 0, clBlack);  // ignored, not a crash
}

TEST(Bitmap, WhiteWhenFirstSizedOneSideAtATime) {
  TBitmap bitmap;
  bitmap.SetWidth(5);
  // At 5 x 0 there are no pixels yet, but the width must be remembered until the height arrives.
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
  // From 3 x 2 to 4 x 3 the old six pixels stay green, while column 3 and row 2 are new and white.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(bitmap.Canvas().Pixels(x, y), x < 3 && y < 2 ? clGreen : clWhite) << x << "," << y;
  // Shrinking to 2 x 1 cuts inside the green part, so no white may remain.
  bitmap.SetSize(2, 1);
  EXPECT_TRUE(AllPixels(bitmap, clGreen));
}

// One negative side is enough, even though the other is valid.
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
  // Drawn through the reference taken before the resize, which must neither dangle nor write to
  // old pixels.
  canvas.SetPixels(1, 1, clLime);
  EXPECT_EQ(bitmap.Surface().At(1, 1), clLime);
}

// The device pixel ratio goes along with the pixels, while brush and copy mode stay with each
// canvas: the copy keeps its grey brush and does not take over SRCAND.
TEST(Bitmap, AssignCopiesSizeAndPixelsNotCanvasState) {
  TBitmap source;
  source.SetSize(2, 1);
  source.SetDevicePixelRatio(2.0);
  source.Canvas().SetPixels(1, 0, clOlive);
  source.Canvas().CopyMode = SRCAND;
  TBitmap copy;
  copy.Canvas().Brush.Color = clGray;
  copy.Assign(source);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.DevicePixelRatio(), 2.0);
  EXPECT_EQ(copy.Canvas().Pixels(1, 0), clOlive);
  EXPECT_EQ(copy.Canvas().CopyMode, SRCCOPY);
  EXPECT_EQ(copy.Canvas().Brush.Color, clGray);
  // Drawing on the source afterwards must not show in the copy, so the two may not share pixels
  // that either can change.
  source.Canvas().SetPixels(1, 0, clBlack);
  EXPECT_EQ(copy.Canvas().Pixels(1, 0), clOlive);
}

// A file image has no ratio of its own: a loaded bitmap is a 1x image again. Resizing keeps it.
TEST(Bitmap, DevicePixelRatioKeptByResizingResetByLoading) {
  TBitmap bitmap;
  EXPECT_EQ(bitmap.DevicePixelRatio(), 1.0);
  bitmap.SetSize(4, 2);
  bitmap.SetDevicePixelRatio(1.5);
  bitmap.SetSize(6, 3);
  EXPECT_EQ(bitmap.DevicePixelRatio(), 1.5);
  std::stringstream file;
  bitmap.SaveToStream(file);
  // Loads into the same bitmap, whose ratio is still 1.5, so the load itself has to set it back to
  // 1.
  bitmap.LoadFromStream(file);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.DevicePixelRatio(), 1.0);
}

struct DevicePixelsCase {
  int logical;
  double ratio;
  int device;
};

class DevicePixelsTest : public ::testing::TestWithParam<DevicePixelsCase> {};

// Halves go away from zero on both sides: 33 x 1.5 = 49.5 gives 50, and -11 x 1.5 = -16.5 gives
// -17.
TEST_P(DevicePixelsTest, RoundsAsQtRoundsWidgetSizes) {
  const DevicePixelsCase& c = GetParam();
  EXPECT_EQ(DevicePixels(c.logical, c.ratio), c.device);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DevicePixelsTest,
                         ::testing::Values(DevicePixelsCase{65, 1.0, 65},
                                           DevicePixelsCase{65, 2.0, 130},
                                           DevicePixelsCase{65, 1.5, 98},  // 97.5: half up
                                           DevicePixelsCase{33, 1.5, 50},
                                           DevicePixelsCase{15, 1.25, 19},   // 18.75
                                           DevicePixelsCase{-11, 1.5, -17},  // font heights
                                           DevicePixelsCase{0, 2.0, 0}));

}  // namespace
}  // namespace zb6
