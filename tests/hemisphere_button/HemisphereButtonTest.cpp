// The hemisphere button as a control: values after Create, setter rules, size tracking, the
// loading state and the stored design.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "ButtonTestWindow.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/DesignStream.h"

namespace zb6 {
namespace {

// The sizes are compared first so that At stays in range for both. Two bitmaps of the same size
// without pixels count as equal. Colours are compared, not the storage format, so an image read
// from 16-bit data can match a drawn one.
bool SameImage(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Surface().At(x, y) != b.Surface().At(x, y)) return false;
    }
  }
  return true;
}

TEST(HemisphereButtonCreate, HasTheDefaultsAndRendersNothing) {
  THemisphereButton button(nullptr);
  EXPECT_EQ(button.Width(), 25);
  EXPECT_EQ(button.Height(), 25);
  // No control has this size, so it marks "nothing rendered yet" and makes the first placement
  // render even at the default 25 x 25.
  EXPECT_EQ(button.LastWidth(), -1);
  EXPECT_EQ(button.LastHeight(), -1);
  EXPECT_EQ(button.RebuildCount(), 0);
  EXPECT_TRUE(button.ImageOut().Empty());
  EXPECT_TRUE(button.ImageIn().Empty());
  EXPECT_TRUE(button.ImageMask().Empty());
  EXPECT_TRUE(button.Glyph().Empty());
  EXPECT_EQ(button.FaceRed(), 128);
  EXPECT_EQ(button.FaceGreen(), 128);
  EXPECT_EQ(button.FaceBlue(), 128);
  // The same colour as the three bytes above: 128 is 0x80.
  EXPECT_EQ(button.FaceColor(), 0x00808080u);
  EXPECT_EQ(button.BevelWidth(), 2);
  EXPECT_EQ(button.GroupIndex(), 0);
  EXPECT_EQ(button.NumGlyphs(), 1);
  EXPECT_EQ(button.GlyphIndex(), 1);
  EXPECT_FALSE(button.GlyphValid());
  EXPECT_FALSE(button.Tracking());
  EXPECT_FALSE(button.Down());
  EXPECT_FALSE(button.AllowAllUp());
  EXPECT_TRUE(button.FaceShaded());
  EXPECT_TRUE(button.GlyphShaded());
  EXPECT_FALSE(button.GlyphMapped());
  EXPECT_TRUE(button.GlyphTransparent());
  EXPECT_FALSE(button.FaceTransparent());
  EXPECT_EQ(button.BorderColor(), clGray);
  EXPECT_EQ(button.BevelOuter(), hbLowered);
  EXPECT_EQ(button.BevelInner(), hbNone);
  EXPECT_EQ(button.BorderStyle(), bsNone);
  EXPECT_EQ(button.AttenControl(), 1.0);
  EXPECT_EQ(button.Caption(), "");
  EXPECT_EQ(button.Font(), TFont());
  // An empty std::function converts to false, so one assigned handler would fail the check.
  EXPECT_FALSE(button.OnClick || button.OnDblClick || button.OnMouseDown || button.OnMouseUp ||
               button.OnMouseMove);
}

// What decides is the requested size against LastWidth and LastHeight, not against the current
// one. The position plays no part, as the images do not depend on it.
TEST(HemisphereButtonBounds, RendersWhenTheRequestedSizeChanges) {
  THemisphereButton button(nullptr);
  button.SetBounds(0, 0, 25, 25);  // the first placement renders even at the size it has
  EXPECT_EQ(button.RebuildCount(), 1);
  EXPECT_EQ(button.ImageMask().Width(), 25);
  EXPECT_EQ(button.LastWidth(), 25);
  button.SetBounds(40, 50, 25, 25);  // a move
  EXPECT_EQ(button.RebuildCount(), 1);
  EXPECT_EQ(button.Left(), 40);
  // Width and height are set one after the other and render separately, once at 65 x 25 and once
  // at 65 x 33, which takes the count from 1 to 3.
  button.SetWidth(65);
  button.SetHeight(33);
  EXPECT_EQ(button.RebuildCount(), 3);
  EXPECT_EQ(button.ImageOut().Width(), 65);
  EXPECT_EQ(button.ImageIn().Height(), 33);
  EXPECT_EQ(button.LastWidth(), 65);
  EXPECT_EQ(button.LastHeight(), 33);
}

// A placed 65 x 33 button, the editor's pad size.
class HemisphereButtonSetters : public testing::Test {
 protected:
  // Neither an owner nor a parent is needed for rendering. The placement has already rendered
  // once, so the tests compare against a count taken at their start.
  void SetUp() override { button.SetBounds(8, 8, 65, 33); }
  THemisphereButton button{nullptr};
};

// To add a property, setSame must pass the default of a new button, setNew a different value, and
// stored must read back that different value.
struct LookCase {
  const char* name;
  std::function<void(THemisphereButton&)> setSame;
  std::function<void(THemisphereButton&)> setNew;
  std::function<bool(const THemisphereButton&)> stored;
};

// Guards the rule the look setters share: compare, store, then render once. A setter that skips
// the comparison fails on setSame, one that forgets to render fails on setNew. The NumGlyphs case
// also shows that a negative count is stored as given.
TEST_F(HemisphereButtonSetters, LookPropertiesRenderOnANewValueOnly) {
  const LookCase cases[] = {
      {"AttenControl", [](auto& b) { b.SetAttenControl(1.0); },
       [](auto& b) { b.SetAttenControl(0.5); },
       [](const auto& b) { return b.AttenControl() == 0.5; }},
      {"BevelInner", [](auto& b) { b.SetBevelInner(hbNone); },
       [](auto& b) { b.SetBevelInner(hbRaised); },
       [](const auto& b) { return b.BevelInner() == hbRaised; }},
      {"BevelOuter", [](auto& b) { b.SetBevelOuter(hbLowered); },
       [](auto& b) { b.SetBevelOuter(hbRaised); },
       [](const auto& b) { return b.BevelOuter() == hbRaised; }},
      {"BevelWidth", [](auto& b) { b.SetBevelWidth(2); }, [](auto& b) { b.SetBevelWidth(3); },
       [](const auto& b) { return b.BevelWidth() == 3; }},
      {"BorderColor", [](auto& b) { b.SetBorderColor(clGray); },
       [](auto& b) { b.SetBorderColor(clBlack); },
       [](const auto& b) { return b.BorderColor() == clBlack; }},
      {"BorderStyle", [](auto& b) { b.SetBorderStyle(bsNone); },
       [](auto& b) { b.SetBorderStyle(bsSingle); },
       [](const auto& b) { return b.BorderStyle() == bsSingle; }},
      {"Caption", [](auto& b) { b.SetCaption(""); }, [](auto& b) { b.SetCaption("kick1"); },
       [](const auto& b) { return b.Caption() == "kick1"; }},
      {"FaceColor", [](auto& b) { b.SetFaceColor(0x00808080); },
       [](auto& b) { b.SetFaceColor(clOlive); },
       [](const auto& b) { return b.FaceColor() == clOlive; }},
      {"FaceShaded", [](auto& b) { b.SetFaceShaded(true); },
       [](auto& b) { b.SetFaceShaded(false); }, [](const auto& b) { return !b.FaceShaded(); }},
      {"FaceTransparent", [](auto& b) { b.SetFaceTransparent(false); },
       [](auto& b) { b.SetFaceTransparent(true); },
       [](const auto& b) { return b.FaceTransparent(); }},
      {"GlyphShaded", [](auto& b) { b.SetGlyphShaded(true); },
       [](auto& b) { b.SetGlyphShaded(false); }, [](const auto& b) { return !b.GlyphShaded(); }},
      {"GlyphMapped", [](auto& b) { b.SetGlyphMapped(false); },
       [](auto& b) { b.SetGlyphMapped(true); }, [](const auto& b) { return b.GlyphMapped(); }},
      {"GlyphTransparent", [](auto& b) { b.SetGlyphTransparent(true); },
       [](auto& b) { b.SetGlyphTransparent(false); },
       [](const auto& b) { return !b.GlyphTransparent(); }},
      {"NumGlyphs", [](auto& b) { b.SetNumGlyphs(1); }, [](auto& b) { b.SetNumGlyphs(-4); },
       [](const auto& b) { return b.NumGlyphs() == -4; }},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A button of its own for each case, so that a value left by an earlier case cannot hide a
    // missing render.
    THemisphereButton b(nullptr);
    b.SetBounds(0, 0, 65, 33);
    // Read after the placement, which renders too.
    const int before = b.RebuildCount();
    c.setSame(b);
    EXPECT_EQ(b.RebuildCount(), before) << "an equal value renders nothing";
    c.setNew(b);
    EXPECT_TRUE(c.stored(b));
    EXPECT_EQ(b.RebuildCount(), before + 1);
    // The value is now the current one, so the second call must count as equal.
    c.setNew(b);
    EXPECT_EQ(b.RebuildCount(), before + 1);
  }
}

TEST_F(HemisphereButtonSetters, CaptionComparesCaseSensitively) {
  button.SetCaption("kick1");
  const int before = button.RebuildCount();
  button.SetCaption("Kick1");
  EXPECT_EQ(button.RebuildCount(), before + 1);
}

// Both images are rendered ahead, and Down merely selects which of them is shown. The group values
// do not appear in the images at all.
TEST_F(HemisphereButtonSetters, StateAndGroupPropertiesRenderNothing) {
  const int before = button.RebuildCount();
  button.SetGroupIndex(5);
  button.SetAllowAllUp(true);
  button.SetDown(true);
  EXPECT_EQ(button.GroupIndex(), 5);
  EXPECT_TRUE(button.AllowAllUp());
  EXPECT_TRUE(button.Down());
  EXPECT_EQ(button.RebuildCount(), before);
}

TEST_F(HemisphereButtonSetters, RefusedValuesChangeNothing) {
  const int before = button.RebuildCount();
  button.SetBevelWidth(0);
  button.SetBevelWidth(-3);
  EXPECT_EQ(button.BevelWidth(), 2);
  // Widens the valid range of GlyphIndex to 1 to 3. With the default of 1 the refusal of 4 would
  // say nothing about the upper limit.
  button.SetNumGlyphs(3);
  const int afterNumGlyphs = button.RebuildCount();
  for (const int refused : {0, -1, 4}) button.SetGlyphIndex(refused);
  EXPECT_EQ(button.GlyphIndex(), 1);
  EXPECT_EQ(button.RebuildCount(), afterNumGlyphs);
  EXPECT_EQ(afterNumGlyphs, before + 1);
  // The upper limit itself is accepted and renders. In total the test sees two renders, one for
  // NumGlyphs and one for this.
  button.SetGlyphIndex(3);
  EXPECT_EQ(button.GlyphIndex(), 3);
  EXPECT_EQ(button.RebuildCount(), afterNumGlyphs + 1);
}

// Red is the lowest byte of a TColor, then green, then blue: 0x00123456 splits into red 0x56,
// green 0x34 and blue 0x12.
TEST_F(HemisphereButtonSetters, FaceColorIsSplitIntoItsBytes) {
  struct Case {
    TColor color;
    int red, green, blue;
  };
  const Case cases[] = {
      {clOlive, 128, 128, 0},
      {clSilver, 192, 192, 192},
      {0x00123456, 0x56, 0x34, 0x12},
      {clBtnFace, 15, 0, 0},  // a system colour's code bytes, not its RGB value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.color);
    button.SetFaceColor(c.color);
    EXPECT_EQ(button.FaceRed(), c.red);
    EXPECT_EQ(button.FaceGreen(), c.green);
    EXPECT_EQ(button.FaceBlue(), c.blue);
  }
}

TEST_F(HemisphereButtonSetters, TheRenderingSeesTheSplitFaceColour) {
  button.SetFaceColor(clOlive);  // the pad button's look
  // The raised face is lighter than the olive's 128 and the pressed one darker by the same 74: 128
  // + 74 = 202 and 128 - 74 = 54. Blue stays 0 in both, which a mixed-up split of the bytes would
  // change.
  EXPECT_EQ(button.ImageOut().Surface().At(32, 16), RGB(202, 202, 0));
  EXPECT_EQ(button.ImageIn().Surface().At(32, 16), RGB(54, 54, 0));
  // Black in the mask lets the image through and white leaves the parent visible, so the centre is
  // black and the corner white.
  EXPECT_EQ(button.ImageMask().Surface().At(32, 16), clBlack);
  EXPECT_EQ(button.ImageMask().Surface().At(0, 0), clWhite);
}

// Font() gives access to the button's own font, and a change made through it bypasses SetFont.
// SetFont in turn does not compare: assigning an equal font renders as well. After an in-place
// change, assigning the font back is thus a way to bring the images up to date.
TEST_F(HemisphereButtonSetters, FontChangedInPlaceRendersNothingAssignedAlwaysRenders) {
  const int before = button.RebuildCount();
  button.Font().Color = clWhite;
  EXPECT_EQ(button.RebuildCount(), before);
  const TFont same = button.Font();
  button.SetFont(same);
  EXPECT_EQ(button.RebuildCount(), before + 1);
  TFont bold = same;
  bold.Style = fsBold;
  button.SetFont(bold);
  EXPECT_EQ(button.Font().Style, fsBold);
  EXPECT_EQ(button.RebuildCount(), before + 2);
}

// The count is width / height when that divides evenly: 96 / 32 = 3, 16 / 16 = 1 and 0 / 32 = 0.
// It falls back to 1 when there is a remainder, as in 100 = 3 * 32 + 4, or when the height is 0
// and no division is possible.
TEST_F(HemisphereButtonSetters, GlyphSetsTheStripShape) {
  struct Case {
    int width, height, numGlyphs;
  };
  const Case cases[] = {{96, 32, 3}, {100, 32, 1}, {32, 0, 1}, {16, 16, 1}, {0, 32, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    // Starts from values that none of the cases expects, so that a number left over would be
    // noticed. NumGlyphs goes first because an index of 5 is refused while the count is smaller.
    button.SetNumGlyphs(7);
    button.SetGlyphIndex(5);
    TBitmap strip;
    strip.SetSize(c.width, c.height);
    const int before = button.RebuildCount();
    button.SetGlyph(&strip);
    EXPECT_TRUE(button.GlyphValid());
    EXPECT_EQ(button.NumGlyphs(), c.numGlyphs);
    EXPECT_EQ(button.GlyphIndex(), 1);
    EXPECT_EQ(button.Glyph().Width(), c.width);
    EXPECT_EQ(button.Glyph().Height(), c.height);
    // Pixels, count and index change together in one render, not one for each.
    EXPECT_EQ(button.RebuildCount(), before + 1);
  }
}

TEST_F(HemisphereButtonSetters, GlyphIsCopiedIntoTheButtonsOwnBitmap) {
  TBitmap picture;
  picture.SetSize(16, 16);
  picture.Canvas().SetPixels(3, 4, clLime);
  button.SetGlyph(&picture);
  // Changing the source after the call tells a copy from a shared bitmap.
  picture.Canvas().SetPixels(3, 4, clBlack);
  EXPECT_EQ(button.Glyph().Surface().At(3, 4), clLime);
  EXPECT_NE(&button.Glyph(), &picture);

  const int before = button.RebuildCount();
  // The button's own bitmap can reach the setter through Glyph(). Copying it onto itself would be
  // pointless, so the call leaves the images and the count alone.
  button.SetGlyph(&button.Glyph());  // its own bitmap: nothing happens
  EXPECT_EQ(button.RebuildCount(), before);
  EXPECT_TRUE(button.GlyphValid());

  EXPECT_NE(WriteDesignText(button).find("ImageGlyph"), std::string::npos);
  // A count of 2 has to come first to make index 2 valid. These two calls and the null glyph each
  // render once, which gives the + 3 below.
  button.SetNumGlyphs(2);
  button.SetGlyphIndex(2);
  button.SetGlyph(nullptr);  // no glyph: renders, keeps the pixels and the strip's numbers
  EXPECT_FALSE(button.GlyphValid());
  EXPECT_EQ(button.RebuildCount(), before + 3);
  EXPECT_EQ(button.Glyph().Surface().At(3, 4), clLime);
  EXPECT_EQ(button.NumGlyphs(), 2);
  EXPECT_EQ(button.GlyphIndex(), 2);
  // The image is written depending on GlyphValid, not on whether the bitmap has pixels.
  EXPECT_EQ(WriteDesignText(button).find("ImageGlyph"), std::string::npos);
}

TEST(HemisphereButtonLoading, SettersStoreButRenderAndPaintNothing) {
  ButtonWindow window(100, 60, clGray);
  auto* button = new THemisphereButton(&window.parent);
  button->SetParent(&window.parent);
  // Comes before the placement, which would otherwise render the first images.
  button->BeginLoading();
  button->SetBounds(8, 8, 65, 33);
  button->SetCaption("kick1");
  button->SetNumGlyphs(1);
  // The count is still 1 here. Outside loading this index would be refused and the later count of
  // 4 would leave it at 1, so the range check has to rest while loading.
  button->SetGlyphIndex(4);  // a stored design holds GlyphIndex before NumGlyphs
  button->SetNumGlyphs(4);
  button->SetAllowAllUp(true);
  button->SetDown(true);
  EXPECT_EQ(button->Caption(), "kick1");
  EXPECT_EQ(button->GlyphIndex(), 4);
  EXPECT_TRUE(button->Down());
  // The size is recorded although nothing was rendered. A later SetBounds with the same size then
  // finds no change and keeps images that came from a design.
  EXPECT_EQ(button->LastWidth(), 65);
  EXPECT_EQ(button->LastHeight(), 33);
  EXPECT_EQ(button->RebuildCount(), 0);
  EXPECT_TRUE(button->ImageOut().Empty());
  const QImage shown = window.Grab();
  // The button's first pixel, its centre (8 + 32, 8 + 16) and its last pixel (8 + 64, 8 + 32).
  for (const auto& [x, y] :
       std::initializer_list<std::pair<int, int>>{{8, 8}, {40, 24}, {72, 40}}) {
    EXPECT_EQ(PixelAt(shown, x, y), clGray);
  }
  button->EndLoading();
  EXPECT_EQ(button->RebuildCount(), 0) << "nothing runs when loading ends";
}

// ---------------------------------------------------------------------------------------------
// Stored design

// The 16-bit 5-5-5 BMP file image, bottom-up, rows padded to 4 bytes, of a bitmap's pixels.
std::string Bmp555(const TBitmap& bitmap) {
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  // Rounds the row up to a multiple of 4: for a width of 65 it is (130 + 3) & ~3 = 132, so two
  // padding bytes end each row.
  const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 2 + 3) & ~3U;
  const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
  std::string out;
  // Writes the low byte first, as BMP requires, without depending on the byte order of the
  // machine. Bits above the lowest 16 are dropped.
  auto u16 = [&out](std::uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
  };
  auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  out += "BM";
  // File size and, two values further on, the offset of the pixels: 54 is the 14-byte file header
  // plus the 40-byte info header.
  u32(54 + imageSize);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(w));
  u32(static_cast<std::uint32_t>(h));
  u16(1);
  u16(16);
  // No compression; for 16 bits per pixel this means the 5-5-5 layout, so no colour masks follow
  // the header.
  u32(0);
  u32(imageSize);
  for (int i = 0; i < 4; ++i) u32(0);
  // A positive height in the header means that the bottom row comes first.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor c = bitmap.Surface().At(x, y);
      // Keeps the top five bits of each channel, red highest: RGB(255, 0, 0) becomes 31 << 10 =
      // 0x7C00 and pure blue 0x001F. The lower three bits are lost, so exact comparisons after
      // reading need colours that survive this, such as 0 and 255.
      u16((GetRValue(c) >> 3U) << 10U | (GetGValue(c) >> 3U) << 5U | GetBValue(c) >> 3U);
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 2; pad < stride; ++pad)
      out.push_back('\0');
  }
  return out;
}

// A block of the stored design: its 32-bit length, then the bytes, in hex.
std::string Block(const std::string& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string withLength;
  const auto n = static_cast<std::uint32_t>(bytes.size());
  // The length goes in with its lowest byte first: the three bytes 42 4D 10 become "{
  // 03000000424D10 }".
  for (int shift = 0; shift < 32; shift += 8)
    withLength.push_back(static_cast<char>(n >> shift & 0xFF));
  withLength += bytes;
  std::string hex = "{ ";
  for (const char ch : withLength) {
    // A plain char may be negative from 0x80 upwards and would then index before the start of
    // kHex.
    const auto byte = static_cast<unsigned char>(ch);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex + " }";
}

TEST(HemisphereButtonStream, WritesEveryOwnPropertyAndTheImages) {
  THemisphereButton button(nullptr);
  button.SetName("Pad1");
  button.SetBounds(8, 8, 65, 33);
  const std::string text = WriteDesignText(button);
  // The lines are searched for with indent and line end, so a longer value cannot pass for a
  // shorter one. Apart from the NumGlyphs check below, their order is not tested.
  for (const char* line : {"object Pad1: THemisphereButton\n",
                           "  Left = 8\n",
                           "  Width = 65\n",
                           "  AllowAllUp = False\n",
                           "  AttenControl = 1.0\n",
                           "  BevelInner = hbNone\n",
                           "  BevelOuter = hbLowered\n",
                           "  BevelWidth = 2\n",
                           "  BorderColor = clGray\n",
                           "  BorderStyle = bsNone\n",
                           "  Caption = ''\n",
                           "  Down = False\n",
                           "  FaceColor = clGray\n",
                           "  FaceShaded = True\n",
                           "  FaceTransparent = False\n",
                           "  Font.Height = -11\n",
                           "  GlyphIndex = 1\n",
                           "  GlyphShaded = True\n",
                           "  GlyphMapped = False\n",
                           "  GlyphTransparent = True\n",
                           "  GroupIndex = 0\n",
                           "  NumGlyphs = 1\n",
                           "  GlyphValid = False\n",
                           "  ImageOut = {\n",
                           "  ImageIn = {\n",
                           "  ImageMask = {\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(text.find("Enabled"), std::string::npos)
      << "a base property at its default is left out";
  EXPECT_EQ(text.find("ImageGlyph"), std::string::npos)
      << "without a glyph there is no glyph image";
  EXPECT_LT(text.find("NumGlyphs"), text.find("GlyphValid"))
      << "extra properties follow the published ones";
}

TEST(HemisphereButtonStream, RoundTripGivesTheSameButton) {
  struct Case {
    const char* name;
    bool place;
    bool glyph;
  };
  // The unplaced button keeps its default 25 x 25, and the last case adds the optional glyph image
  // to the text.
  for (const Case& c : {Case{"unplaced", false, false}, Case{"placed", true, false},
                        Case{"withGlyph", true, true}}) {
    SCOPED_TRACE(c.name);
    TButtonTestParent source(nullptr);
    auto* button = new THemisphereButton(&source);
    button->SetName("Pad3");
    button->SetParent(&source);
    if (c.place) button->SetBounds(8, 40, 65, 33);
    button->SetCaption("snare1");
    button->SetFaceColor(clOlive);
    button->SetBevelOuter(hbRaised);
    button->SetAttenControl(0.75);
    TFont font;
    font.Name = "Tahoma";
    font.Style = fsBold;
    button->SetFont(font);
    button->SetGroupIndex(2);
    button->SetAllowAllUp(true);
    if (c.glyph) {
      TBitmap strip;
      // Twice as wide as high, so SetGlyph makes it a strip of two. The lime pixel at x = 20 lies
      // in the second glyph, which covers 16 to 31.
      strip.SetSize(32, 16);
      strip.Canvas().SetPixels(20, 5, clLime);
      // Goes before SetGlyphIndex because it resets the index to 1 and provides the count that
      // makes 2 valid.
      button->SetGlyph(&strip);
      button->SetGlyphIndex(2);
    }
    const std::string text = WriteDesignText(source);
    EXPECT_EQ(text.find("ImageGlyph") != std::string::npos, c.glyph);

    TButtonTestParent target(nullptr);
    ReadDesignText(text, target);
    ASSERT_EQ(target.ComponentCount(), 1);
    auto* copy = dynamic_cast<THemisphereButton*>(target.Components(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Pad3");
    EXPECT_EQ(copy->Parent(), &target);
    EXPECT_EQ(copy->Left(), button->Left());
    EXPECT_EQ(copy->Top(), button->Top());
    // Compared with the original's Width, as reading the design records the size that was read.
    EXPECT_EQ(copy->LastWidth(), button->Width());
    EXPECT_EQ(copy->LastHeight(), button->Height());
    EXPECT_EQ(copy->Caption(), "snare1");
    EXPECT_EQ(copy->FaceColor(), clOlive);
    // A new button has 128 here, so the 0 shows that the split bytes follow the FaceColor that was
    // read.
    EXPECT_EQ(copy->FaceBlue(), 0);
    EXPECT_EQ(copy->BevelOuter(), hbRaised);
    EXPECT_EQ(copy->AttenControl(), 0.75);
    EXPECT_EQ(copy->Font(), font);
    EXPECT_EQ(copy->GroupIndex(), 2);
    EXPECT_TRUE(copy->AllowAllUp());
    EXPECT_EQ(copy->GlyphValid(), c.glyph);
    EXPECT_EQ(copy->NumGlyphs(), c.glyph ? 2 : 1);
    EXPECT_EQ(copy->GlyphIndex(), c.glyph ? 2 : 1);
    // Together with the RebuildCount of 0 below, equal pixels prove that the images came out of
    // the text and were not rendered again from the properties.
    EXPECT_TRUE(SameImage(copy->ImageOut(), button->ImageOut()));
    EXPECT_TRUE(SameImage(copy->ImageIn(), button->ImageIn()));
    EXPECT_TRUE(SameImage(copy->ImageMask(), button->ImageMask()));
    if (c.glyph) {
      EXPECT_TRUE(SameImage(copy->Glyph(), button->Glyph()));
    }
    EXPECT_EQ(copy->RebuildCount(), 0) << "a button read from a design renders nothing";
    EXPECT_FALSE(copy->IsLoading());
  }
}

// The block itself is well formed, as its length of 3 matches its bytes. The error therefore comes
// from decoding the image and still has to carry the position in the text.
TEST(HemisphereButtonStream, DamagedImageIsReportedWithItsPlace) {
  TButtonTestParent holder(nullptr);
  try {
    ReadDesignText(
        "object : TButtonTestParent\n"
        "  object Pad1: THemisphereButton\n"
        "    ImageOut = " +
            Block("BM\x10") +
            "\n"
            "  end\n"
            "end\n",
        holder);
    FAIL() << "no error";
  } catch (const EDesignError& e) {
    EXPECT_EQ(e.Line(), 3) << e.what();
    // The column of the opening brace: four spaces, the eight letters of ImageOut and " = " fill
    // columns 1 to 15.
    EXPECT_EQ(e.Column(), 16) << e.what();
  }
  // The button had been started when the error came up; it must not stay behind in the holder.
  EXPECT_EQ(holder.ComponentCount(), 0);
}

// A design whose images are not what its properties would render: a red up image, a blue down
// image, and the mask of the inscribed ellipse, in the 16-bit form.
class HemisphereButtonStoredImages : public testing::Test {
 protected:
  // The stored images differ on purpose from the olive look that the properties describe, so one
  // pixel tells whether a stored or a rendered image is in use. Full red and full blue survive the
  // 16-bit form unchanged.
  void SetUp() override {
    TBitmap red, blue, mask;
    red.SetSize(65, 33);
    blue.SetSize(65, 33);
    mask.SetSize(65, 33);
    red.Canvas().Brush.Color = RGB(255, 0, 0);
    red.Canvas().FillRect(Rect(0, 0, 65, 33));
    blue.Canvas().Brush.Color = RGB(0, 0, 255);
    blue.Canvas().FillRect(Rect(0, 0, 65, 33));
    mask.Canvas().Brush.Color = clBlack;
    mask.Canvas().Pen.Color = clBlack;
    mask.Canvas().Ellipse(0, 0, 65, 33);
    expectedMask.Assign(mask);
    const std::string maskBmp = Bmp555(mask);
    // 54 bytes of headers plus 33 rows of 132 bytes. A failed ASSERT in SetUp also keeps the test
    // body from running with a null button.
    ASSERT_EQ(maskBmp.size(), 4410u);  // the pad button's stored image size

    // The window's existing parent takes the role of the root object, so its size and colour come
    // from the text and the button becomes its component.
    ReadDesignText(
        "object Holder: TButtonTestParent\n"
        "  Left = 0\n  Top = 0\n  Width = 100\n  Height = 60\n"
        "  Color = clGray\n"
        "  object Pad1: THemisphereButton\n"
        "    Left = 8\n    Top = 8\n    Width = 65\n    Height = 33\n"
        "    Caption = 'kick1'\n"
        "    FaceColor = clOlive\n"
        "    GlyphValid = False\n"
        "    ImageOut = " +
            Block(Bmp555(red)) +
            "\n"
            "    ImageIn = " +
            Block(Bmp555(blue)) +
            "\n"
            "    ImageMask = " +
            Block(maskBmp) +
            "\n"
            "  end\n"
            "end\n",
        window.parent);
    ASSERT_EQ(window.parent.ComponentCount(), 1);
    button = dynamic_cast<THemisphereButton*>(window.parent.Components(0));
    ASSERT_NE(button, nullptr);
  }

  // Created in a colour other than the design's clGray, so a grey corner later on shows that the
  // parent's stored colour was applied.
  ButtonWindow window{100, 60, clBtnFace};
  THemisphereButton* button = nullptr;
  TBitmap expectedMask;
};

TEST_F(HemisphereButtonStoredImages, AreShownAsStored) {
  EXPECT_EQ(button->RebuildCount(), 0);
  EXPECT_EQ(button->Caption(), "kick1");
  // The properties were read as well, olive's red byte being 128, although the image shown is pure
  // red.
  EXPECT_EQ(button->FaceRed(), 128);
  EXPECT_EQ(button->ImageOut().Surface().At(32, 16), RGB(255, 0, 0));
  EXPECT_TRUE(SameImage(button->ImageMask(), expectedMask));

  QImage shown = window.Grab();
  EXPECT_EQ(PixelAt(shown, 8 + 32, 8 + 16), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(shown, 8, 8), clGray) << "the corner outside the ellipse shows the parent";
  // Switches to the stored down image; no rendering is involved.
  button->SetDown(true);
  shown = window.Grab();
  EXPECT_EQ(PixelAt(shown, 8 + 32, 8 + 16), RGB(0, 0, 255));
}

TEST_F(HemisphereButtonStoredImages, StayUntilTheLookOrSizeChanges) {
  // Leaves the images alone because the size recorded during loading is 65 x 33 too. The two
  // setters after it pass the stored values and so count as unchanged.
  button->SetBounds(20, 8, 65, 33);  // a move, and the stored size again
  button->SetCaption("kick1");
  button->SetFaceColor(clOlive);
  EXPECT_EQ(button->RebuildCount(), 0);
  EXPECT_EQ(button->ImageOut().Surface().At(32, 16), RGB(255, 0, 0));

  // The first real change of the look replaces the stored images for good with rendered ones. The
  // point (12, 16) checked below is on the face, about 0.45 in the ellipse sum, and without
  // shading has the plain face colour.
  button->SetFaceShaded(false);
  EXPECT_EQ(button->RebuildCount(), 1);
  EXPECT_EQ(button->ImageOut().Surface().At(12, 16), RGB(128, 128, 0)) << "now the flat olive face";
}

}  // namespace
}  // namespace zb6
