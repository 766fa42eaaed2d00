// The usual face (no glyph, not see-through, shaded) is written several columns at a time. Here
// it is checked against the face rule worked through pixel by pixel, on faces without rings so
// that nothing clips it: every pixel of both images must agree, edges and clamped channels
// included.

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "HemiTestLooks.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {
namespace {

using hemitest::Images;
using hemitest::PadLook;
using hemitest::Render;

// The face loop as the rule states it, one pixel at a time, onto white images. Kept out of line
// so that its arithmetic stays between the rounding mode changes of the test.
[[gnu::noinline]] void ReferenceFace(const THemisphereLook& look, TBitmap& out, TBitmap& in) {
  const int W = look.Width;
  const int H = look.Height;
  out.SetSize(W, H);
  in.SetSize(W, H);
  const double cx = W / 2.0;
  const double cy = H / 2.0;
  const auto pixel = [&](int x, int y, double nx, double ny, double nz) {
    if (x < 0 || y < 0 || x >= W || y >= H) return;
    const TAttenuatedPair c = AttenuatedColors(look.FFaceRed, look.FFaceGreen, look.FFaceBlue,
                                               LightingTerm(nx, ny, nz) * look.AttenControl);
    out.Surface().Set(x, y, c.Lit);
    in.Surface().Set(x, y, c.Unlit);
  };
  for (int j = 0; j <= FloorToInt(H / 2.0); ++j) {
    const double v = j / cy;
    const int half = CeilToInt(std::sqrt(1.0 - v * v) * W / 2.0);
    if (half <= 1) continue;
    for (int i = 0; i <= half; ++i) {
      const double u = i / cx;
      const double w = 1.0 - std::sqrt(u * u + v * v);
      pixel(CeilToInt(cx + i), FloorToInt(cy - j), u, -v, w);
      pixel(CeilToInt(cx + i), CeilToInt(cy + j), u, v, w);
      pixel(FloorToInt(cx - i), CeilToInt(cy + j), -u, v, w);
      pixel(FloorToInt(cx - i), FloorToInt(cy - j), -u, -v, w);
    }
  }
}

struct FaceCase {
  const char* name;
  int width, height;
  int red, green, blue;
  double atten;
};

class FaceRowTest : public ::testing::TestWithParam<FaceCase> {
 protected:
  THemisphereLook Look() const {
    const FaceCase& c = GetParam();
    THemisphereLook look = PadLook();
    look.BevelOuter = hbNone;
    look.BevelInner = hbNone;
    look.Width = c.width;
    look.Height = c.height;
    look.FFaceRed = c.red;
    look.FFaceGreen = c.green;
    look.FFaceBlue = c.blue;
    look.AttenControl = c.atten;
    return look;
  }

  static void ExpectSame(const TBitmap& actual, const TBitmap& expected, const char* image) {
    ASSERT_EQ(actual.Width(), expected.Width());
    ASSERT_EQ(actual.Height(), expected.Height());
    int wrong = 0;
    for (int y = 0; y < expected.Height(); ++y) {
      for (int x = 0; x < expected.Width(); ++x) {
        const TColor a = actual.Surface().At(x, y);
        const TColor e = expected.Surface().At(x, y);
        if (a != e && ++wrong <= 3) {
          ADD_FAILURE() << image << " (" << x << ", " << y << "): " << std::hex << a
                        << ", expected " << e;
        }
      }
    }
    EXPECT_EQ(wrong, 0) << image;
  }
};

TEST_P(FaceRowTest, EqualsThePixelRule) {
  const THemisphereLook look = Look();
  Images images;
  Render(look, images);
  TBitmap out;
  TBitmap in;
  ReferenceFace(look, out, in);
  ExpectSame(images.Out, out, "raised");
  ExpectSame(images.In, in, "pressed");
}

// The processor's rounding follows the rounding mode, the rule's does not: in another mode the
// face must still be the rule's (worked out in that mode too).
TEST_P(FaceRowTest, EqualsThePixelRuleWhenRoundingUpward) {
  const THemisphereLook look = Look();
  const int saved = std::fegetround();
  ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
  Images images;
  Render(look, images);
  TBitmap out;
  TBitmap in;
  ReferenceFace(look, out, in);
  std::fesetround(saved);
  ExpectSame(images.Out, out, "raised");
  ExpectSame(images.In, in, "pressed");
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(Faces, FaceRowTest,
                         ::testing::Values(
                             // Odd and even sizes: the middle column and row are shared or doubled.
                             FaceCase{"PadOlive", 65, 33, 128, 128, 0, 1.0},
                             FaceCase{"EvenSize", 64, 32, 128, 128, 0, 1.0},
                             FaceCase{"OddWidthEvenHeight", 65, 32, 200, 17, 90, 1.0},
                             FaceCase{"Tall", 9, 40, 50, 60, 70, 1.0},
                             FaceCase{"Tiny", 3, 3, 128, 128, 128, 1.0},
                             FaceCase{"Smallest", 2, 2, 128, 128, 128, 1.0},
                             // Every channel different, and channels that clamp at 0 and 255.
                             FaceCase{"DistinctChannels", 121, 25, 18, 52, 86, 1.0},
                             FaceCase{"ClampsHigh", 65, 33, 255, 250, 1, 2.5},
                             FaceCase{"ClampsLow", 65, 33, 255, 0, 90, -7.0},
                             FaceCase{"Flat", 65, 33, 128, 128, 0, 0.0},
                             FaceCase{"NegativeZero", 65, 33, 128, 128, 0, -0.0},
                             FaceCase{"Negative", 65, 33, 128, 128, 0, -0.7},
                             // Factors the two-column code leaves to the rule.
                             FaceCase{"HugeFactor", 65, 33, 128, 1, 0, 1e301},
                             FaceCase{"InfiniteFactor", 65, 33, 0, 128, 7, kInf},
                             FaceCase{"NotANumber", 65, 33, 0, 128, 9, kNaN}),
                         hemitest::CaseName());

}  // namespace
}  // namespace zb6
