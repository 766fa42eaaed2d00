/*
 * Checks how pixels are copied between canvases: how CopyMode combines source and target bits, and
 * which pixels a copy may touch. The parameterised tests run CopyRect and Draw for each row of
 * kModes on plainly filled bitmaps. The clipping tests copy from a source in which Numbered gives
 * every pixel its own value, so a wrong offset shows as a wrong number, and they expect clWhite
 * wherever nothing was copied. Colour conversion is checked last.
 */
#include <gtest/gtest.h>

#include "TestCanvas.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

// The channel pairs are FF with F0, 00 with F0 and F0 with F0; only together do they hold all four
// bit pairs. SRCERASE, source AND NOT target, gives FF & 0F = 0F in the top channel and 00 in the
// others; with the operands swapped it would give 0x0000F000.
constexpr TColor kSource = 0x00FF00F0;
constexpr TColor kTarget = 0x00F0F0F0;

struct ModeCase {
  const char* name;
  TCopyMode mode;
  TColor expected;
};

// The bit patterns cover all four source/target combinations in every channel.
const ModeCase kModes[] = {
    {"SRCCOPY", SRCCOPY, 0x00FF00F0},       {"SRCAND", SRCAND, 0x00F000F0},
    {"SRCPAINT", SRCPAINT, 0x00FFF0F0},     {"SRCERASE", SRCERASE, 0x000F0000},
    {"NOTSRCCOPY", NOTSRCCOPY, 0x0000FF0F},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ModeCase; without it a failure prints the raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class CopyModeTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  static void Fill(TBitmap& bitmap, int w, int h, TColor color) {
    test::Paper(bitmap, w, h, color);
  }
};

TEST_P(CopyModeTest, CopyRectCombinesEveryPixel) {
  TBitmap source, target;
  Fill(source, 3, 2, kSource);
  Fill(target, 3, 2, kTarget);
  target.Canvas().CopyMode = GetParam().mode;
  target.Canvas().CopyRect(Rect(0, 0, 3, 2), source.Canvas(), Rect(0, 0, 3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(target.Canvas().Pixels(x, y), GetParam().expected) << x << "," << y;
}

TEST_P(CopyModeTest, DrawCombinesAtItsPlaceOnly) {
  TBitmap source, target;
  Fill(source, 2, 2, kSource);
  Fill(target, 4, 3, kTarget);
  target.Canvas().CopyMode = GetParam().mode;
  target.Canvas().Draw(1, 1, source);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // A 2 x 2 source laid at (1, 1) covers columns 1 to 2 and rows 1 to 2; row 2 is the target's
      // last, so y needs no upper limit.
      const bool covered = x >= 1 && x <= 2 && y >= 1;
      EXPECT_EQ(target.Canvas().Pixels(x, y), covered ? GetParam().expected : kTarget)
          << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, CopyModeTest, ::testing::ValuesIn(kModes),
                         [](const auto& test) { return std::string(test.param.name); });

// A 4 x 3 source whose pixels are all different, for checking which ones land where.
TColor Numbered(int x, int y) {
  // The row goes in the second byte and the column plus one in the lowest: (3, 2) gives 0x204. No
  // value equals clWhite.
  return static_cast<TColor>(0x100 * y + x + 1);
}

class CopyClipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    source_.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) source_.Canvas().SetPixels(x, y, Numbered(x, y));
    target_.SetSize(4, 3);
  }
  TBitmap source_;
  TBitmap target_;
};

TEST_F(CopyClipTest, ClipsAtTheTargetAndSourceEdges) {
  struct Case {
    TRect dest;
    TRect from;
  };
  const Case cases[] = {
      {Rect(-2, -1, 2, 2), Rect(0, 0, 4, 3)},  // target's top left
      {Rect(2, 1, 6, 4), Rect(0, 0, 4, 3)},    // target's bottom right
      {Rect(0, 0, 4, 3), Rect(-1, -2, 3, 1)},  // source's top left
      {Rect(0, 0, 4, 3), Rect(3, 2, 7, 5)},    // source's bottom right
      {Rect(5, 0, 9, 3), Rect(0, 0, 4, 3)},    // wholly outside
      {Rect(1, 1, 3, 2), Rect(2, 1, 4, 2)},    // inside both
  };
  for (const Case& c : cases) {
    // Shrinking to nothing first drops the pixels of the previous case, as the check below counts
    // on white outside the copy.
    target_.SetSize(0, 0);
    target_.SetSize(4, 3);
    target_.Canvas().CopyRect(c.dest, source_.Canvas(), c.from);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) {
        // Traces a target pixel back to its source. In the first case (0, 0) comes from (0 + 0 +
        // 2, 0 + 0 + 1) = (2, 1), value 0x103. Both boxes of a case have the same size, so the
        // target box and the source surface are the only limits to test.
        const int sx = c.from.Left + x - c.dest.Left;
        const int sy = c.from.Top + y - c.dest.Top;
        const bool copied = x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top &&
                            y < c.dest.Bottom && source_.Surface().Contains(sx, sy);
        EXPECT_EQ(target_.Canvas().Pixels(x, y), copied ? Numbered(sx, sy) : clWhite)
            << "dest " << c.dest.Left << "," << c.dest.Top << " at " << x << "," << y;
      }
    }
  }
}

TEST_F(CopyClipTest, OverlappingCopyWithinOneSurfaceReadsTheOriginal) {
  TCanvas& canvas = source_.Canvas();
  // Shifts three columns right by one. Copying in place from left to right would read column 1
  // after it was overwritten and smear column 0 over the whole row.
  canvas.CopyRect(Rect(1, 0, 4, 3), canvas, Rect(0, 0, 3, 3));
  for (int y = 0; y < 3; ++y) {
    EXPECT_EQ(canvas.Pixels(0, y), Numbered(0, y));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(canvas.Pixels(x, y), Numbered(x - 1, y)) << x << "," << y;
  }
}

TEST_F(CopyClipTest, UnequalBoxesCopyTheirOverlapUnscaled) {
  // The boxes are 2 x 3 and 3 x 1, so only 2 x 1 pixels are copied. (0, 1) lies in the target box
  // but has no source row, and stays white.
  target_.Canvas().CopyRect(Rect(0, 0, 2, 3), source_.Canvas(), Rect(1, 0, 4, 1));
  EXPECT_EQ(target_.Canvas().Pixels(0, 0), Numbered(1, 0));
  EXPECT_EQ(target_.Canvas().Pixels(1, 0), Numbered(2, 0));
  EXPECT_EQ(target_.Canvas().Pixels(2, 0), clWhite);
  EXPECT_EQ(target_.Canvas().Pixels(0, 1), clWhite);
}

// System colours are looked up, whereas 0x7F123456 merely loses its top byte. RGB puts red in the
// lowest byte.
TEST(ColorToRGB, SystemColoursAndPlainValues) {
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456u);
  EXPECT_EQ(ColorToRGB(0x7F123456), 0x00123456u);
  EXPECT_EQ(RGB(1, 2, 3), 0x00030201u);
}

}  // namespace
}  // namespace zb6
