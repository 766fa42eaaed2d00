/*
 * Pins down the arithmetic behind the button's shading with worked values: rounding to int,
 * scaling a colour by a light factor, and the grey of a ring normal. Each table row holds an input
 * and its exact result, which a parameterised test compares with what the functions return. The
 * pair test needs no expected colours, because it compares the colour functions with each other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "HemiTestLooks.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {
namespace {

struct RoundingCase {
  double x;
  int round;
  int ceil;
  int floor;
};

class RoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(RoundingTest, RoundCeilAndFloor) {
  const RoundingCase& c = GetParam();
  EXPECT_EQ(RoundHalfEven(c.x), c.round);
  EXPECT_EQ(CeilToInt(c.x), c.ceil);
  EXPECT_EQ(FloorToInt(c.x), c.floor);
}

// Ties go to the even neighbour: 16.5 gives 16 but 17.5 gives 18. The negative rows tell floor
// from cutting off the fraction, as -0.25 must give -1.
INSTANTIATE_TEST_SUITE_P(
    Values, RoundingTest,
    ::testing::Values(RoundingCase{16.5, 16, 17, 16}, RoundingCase{17.5, 18, 18, 17},
                      RoundingCase{-0.5, 0, 0, -1}, RoundingCase{0.5, 0, 1, 0},
                      RoundingCase{-1.5, -2, -1, -2}, RoundingCase{-2.5, -2, -2, -3},
                      RoundingCase{2.4, 2, 3, 2}, RoundingCase{2.6, 3, 3, 2},
                      RoundingCase{-2.6, -3, -2, -3}, RoundingCase{-0.25, 0, 0, -1},
                      RoundingCase{3.0, 3, 3, 3}, RoundingCase{-3.0, -3, -3, -3},
                      RoundingCase{0.0, 0, 0, 0}, RoundingCase{31.5, 32, 32, 31}));

struct AttenuationCase {
  const char* name;
  int red, green, blue;
  double f;
  TColor expected;
};

class AttenuatedColorTest : public ::testing::TestWithParam<AttenuationCase> {};

TEST_P(AttenuatedColorTest, Channels) {
  const AttenuationCase& c = GetParam();
  EXPECT_EQ(AttenuatedColor(c.red, c.green, c.blue, c.f), c.expected) << std::hex << c.expected;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Each channel becomes itself plus its rounded product with f, clamped to 0 to 255: kLight adds 74
// to 128, and 200 + 200 * 1.5 = 500 is stored as 255. The clamp must also hold for products far
// beyond the range of int. Zero times infinity is not a number, and such a product leaves the
// channel as it was.
INSTANTIATE_TEST_SUITE_P(
    Values, AttenuatedColorTest,
    ::testing::Values(
        AttenuationCase{"FaceCentreLit", 128, 128, 0, kLight, RGB(202, 202, 0)},
        AttenuationCase{"FaceCentrePressed", 128, 128, 0, -kLight, RGB(54, 54, 0)},
        AttenuationCase{"NoShading", 10, 20, 30, 0.0, RGB(10, 20, 30)},
        AttenuationCase{"ChannelOrder", 1, 2, 3, 0.0, 0x030201},
        // 100 * 0.125 = 12.5 rounds to 12, 20 * 0.125 = 2.5 to 2, 60 * 0.125 = 7.5 to 8.
        AttenuationCase{"HalvesToEven", 100, 20, 60, 0.125, RGB(112, 22, 68)},
        AttenuationCase{"ClampHigh", 200, 100, 50, 1.5, RGB(255, 250, 125)},
        AttenuationCase{"ClampLow", 200, 100, 50, -1.5, RGB(0, 0, 0)},
        AttenuationCase{"HugeFactor", 128, 1, 0, 1e300, RGB(255, 255, 0)},
        AttenuationCase{"HugeNegativeFactor", 128, 1, 255, -1e300, RGB(0, 0, 0)},
        AttenuationCase{"InfiniteFactorKeepsZero", 0, 128, 0, kInf, RGB(0, 255, 0)},
        AttenuationCase{"NegativeInfinity", 0, 128, 7, -kInf, RGB(0, 0, 0)},
        AttenuationCase{"NotANumberLeavesColour", 0, 128, 9, std::nan(""), RGB(0, 128, 9)}),
    hemitest::CaseName());

// The pressed face takes -f: computing both at once must equal two separate calls, halves and
// clamps included.
TEST(AttenuatedColorsTest, PairEqualsBothSigns) {
  const double factors[] = {kLight, -kLight, 0.125, -0.125, 0.375, 1.5,
                            -1.5,   0.0,     1e300, kInf,   -kInf};
  // With 0.125 the second row gives the halves 12.5, 2.5 and 7.5. Rounding to even treats both
  // signs alike, so 100 becomes 112 or 88.
  const int channels[][3] = {{128, 128, 0}, {100, 20, 60}, {255, 1, 7}, {0, 0, 0}};
  for (const double f : factors) {
    for (const auto& c : channels) {
      const TAttenuatedPair pair = AttenuatedColors(c[0], c[1], c[2], f);
      EXPECT_EQ(pair.Lit, AttenuatedColor(c[0], c[1], c[2], f)) << f;
      // For factors listed with both signs, the check above ties this Lit to AttenuatedColor as
      // well, so Unlit is held to the single-colour function too.
      EXPECT_EQ(pair.Unlit, AttenuatedColors(c[0], c[1], c[2], -f).Lit) << f;
    }
  }
}

struct GreyCase {
  const char* name;
  double nx, ny, nz;
  int grey;
};

class RingGreyTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(RingGreyTest, Grey) {
  const GreyCase& c = GetParam();
  EXPECT_EQ(RingGrey(c.nx, c.ny, c.nz), c.grey);
}

// Two such parts make a unit vector, as 0.5 + 0.5 = 1; the diagonal normals get there with 0.25 +
// 0.25 + 0.5. The y axis points down, so the top has a negative ny.
const double kHalfRoot2 = std::sqrt(0.5);

// Normals of a raised ring: pointing away from the centre, tilted 45 degrees to the viewer.
INSTANTIATE_TEST_SUITE_P(Values, RingGreyTest,
                         ::testing::Values(GreyCase{"FacingViewer", 0, 0, 1, 202},
                                           GreyCase{"Top", 0, -kHalfRoot2, kHalfRoot2, 233},
                                           GreyCase{"Left", -kHalfRoot2, 0, kHalfRoot2, 233},
                                           GreyCase{"Bottom", 0, kHalfRoot2, kHalfRoot2, 128},
                                           GreyCase{"Right", kHalfRoot2, 0, kHalfRoot2, 128},
                                           GreyCase{"UpperLeft", -0.5, -0.5, kHalfRoot2, 254},
                                           GreyCase{"LowerRight", 0.5, 0.5, kHalfRoot2, 106}),
                         hemitest::CaseName());

}  // namespace
}  // namespace zb6
