#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HemiTestLooks.h"
#include "hemisphere_button/HemiMath.h"

namespace zb6 {
namespace {

using hemitest::Images;
using hemitest::PadLook;
using hemitest::Render;

// Every pixel of the strip differs, so a rendered colour tells which glyph pixel it came from.
constexpr TColor GlyphColour(int gx, int gy) {
  return RGB(3 * gx + 10, 8 * gy + 5, 200);
}

void MakeGlyph(TBitmap& glyph, int w, int h) {
  glyph.SetSize(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) glyph.Surface().Set(x, y, GlyphColour(x, y));
  }
}

constexpr int kFace = -1;

struct GlyphCheck {
  int x, y;
  int gx, gy;  // glyph pixel shown, or kFace: the face as rendered without a glyph
};

struct GlyphCase {
  const char* name;
  int glyphWidth, glyphHeight;
  void (*adjust)(THemisphereLook&, TBitmap& glyph);
  std::vector<GlyphCheck> checks;
};

class GlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphTest, CellPixels) {
  const GlyphCase& c = GetParam();
  TBitmap glyph;
  MakeGlyph(glyph, c.glyphWidth, c.glyphHeight);
  THemisphereLook look = PadLook();
  look.GlyphShaded = false;
  look.GlyphTransparent = false;
  Images plain;
  Render(look, plain);

  look.Glyph = &glyph;
  look.FGlyphValid = true;
  c.adjust(look, glyph);
  Images images;
  Render(look, images);
  for (const GlyphCheck& check : c.checks) {
    SCOPED_TRACE(::testing::Message() << "(" << check.x << ", " << check.y << ")");
    const TColor out = images.Out.Surface().At(check.x, check.y);
    const TColor in = images.In.Surface().At(check.x, check.y);
    if (check.gx == kFace) {
      EXPECT_EQ(out, plain.Out.Surface().At(check.x, check.y)) << std::hex << out;
      EXPECT_EQ(in, plain.In.Surface().At(check.x, check.y)) << std::hex << in;
    } else {
      EXPECT_EQ(out, GlyphColour(check.gx, check.gy)) << std::hex << out;
      EXPECT_EQ(in, GlyphColour(check.gx, check.gy)) << std::hex << in;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, GlyphTest,
    ::testing::Values(
        // Centred, one image pixel per glyph pixel: columns 25 to 40, rows 9 to 24.
        GlyphCase{"Flat",
                  16,
                  16,
                  [](THemisphereLook&, TBitmap&) {},
                  {{25, 9, 0, 0},
                   {40, 24, 15, 15},
                   {25, 24, 0, 15},
                   {32, 16, 7, 7},
                   {33, 16, 8, 7},
                   {24, 16, kFace, 0},
                   {41, 16, kFace, 0},
                   {32, 8, kFace, 0},
                   {32, 25, kFace, 0}}},
        // The bottom left pixel, and every pixel of its colour, shows the face.
        GlyphCase{"FlatTransparent",
                  16,
                  16,
                  [](THemisphereLook& l, TBitmap& g) {
                    l.GlyphTransparent = true;
                    g.Surface().Set(5, 5, GlyphColour(0, 15));
                  },
                  {{25, 24, kFace, 0}, {30, 14, kFace, 0}, {25, 9, 0, 0}, {31, 14, 6, 5}}},
        // Cell 3 of 4 starts at glyph column 32; the transparent colour is still that of (0, 15).
        GlyphCase{"StripCell",
                  64,
                  16,
                  [](THemisphereLook& l, TBitmap& g) {
                    l.NumGlyphs = 4;
                    l.GlyphIndex = 3;
                    l.GlyphTransparent = true;
                    g.Surface().Set(35, 4, GlyphColour(0, 15));
                  },
                  {{25, 9, 32, 0},
                   {40, 24, 47, 15},
                   {25, 24, 32, 15},
                   {28, 13, kFace, 0},
                   {24, 16, kFace, 0}}},
        // No cell width can come from 0 cells: the whole bitmap is taken as the one cell.
        GlyphCase{"NoCellsMeansOne",
                  16,
                  16,
                  [](THemisphereLook& l, TBitmap&) {
                    l.NumGlyphs = 0;
                    l.GlyphIndex = 3;
                  },
                  {{25, 9, 0, 0}, {40, 24, 15, 15}}},
        // A cell index past the strip (accepted while loading) draws no glyph pixel.
        GlyphCase{"CellPastStrip",
                  64,
                  16,
                  [](THemisphereLook& l, TBitmap&) {
                    l.NumGlyphs = 4;
                    l.GlyphIndex = 5;
                  },
                  {{25, 9, kFace, 0}, {32, 16, kFace, 0}, {40, 24, kFace, 0}}},
        GlyphCase{"NotValid",
                  16,
                  16,
                  [](THemisphereLook& l, TBitmap&) { l.FGlyphValid = false; },
                  {{25, 9, kFace, 0}, {32, 16, kFace, 0}}},
        // Wrapped over the dome by angle: column 0 at the left rim, 14 at the right, rows 0 to 13
        // down column 32, and pixel (7, 7) at the centre.
        GlyphCase{"Mapped",
                  16,
                  16,
                  [](THemisphereLook& l, TBitmap&) { l.GlyphMapped = true; },
                  {{2, 16, 0, 7},
                   {62, 16, 14, 7},
                   {32, 2, 7, 0},
                   {32, 30, 7, 13},
                   {32, 16, 7, 7},
                   {33, 16, 7, 7}}}),
    hemitest::CaseName());

// Glyph pixels follow GlyphShaded, face pixels FaceShaded; a see-through face keeps the glyph
// opaque.
TEST(GlyphShadingTest, GlyphShadedOnFlatSeeThroughFace) {
  TBitmap glyph;
  MakeGlyph(glyph, 16, 16);
  THemisphereLook look = PadLook();
  look.Glyph = &glyph;
  look.FGlyphValid = true;
  look.GlyphTransparent = false;
  look.FaceShaded = false;
  look.GlyphShaded = true;
  Images images;
  Render(look, images);
  const TColor c = GlyphColour(7, 7);
  // The centre's normal is (0, 0, 1).
  EXPECT_EQ(images.Out.Surface().At(32, 16),
            AttenuatedColor(GetRValue(c), GetGValue(c), GetBValue(c), kLight));
  EXPECT_EQ(images.In.Surface().At(32, 16),
            AttenuatedColor(GetRValue(c), GetGValue(c), GetBValue(c), -kLight));
  EXPECT_NE(images.Out.Surface().At(32, 16), c);
  EXPECT_EQ(images.Out.Surface().At(20, 16), RGB(128, 128, 0));
  EXPECT_EQ(images.In.Surface().At(20, 16), RGB(128, 128, 0));

  look.FaceTransparent = true;
  Images seeThrough;
  Render(look, seeThrough);
  EXPECT_EQ(seeThrough.Mask.Surface().At(32, 16), clBlack);
  EXPECT_EQ(seeThrough.Mask.Surface().At(20, 16), clWhite);
  EXPECT_EQ(seeThrough.Mask.Surface().At(32, 1), clBlack);
}

struct CaptionCase {
  const char* caption;
  int half;  // the caption's left gap is half + 0.5 pixels: rounding sends it to the even side
  bool ring;
};

class CaptionPlacementTest : public ::testing::TestWithParam<CaptionCase> {};

// The caption is centred on W - 2 and H - 2, halves going to even, at the same place in both
// images: the rendering equals the caption-less one with the caption drawn where expected.
TEST_P(CaptionPlacementTest, CentredHalvesToEven) {
  const CaptionCase& c = GetParam();
  THemisphereLook look = PadLook(c.caption);
  look.BevelOuter = c.ring ? hbLowered : hbNone;
  TBitmap probe;
  probe.SetSize(1, 1);
  probe.Canvas().Font = look.Font;
  const int tw = probe.Canvas().TextWidth(c.caption);
  const int th = probe.Canvas().TextHeight(c.caption);
  ASSERT_GT(tw, 0);
  look.Width = tw + 2 + 2 * c.half + 1;
  look.Height = th + 2 + 2 * 6 + 1;
  const int x = c.half % 2 == 0 ? c.half : c.half + 1;
  const int y = 6;

  Images images;
  Render(look, images);
  THemisphereLook bare = look;
  bare.Caption.clear();
  Images expected;
  Render(bare, expected);
  for (TBitmap* image : {&expected.Out, &expected.In}) {
    TCanvas& canvas = image->Canvas();
    canvas.Font = look.Font;
    canvas.Brush.Style = bsClear;
    canvas.TextOut(x, y, c.caption);
  }
  TBitmap face;
  hemitest::DrawEllipseShape(face, look.Width, look.Height, c.ring ? look.BevelWidth : 0);
  int captionPixels = 0;
  for (int py = 0; py < look.Height; ++py) {
    for (int px = 0; px < look.Width; ++px) {
      // With a ring, whatever lies off the face is the ring's, caption or not.
      if (c.ring && face.Surface().At(px, py) != clBlack) continue;
      ASSERT_EQ(images.Out.Surface().At(px, py), expected.Out.Surface().At(px, py))
          << px << "," << py;
      ASSERT_EQ(images.In.Surface().At(px, py), expected.In.Surface().At(px, py))
          << px << "," << py;
      captionPixels += images.Out.Surface().At(px, py) == clBlack;
    }
  }
  EXPECT_GT(captionPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionPlacementTest,
                         ::testing::Values(CaptionCase{"kick1", 16, false},
                                           CaptionCase{"kick1", 17, false},
                                           CaptionCase{"snare1", 10, true},
                                           CaptionCase{"save kit", 13, false},
                                           CaptionCase{" preview", 20, true}));

}  // namespace
}  // namespace zb6
