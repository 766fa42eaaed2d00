#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "HemiTestLooks.h"
#include "hemisphere_button/BevelRing.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {
namespace {

using hemitest::DrawEllipseShape;
using hemitest::Images;
using hemitest::PadLook;
using hemitest::Render;

constexpr TColor Grey(int g) {
  return RGB(g, g, g);
}
constexpr TColor kRed = 0x0000FF;

enum class Img { Out, In, Mask, Both };

struct PixelCheck {
  Img image;
  int x, y;
  TColor colour;
};

struct LookCase {
  const char* name;
  void (*adjust)(THemisphereLook&);
  std::vector<PixelCheck> checks;
};

class LookPixelTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookPixelTest, Pixels) {
  const LookCase& c = GetParam();
  THemisphereLook look = PadLook();
  c.adjust(look);
  Images images;
  Render(look, images);
  for (const PixelCheck& check : c.checks) {
    SCOPED_TRACE(::testing::Message() << "(" << check.x << ", " << check.y << ")");
    const TColor out = images.Out.Canvas().Pixels(check.x, check.y);
    const TColor in = images.In.Canvas().Pixels(check.x, check.y);
    switch (check.image) {
      case Img::Out: EXPECT_EQ(out, check.colour) << std::hex << out; break;
      case Img::In: EXPECT_EQ(in, check.colour) << std::hex << in; break;
      case Img::Both:
        EXPECT_EQ(out, check.colour) << std::hex << out;
        EXPECT_EQ(in, check.colour) << std::hex << in;
        break;
      case Img::Mask: EXPECT_EQ(images.Mask.Canvas().Pixels(check.x, check.y), check.colour); break;
    }
  }
}

// The pad's pixels below, worked out by hand from its look (65 x 33, olive 128, 128, 0, shading
// 1.0, a lowered ring 2 wide). The face's centre is (32.5, 16.5), its radii 32.5 and 16.5: a
// pixel i columns right of column 33 (or left of 32) and j rows below row 17 (or above 16) has
// u = i / 32.5, v = j / 16.5 and the dome's normal (+-u, +-v, 1 - sqrt(u^2 + v^2)), signs
// pointing away from the centre. The light is 0.5773502692 * (-1, -1, 1); each channel c becomes
// c + round(c * light.normal) in the raised image (Out), c - round(...) in the pressed one (In):
//   (32, 16), (33, 16)  the centre, normal (0, 0, 1): 128 * 0.57735 = 73.9, so 202 and 54
//   (40, 16)            i = 7, normal (0.21538, 0, 0.78462): 128 * 0.32865 = 42.1, so 170 and 86
//   (45, 24)            i = 12, j = 7, normal (0.36923, 0.42424, 0.43758):
//                       128 * -0.20547 = -26.3, so 102
//   (64, 16)            without a ring, i = 31, normal (0.95385, 0, 0.04615):
//                       128 * -0.52406 = -67.1, so 61
// A flat face (no shading, or shading 0) keeps 128, 128, 0. A ring pixel is grey
// 128 + round(128 * light.normal), its normal (0, +-1, 1) / sqrt 2 at the top and bottom and
// (+-1, 0, 1) / sqrt 2 at the sides: 128 + round(104.5) = 233 where it faces the light (a lowered
// ring's bottom and right, a raised ring's top and left), 128 where it faces away.
const std::vector<PixelCheck> kPadFace = {
    {Img::Out, 32, 16, RGB(202, 202, 0)}, {Img::Out, 33, 16, RGB(202, 202, 0)},
    {Img::In, 32, 16, RGB(54, 54, 0)},    {Img::In, 33, 16, RGB(54, 54, 0)},
    {Img::Out, 40, 16, RGB(170, 170, 0)}, {Img::In, 40, 16, RGB(86, 86, 0)},
    {Img::Out, 45, 24, RGB(102, 102, 0)},
};

std::vector<PixelCheck> Join(std::vector<PixelCheck> a, const std::vector<PixelCheck>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<PixelCheck> kFlatFace = {
    {Img::Both, 32, 16, RGB(128, 128, 0)}, {Img::Both, 40, 16, RGB(128, 128, 0)},
    {Img::Both, 45, 24, RGB(128, 128, 0)}, {Img::Both, 32, 31, Grey(233)},
    {Img::Both, 32, 1, Grey(128)},
};

INSTANTIATE_TEST_SUITE_P(
    Figures, LookPixelTest,
    ::testing::Values(
        LookCase{"PadLowered", [](THemisphereLook&) {},
                 Join(kPadFace, {{Img::Both, 32, 1, Grey(128)},
                                 {Img::Both, 1, 16, Grey(128)},
                                 {Img::Both, 32, 31, Grey(233)},
                                 {Img::Both, 63, 16, Grey(233)},
                                 {Img::Mask, 32, 16, clBlack},
                                 {Img::Mask, 0, 0, clWhite}})},
        LookCase{"PadRaised", [](THemisphereLook& l) { l.BevelOuter = hbRaised; },
                 Join(kPadFace, {{Img::Both, 32, 1, Grey(233)},
                                 {Img::Both, 1, 16, Grey(233)},
                                 {Img::Both, 32, 31, Grey(128)},
                                 {Img::Both, 63, 16, Grey(128)}})},
        // Without a ring the face is not clipped: its walk reaches the control's right edge.
        LookCase{"NoBevelUnclippedFace", [](THemisphereLook& l) { l.BevelOuter = hbNone; },
                 Join(kPadFace, {{Img::Out, 64, 16, RGB(61, 61, 0)}})},
        LookCase{"AttenuationZero", [](THemisphereLook& l) { l.AttenControl = 0.0; }, kFlatFace},
        LookCase{"FaceUnshaded", [](THemisphereLook& l) { l.FaceShaded = false; }, kFlatFace},
        LookCase{"BorderWithoutRing",
                 [](THemisphereLook& l) {
                   l.BevelOuter = hbNone;
                   l.BorderStyle = bsSingle;
                   l.BorderColor = kRed;
                 },
                 {{Img::Both, 0, 16, kRed},
                  {Img::Both, 64, 16, kRed},
                  {Img::Both, 32, 0, kRed},
                  {Img::Both, 32, 32, kRed}}},
        LookCase{"BorderOnOneRing",
                 [](THemisphereLook& l) {
                   l.BorderStyle = bsSingle;
                   l.BorderColor = kRed;
                 },
                 {{Img::Both, 2, 16, kRed},
                  {Img::Both, 62, 16, kRed},
                  {Img::Both, 32, 2, kRed},
                  {Img::Both, 32, 30, kRed},
                  {Img::Both, 1, 16, Grey(128)}}},
        LookCase{"BorderOnTwoRings",
                 [](THemisphereLook& l) {
                   l.BevelInner = hbRaised;
                   l.BorderStyle = bsSingle;
                   l.BorderColor = kRed;
                 },
                 {{Img::Both, 4, 16, kRed},
                  {Img::Both, 60, 16, kRed},
                  {Img::Both, 32, 4, kRed},
                  {Img::Both, 32, 28, kRed},
                  {Img::Out, 32, 16, RGB(202, 202, 0)}}}),
    hemitest::CaseName());

struct BevelSetup {
  const char* name;
  THemisphereBevel outer;
  THemisphereBevel inner;
  int b;
};

// The face ellipse a look clips to, built without the renderer.
void ReferenceFaceShape(const BevelSetup& s, TBitmap& shape, int w, int h) {
  const int rings = (s.outer != hbNone) + (s.inner != hbNone);
  DrawEllipseShape(shape, w, h, rings * s.b);
}

const BevelSetup kBevelSetups[] = {
    {"OuterLowered", hbLowered, hbNone, 2}, {"OuterRaised", hbRaised, hbNone, 2},
    {"InnerOnly", hbNone, hbRaised, 2},     {"Both", hbLowered, hbRaised, 2},
    {"OuterWidth3", hbLowered, hbNone, 3},  {"InnerWidth3", hbNone, hbLowered, 3},
    {"BothWidth3", hbRaised, hbLowered, 3}, {"NoneWidth3", hbNone, hbNone, 3},
};

class BevelSetupTest : public ::testing::TestWithParam<BevelSetup> {
 protected:
  THemisphereLook Look() const {
    THemisphereLook look = PadLook();
    look.BevelOuter = GetParam().outer;
    look.BevelInner = GetParam().inner;
    look.BevelWidth = GetParam().b;
    return look;
  }
};

// The mask is the ellipse inscribed in the whole control, whatever the bevels.
TEST_P(BevelSetupTest, MaskIsControlEllipse) {
  Images images;
  Render(Look(), images);
  TBitmap expected;
  DrawEllipseShape(expected, 65, 33, 0);
  ASSERT_EQ(images.Mask.Width(), 65);
  ASSERT_EQ(images.Mask.Height(), 33);
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      ASSERT_EQ(images.Mask.Surface().At(x, y), expected.Surface().At(x, y)) << x << "," << y;
    }
  }
}

// Visible pixels off the face (the rings) are the same in the raised and the pressed image.
// Without a ring the shading runs past the control's ellipse, where the mask hides it.
TEST_P(BevelSetupTest, ImagesDifferOnlyOnFace) {
  Images images;
  Render(Look(), images);
  TBitmap face;
  ReferenceFaceShape(GetParam(), face, 65, 33);
  int faceDiffers = 0;
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      const bool onFace = face.Surface().At(x, y) == clBlack;
      const bool visible = images.Mask.Surface().At(x, y) == clBlack;
      const bool same = images.Out.Surface().At(x, y) == images.In.Surface().At(x, y);
      if (visible && !onFace) {
        EXPECT_TRUE(same) << x << "," << y;
      }
      if (onFace && !same) ++faceDiffers;
    }
  }
  EXPECT_GT(faceDiffers, 0);
}

// A negative strength swaps the lit sides: the raised image of -a is the pressed image of +a.
TEST_P(BevelSetupTest, NegativeAttenuationSwapsImages) {
  THemisphereLook look = Look();
  look.AttenControl = 0.75;
  Images positive;
  Render(look, positive);
  look.AttenControl = -0.75;
  Images negative;
  Render(look, negative);
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      ASSERT_EQ(negative.Out.Surface().At(x, y), positive.In.Surface().At(x, y)) << x << "," << y;
      ASSERT_EQ(negative.In.Surface().At(x, y), positive.Out.Surface().At(x, y)) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, BevelSetupTest, ::testing::ValuesIn(kBevelSetups),
                         hemitest::CaseName());

struct RingInsetCase {
  const char* name;
  THemisphereBevel outer;
  THemisphereBevel inner;
  int b;
  int firstInset;   // box of the ring outside the outer shape
  int secondInset;  // box of the ring between outer and face shape; 0 when there is none
};

class RingInsetTest : public ::testing::TestWithParam<RingInsetCase> {};

// Outside the outer shape the images show the first ring drawn on its box, and between the outer
// and the face shape the second ring: checked against rings drawn directly on the expected boxes.
TEST_P(RingInsetTest, RingsSitOnTheirBoxes) {
  const RingInsetCase& c = GetParam();
  constexpr int w = 65;
  constexpr int h = 33;
  THemisphereLook look = PadLook();
  look.BevelOuter = c.outer;
  look.BevelInner = c.inner;
  look.BevelWidth = c.b;
  Images images;
  Render(look, images);

  const THemisphereBevel firstBevel = c.outer != hbNone ? c.outer : c.inner;
  TBitmap first;
  first.SetSize(w, h);
  DrawBevelRing(first.Canvas(), c.firstInset, c.firstInset, w - c.firstInset, h - c.firstInset, c.b,
                firstBevel == hbRaised);
  TBitmap second;
  second.SetSize(w, h);
  if (c.secondInset > 0) {
    DrawBevelRing(second.Canvas(), c.secondInset, c.secondInset, w - c.secondInset,
                  h - c.secondInset, c.b, c.inner == hbRaised);
  }
  TBitmap outer;
  DrawEllipseShape(outer, w, h, c.b);
  TBitmap face;
  DrawEllipseShape(face, w, h, c.secondInset > 0 ? 2 * c.b : c.b);

  int firstPixels = 0;
  int secondPixels = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TColor got = images.Out.Surface().At(x, y);
      if (outer.Surface().At(x, y) == clWhite) {
        EXPECT_EQ(got, first.Surface().At(x, y)) << "first ring at " << x << "," << y;
        firstPixels += got != clWhite;
      } else if (c.secondInset > 0 && face.Surface().At(x, y) == clWhite) {
        EXPECT_EQ(got, second.Surface().At(x, y)) << "second ring at " << x << "," << y;
        ++secondPixels;
      }
    }
  }
  EXPECT_GT(firstPixels, 0);
  if (c.secondInset > 0) {
    EXPECT_GT(secondPixels, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Insets, RingInsetTest,
    ::testing::Values(RingInsetCase{"OuterWidth2", hbLowered, hbNone, 2, 1, 0},
                      RingInsetCase{"InnerWidth2", hbNone, hbRaised, 2, 1, 0},
                      RingInsetCase{"BothWidth2", hbLowered, hbRaised, 2, 1, 3},
                      RingInsetCase{"OuterWidth3", hbRaised, hbNone, 3, 1, 0},
                      RingInsetCase{"InnerWidth3", hbNone, hbLowered, 3, 2, 0},
                      RingInsetCase{"BothWidth3", hbLowered, hbLowered, 3, 1, 5}),
    hemitest::CaseName());

// On a see-through face only the ring band stays opaque; a caption's pixels are opaque too.
TEST(FaceTransparentTest, MaskOpaqueOnRingBandAndCaption) {
  for (const std::string caption : {"", "snare1"}) {
    SCOPED_TRACE(caption);
    THemisphereLook look = PadLook(caption);
    look.FaceTransparent = true;
    Images images;
    Render(look, images);

    TBitmap expected;
    DrawEllipseShape(expected, 65, 33, 0);
    TBitmap face;
    DrawEllipseShape(face, 65, 33, 2);
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 65; ++x) {
        if (face.Surface().At(x, y) == clBlack) expected.Surface().Set(x, y, clWhite);
      }
    }
    if (!caption.empty()) {
      TCanvas& canvas = expected.Canvas();
      canvas.Font = look.Font;
      canvas.Font.Color = clBlack;
      canvas.Brush.Style = bsClear;
      const int x = RoundHalfEven((65 - 2 - canvas.TextWidth(caption)) / 2.0);
      const int y = RoundHalfEven((33 - 2 - canvas.TextHeight(caption)) / 2.0);
      canvas.TextOut(x, y, caption);
    }
    int opaqueOnFace = 0;
    for (int y = 0; y < 33; ++y) {
      for (int x = 0; x < 65; ++x) {
        ASSERT_EQ(images.Mask.Surface().At(x, y), expected.Surface().At(x, y)) << x << "," << y;
        opaqueOnFace +=
            face.Surface().At(x, y) == clBlack && expected.Surface().At(x, y) == clBlack;
      }
    }
    EXPECT_EQ(opaqueOnFace > 0, !caption.empty());
  }
}

// The images keep their canvases between runs, with whatever brush, pen and copy mode they were
// left with; the next run must still rewrite every pixel.
TEST(RerunTest, SecondRunIgnoresEarlierContent) {
  THemisphereLook first = PadLook("kick1");
  first.FaceTransparent = true;
  first.BevelOuter = hbNone;
  first.BorderStyle = bsSingle;
  first.BorderColor = kRed;
  Images reused;
  Render(first, reused);

  // Canvas state the button or an earlier run may have left behind.
  reused.Mask.Canvas().Brush.Style = bsClear;
  reused.Mask.Canvas().Pen.Color = kRed;
  reused.Out.Canvas().CopyMode = SRCAND;
  reused.In.Canvas().CopyMode = NOTSRCCOPY;
  const THemisphereLook second = PadLook();
  Render(second, reused);
  Images fresh;
  Render(second, fresh);
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      ASSERT_EQ(reused.Out.Surface().At(x, y), fresh.Out.Surface().At(x, y)) << x << "," << y;
      ASSERT_EQ(reused.In.Surface().At(x, y), fresh.In.Surface().At(x, y)) << x << "," << y;
      ASSERT_EQ(reused.Mask.Surface().At(x, y), fresh.Mask.Surface().At(x, y)) << x << "," << y;
    }
  }
}

struct UntouchedCase {
  const char* name;
  int width, height;
  bool loading;
};

class UntouchedTest : public ::testing::TestWithParam<UntouchedCase> {};

TEST_P(UntouchedTest, ImagesStayAsTheyWere) {
  const UntouchedCase& c = GetParam();
  Images images;
  TBitmap* all[] = {&images.Out, &images.In, &images.Mask};
  for (int k = 0; k < 3; ++k) {
    all[k]->SetSize(3, 2);
    all[k]->Canvas().SetPixels(1, 1, RGB(k, 7, 9));
  }
  THemisphereLook look = PadLook("kick1");
  look.Width = c.width;
  look.Height = c.height;
  look.Loading = c.loading;
  Render(look, images);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(all[k]->Width(), 3);
    EXPECT_EQ(all[k]->Height(), 2);
    EXPECT_EQ(all[k]->Canvas().Pixels(1, 1), RGB(k, 7, 9));
    EXPECT_EQ(all[k]->Canvas().Pixels(0, 0), clWhite);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UntouchedTest,
                         ::testing::Values(UntouchedCase{"Narrow", 1, 33, false},
                                           UntouchedCase{"Low", 65, 1, false},
                                           UntouchedCase{"Empty", 0, 0, false},
                                           UntouchedCase{"Negative", -4, 33, false},
                                           UntouchedCase{"Loading", 65, 33, true}),
                         hemitest::CaseName());

// The smallest sizes that render, with a ring wider than the control: nothing breaks and the
// images get the control's size.
TEST(TinyTest, SmallestSizesRender) {
  for (const int b : {1, 2, 9}) {
    for (const TPoint size : {TPoint{2, 2}, TPoint{2, 9}, TPoint{5, 3}}) {
      THemisphereLook look = PadLook("kick1");
      look.Width = size.X;
      look.Height = size.Y;
      look.BevelWidth = b;
      look.BevelInner = hbRaised;
      look.BorderStyle = bsSingle;
      Images images;
      Render(look, images);
      for (const TBitmap* image : {&images.Out, &images.In, &images.Mask}) {
        EXPECT_EQ(image->Width(), size.X);
        EXPECT_EQ(image->Height(), size.Y);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Device pixel ratios: the pad button rendered for a screen of 2 and of 1.5 device pixels per
// logical pixel. Where the 1x pad is exact (the face centre, the ring's top and bottom, the
// mask's symmetry) the larger one must agree with it.

struct RatioCase {
  const char* name;
  double ratio;
  int width, height;  // 65 x 33 in device pixels
  int ring;           // the bevel width 2 in device pixels
};

class DeviceRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(DeviceRatioTest, PadAtTheDeviceSize) {
  const RatioCase& c = GetParam();
  THemisphereLook look = PadLook();
  look.DevicePixelRatio = c.ratio;
  Images images;
  Render(look, images);
  for (const TBitmap* image : {&images.Out, &images.In, &images.Mask}) {
    ASSERT_EQ(image->Width(), c.width);
    ASSERT_EQ(image->Height(), c.height);
    EXPECT_EQ(image->DevicePixelRatio(), c.ratio);
  }

  // The face centre is lit as on the 1x pad (202 raised, 54 pressed).
  const int cx = c.width / 2;
  const int cy = c.height / 2;
  EXPECT_EQ(images.Out.Surface().At(cx, cy), RGB(202, 202, 0));
  EXPECT_EQ(images.In.Surface().At(cx, cy), RGB(54, 54, 0));

  // The lowered ring is `ring` pixels wide, grey 128 at the top and 233 at the bottom, the same
  // in both images; the face begins right inside it.
  for (int k = 0; k < c.ring; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(images.Out.Surface().At(cx, k), Grey(128));
    EXPECT_EQ(images.In.Surface().At(cx, k), Grey(128));
    EXPECT_EQ(images.Out.Surface().At(cx, c.height - 1 - k), Grey(233));
    EXPECT_EQ(images.In.Surface().At(cx, c.height - 1 - k), Grey(233));
  }
  EXPECT_EQ(images.Out.Surface().At(cx, c.ring), RGB(202, 202, 0));

  // The mask is the ellipse inscribed in the device rectangle: symmetric both ways, touching
  // the four sides, open at the corners.
  const TPixelSurface& mask = images.Mask.Surface();
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      ASSERT_EQ(mask.At(x, y), mask.At(c.width - 1 - x, y)) << x << "," << y;
      ASSERT_EQ(mask.At(x, y), mask.At(x, c.height - 1 - y)) << x << "," << y;
    }
  }
  EXPECT_EQ(mask.At(cx, 0), clBlack);
  EXPECT_EQ(mask.At(0, cy), clBlack);
  EXPECT_EQ(mask.At(0, 0), clWhite);
}

// The box of the pixels a caption changes on the raised image.
TRect CaptionBox(const THemisphereLook& look) {
  THemisphereLook bare = look;
  bare.Caption.clear();
  Images with;
  Images without;
  Render(look, with);
  Render(bare, without);
  TRect box{with.Out.Width(), with.Out.Height(), -1, -1};
  for (int y = 0; y < with.Out.Height(); ++y) {
    for (int x = 0; x < with.Out.Width(); ++x) {
      if (with.Out.Surface().At(x, y) == without.Out.Surface().At(x, y)) continue;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
             std::max(box.Bottom, y + 1)};
    }
  }
  return box;
}

// The caption's font and margin scale with the ratio: it covers about the ratio times the 1x
// caption's box. The font engine draws each size on its own, so a few pixels either way.
TEST_P(DeviceRatioTest, CaptionScalesWithTheRatio) {
  const RatioCase& c = GetParam();
  THemisphereLook look = PadLook("snare1");
  const TRect logical = CaptionBox(look);
  ASSERT_GT(logical.Width(), 20);
  look.DevicePixelRatio = c.ratio;
  const TRect device = CaptionBox(look);
  const auto near = [&c](int deviceEdge, int logicalEdge) {
    return std::abs(deviceEdge - logicalEdge * c.ratio) <= 4;
  };
  EXPECT_TRUE(near(device.Left, logical.Left)) << device.Left << " vs " << logical.Left;
  EXPECT_TRUE(near(device.Right, logical.Right)) << device.Right << " vs " << logical.Right;
  EXPECT_TRUE(near(device.Top, logical.Top)) << device.Top << " vs " << logical.Top;
  EXPECT_TRUE(near(device.Bottom, logical.Bottom)) << device.Bottom << " vs " << logical.Bottom;
}

// A border is one logical pixel wide: two device pixels at ratio 2, touching the ring.
TEST(DeviceRatioBorderTest, TwoPixelsWideAtRatioTwo) {
  THemisphereLook look = hemitest::CommandLook(121, 25, "save kit");
  look.BorderColor = kRed;
  look.DevicePixelRatio = 2.0;
  Images images;
  Render(look, images);
  // Across the left side at the middle row: the 4-pixel ring, 2 border pixels, the face.
  const TPixelSurface& out = images.Out.Surface();
  EXPECT_NE(out.At(3, 25), kRed);
  EXPECT_EQ(out.At(4, 25), kRed);
  EXPECT_EQ(out.At(5, 25), kRed);
  EXPECT_NE(out.At(6, 25), kRed);
  EXPECT_EQ(images.In.Surface().At(5, 25), kRed);
  // The band has no holes: every row of the face has border pixels at both ends.
  for (int y = 5; y < 45; ++y) {
    int left = 0;
    while (left < 121 && out.At(left, y) != kRed) ++left;
    ASSERT_LT(left, 121) << y;
    EXPECT_EQ(out.At(241 - left, y), kRed) << y;
  }
}

// A glyph keeps its size on the face: each glyph pixel covers 2 x 2 device pixels at ratio 2,
// and the cell stays centred on the control.
TEST(DeviceRatioGlyphTest, GlyphEnlargedPixelByPixel) {
  TBitmap glyph;
  glyph.SetSize(32, 16);  // two cells of 16 x 16; the second is shown
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) glyph.Surface().Set(x, y, RGB(x * 7, y * 15, 40));
  }
  THemisphereLook look = PadLook();
  look.Glyph = &glyph;
  look.FGlyphValid = true;
  look.NumGlyphs = 2;
  look.GlyphIndex = 2;
  look.GlyphShaded = false;
  look.GlyphTransparent = false;
  look.DevicePixelRatio = 2.0;
  Images device;
  Render(look, device);
  // The 32 x 32 enlarged cell centred on 130 x 66 covers columns 49 to 80 and rows 17 to 48
  // (at 1x the half-pixel centre puts the cell at columns 25 to 40, rows 9 to 24).
  for (int gy = 0; gy < 16; ++gy) {
    for (int gx = 0; gx < 16; ++gx) {
      const TColor expected = glyph.Surface().At(16 + gx, gy);
      for (int k = 0; k < 4; ++k) {
        const int x = 49 + 2 * gx + k % 2;
        const int y = 17 + 2 * gy + k / 2;
        ASSERT_EQ(device.Out.Surface().At(x, y), expected) << x << "," << y;
      }
    }
  }
  EXPECT_NE(device.Out.Surface().At(48, 30), glyph.Surface().At(16, 6)) << "left of the cell";
  EXPECT_NE(device.Out.Surface().At(81, 30), glyph.Surface().At(31, 6)) << "right of the cell";
}

INSTANTIATE_TEST_SUITE_P(Ratios, DeviceRatioTest,
                         ::testing::Values(RatioCase{"Two", 2.0, 130, 66, 4},
                                           RatioCase{"OneAndAHalf", 1.5, 98, 50, 3}),
                         hemitest::CaseName());

}  // namespace
}  // namespace zb6
