/*
 * Checks how bitmaps are written to and read from BMP streams. Saved files are compared with the
 * format byte by byte, and files built by hand reach the reader in layouts the writer is not seen
 * to produce, such as 16 and 32 bits or top-down rows. Damaged files must raise EInvalidGraphic
 * and leave the bitmap as it was. The helpers build the headers at fixed offsets, which the damage
 * table uses again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// BMP numbers are stored low byte first; writing them byte by byte keeps that true on any machine.
// The bytes must already exist, since nothing is appended.
void PutU16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Starts at the highest byte and shifts it up. The cast matters: a plain char of 0x80 or more can
// be negative and would spill ones into the higher bits.
std::uint32_t GetU32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

// A BMP file image with a 40-byte info header and the given rows, already in file order.
Bytes MakeBmp(std::int32_t width, std::int32_t height, int bits, const Bytes& rows) {
  // 54 is the 14-byte file header plus the 40-byte info header. Fields not set below stay 0, among
  // them the compression at 30, where 0 means uncompressed.
  Bytes b(54 + rows.size(), 0);
  std::copy(rows.begin(), rows.end(), b.begin() + 54);
  b[0] = 'B';
  b[1] = 'M';
  PutU32(b, 2, static_cast<std::uint32_t>(54 + rows.size()));
  PutU32(b, 10, 54);
  PutU32(b, 14, 40);
  PutU32(b, 18, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top-down; the cast keeps its two's complement bits, so -2
  // is written as FE FF FF FF.
  PutU32(b, 22, static_cast<std::uint32_t>(height));
  PutU16(b, 26, 1);
  PutU16(b, 28, static_cast<std::uint32_t>(bits));
  PutU32(b, 34, static_cast<std::uint32_t>(rows.size()));
  return b;
}

void Load(TBitmap& bitmap, const Bytes& bytes) {
  // The string is built from a range, so zero bytes in the file do not end it early.
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  bitmap.LoadFromStream(in);
}

// Each channel depends on the position in its own way, so swapped channels, rows or columns change
// the result. Pixel 0,0 is 1, 2, 3 and pixel 1,0 is 38, 2, 16.
TColor Numbered(int x, int y) {
  return RGB(x * 37 + 1, y * 91 + 2, (x ^ y) * 13 + 3);
}

// The widths cover different row paddings: 3 bytes of pixels take 1 more, 9 take 3, 12 take none
// and 195 take 1.
TEST(BmpCodec, RoundTripKeepsEveryPixel) {
  for (const auto& [w, h] :
       {std::pair{1, 1}, std::pair{3, 2}, std::pair{4, 5}, std::pair{65, 33}}) {
    TBitmap original;
    original.SetSize(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) original.Canvas().SetPixels(x, y, Numbered(x, y));
    std::stringstream stream;
    original.SaveToStream(stream);
    const std::string file = stream.str();
    // Rounds a row up to a multiple of 4 bytes: 65 pixels are 195 bytes, stored as 196, so the 65
    // x 33 file has 54 + 196 x 33 = 6522 bytes.
    const std::uint32_t stride = (3 * w + 3) / 4 * 4;
    ASSERT_EQ(file.size(), 54 + stride * h);
    EXPECT_EQ(GetU32(file, 2), file.size());
    EXPECT_EQ(GetU32(file, 10), 54u);
    EXPECT_EQ(GetU32(file, 22), static_cast<std::uint32_t>(h));  // positive: bottom-up

    TBitmap loaded;
    loaded.LoadFromStream(stream);
    ASSERT_EQ(loaded.Width(), w);
    ASSERT_EQ(loaded.Height(), h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        EXPECT_EQ(loaded.Surface().At(x, y), Numbered(x, y)) << x << "," << y;
  }
}

// There is no valid BMP of no pixels, so an empty bitmap writes no bytes at all.
TEST(BmpCodec, EmptyBitmapWritesNothing) {
  TBitmap bitmap;
  bitmap.SetSize(5, 0);
  std::ostringstream out;
  bitmap.SaveToStream(out);
  EXPECT_TRUE(out.str().empty());
}

TEST(BmpCodec, SavedRowsAreBottomUpBgrAndPadded) {
  TBitmap bitmap;
  bitmap.SetSize(1, 2);
  bitmap.Canvas().SetPixels(0, 0, RGB(1, 2, 3));
  bitmap.Canvas().SetPixels(0, 1, RGB(4, 5, 6));
  std::ostringstream out;
  bitmap.SaveToStream(out);
  const std::string file = out.str();
  // The lower row comes first, each pixel as blue, green, red, then one zero to fill 4 bytes. The
  // length of 8 is given because the text contains zero bytes.
  EXPECT_EQ(file.substr(54), std::string("\x06\x05\x04\x00\x03\x02\x01\x00", 8));
}

// Reading stops at the image's last byte, so whatever follows in the stream is left there.
TEST(BmpCodec, ReadsOnlyItsOwnBytes) {
  TBitmap bitmap;
  bitmap.SetSize(2, 2);
  std::stringstream stream;
  bitmap.SaveToStream(stream);
  stream << "next";
  TBitmap loaded;
  loaded.LoadFromStream(stream);
  std::string rest;
  // This also fails if the load left the stream in a failed or end-of-file state.
  stream >> rest;
  EXPECT_EQ(rest, "next");
}

// 65 x 33 at 16 bits: 130 bytes of pixels a row padded to 132, 4356 bytes of rows, 4410 in all.
TEST(BmpCodec, Reads16BitFiveFiveFiveWidened) {
  constexpr int kW = 65, kH = 33, kStride = 132;
  Bytes rows(kStride * kH, 0xEE);  // padding bytes must be ignored
  // Gives each pixel three values from 0 to 31, the range of a 5-bit channel, that vary
  // differently with x and y.
  auto channels = [](int x, int y) { return std::array<int, 3>{x % 32, y % 32, (x + 2 * y) % 32}; };
  for (int fileRow = 0; fileRow < kH; ++fileRow) {
    // The height is positive, so the first row in the file is the bottom one, y = 32.
    const int y = kH - 1 - fileRow;
    for (int x = 0; x < kW; ++x) {
      const auto [r, g, b] = channels(x, y);
      // Red takes bits 10 to 14, green 5 to 9 and blue 0 to 4; the top bit stays 0.
      PutU16(rows, static_cast<std::size_t>(fileRow * kStride + 2 * x),
             static_cast<std::uint32_t>(r << 10 | g << 5 | b));
    }
  }
  const Bytes file = MakeBmp(kW, kH, 16, rows);
  ASSERT_EQ(file.size(), 4410u);
  TBitmap bitmap;
  Load(bitmap, file);
  ASSERT_EQ(bitmap.Width(), kW);
  ASSERT_EQ(bitmap.Height(), kH);
  // Repeats the top three bits at the bottom, so the full range is reached: 31 becomes 248 + 7 =
  // 255 and 0 stays 0.
  auto widen = [](int c) { return (c << 3) | (c >> 2); };
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const auto [r, g, b] = channels(x, y);
      ASSERT_EQ(bitmap.Surface().At(x, y), RGB(widen(r), widen(g), widen(b))) << x << "," << y;
    }
  }
  EXPECT_EQ(bitmap.Surface().At(0, 0), RGB(0, 0, 0));
  // Blue here is (31 + 2 x 31) % 32 = 29, widened to 232 + 7 = 239.
  EXPECT_EQ(bitmap.Surface().At(31, 31), RGB(255, 255, 29 * 8 + 7));
  EXPECT_EQ(GetRValue(bitmap.Surface().At(31, 0)), 255);
}

TEST(BmpCodec, Reads32BitTopDown) {
  // Each pixel is blue, green, red and a fourth byte that does not enter the colour. Four-byte
  // pixels need no row padding.
  const Bytes rows{1, 2, 3, 0xFF, 4,  5,  6,  0xFF,  // top row
                   7, 8, 9, 0xFF, 10, 11, 12, 0xFF};
  TBitmap bitmap;
  Load(bitmap, MakeBmp(2, -2, 32, rows));
  ASSERT_EQ(bitmap.Height(), 2);
  EXPECT_EQ(bitmap.Surface().At(0, 0), RGB(3, 2, 1));
  EXPECT_EQ(bitmap.Surface().At(1, 0), RGB(6, 5, 4));
  EXPECT_EQ(bitmap.Surface().At(0, 1), RGB(9, 8, 7));
  EXPECT_EQ(bitmap.Surface().At(1, 1), RGB(12, 11, 10));
}

TEST(BmpCodec, SkipsAGapBeforeThePixels) {
  Bytes file = MakeBmp(1, 1, 24, {9, 8, 7, 0});
  // Six filler bytes push the pixels from 54 to 60, and the offset field is set to match. The size
  // field still says 58 while the file now has 64 bytes; the load must succeed all the same.
  file.insert(file.begin() + 54, 6, 0xAB);
  PutU32(file, 10, 60);
  TBitmap bitmap;
  Load(bitmap, file);
  EXPECT_EQ(bitmap.Surface().At(0, 0), RGB(7, 8, 9));
}

struct Malformed {
  // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Changes a complete file in place, so each case has a single thing wrong with it.
  std::function<void(Bytes&)> damage;
};

// Each case starts from a valid 2 x 2 24-bit file.
const Malformed kMalformed[] = {
    {"Empty", [](Bytes& b) { b.clear(); }},
    {"WrongMagic", [](Bytes& b) { b[1] = 'A'; }},
    {"TruncatedFileHeader", [](Bytes& b) { b.resize(10); }},
    {"TruncatedInfoHeader", [](Bytes& b) { b.resize(40); }},
    {"TruncatedPixels", [](Bytes& b) { b.pop_back(); }},
    {"ZeroWidth", [](Bytes& b) { PutU32(b, 18, 0); }},
    {"ZeroHeight", [](Bytes& b) { PutU32(b, 22, 0); }},
    {"NegativeWidth", [](Bytes& b) { PutU32(b, 18, static_cast<std::uint32_t>(-2)); }},
    {"HugeWidth", [](Bytes& b) { PutU32(b, 18, 16385); }},
    {"HugeTopDownHeight", [](Bytes& b) { PutU32(b, 22, static_cast<std::uint32_t>(-16385)); }},
    {"MostNegativeHeight", [](Bytes& b) { PutU32(b, 22, static_cast<std::uint32_t>(INT_MIN)); }},
    {"WidthOverflowingStride", [](Bytes& b) { PutU32(b, 18, 0x40000001); }},
    {"LargestSidesTruncated",
     [](Bytes& b) {
       // The headers promise 49152 x 16384 = 805,306,368 bytes of rows, but only 16 follow.
       PutU32(b, 18, 16384);
       PutU32(b, 22, 16384);
     }},
    {"EightBitPalette", [](Bytes& b) { PutU16(b, 28, 8); }},
    {"OneBit", [](Bytes& b) { PutU16(b, 28, 1); }},
    {"ZeroBits", [](Bytes& b) { PutU16(b, 28, 0); }},
    {"RunLengthCompressed", [](Bytes& b) { PutU32(b, 30, 1); }},
    {"BitFields", [](Bytes& b) { PutU32(b, 30, 3); }},
    {"TwoPlanes", [](Bytes& b) { PutU16(b, 26, 2); }},
    {"OffsetInsideHeaders", [](Bytes& b) { PutU32(b, 10, 20); }},
    {"OffsetPastTheEnd", [](Bytes& b) { PutU32(b, 10, 0xFFFFFFF0); }},
    {"CoreHeader", [](Bytes& b) { PutU32(b, 14, 12); }},
    {"AbsurdInfoHeaderSize", [](Bytes& b) { PutU32(b, 14, 0x7FFFFFFF); }},
};

void PrintTo(const Malformed& c, std::ostream* out) {
  *out << c.name;
}

class BmpMalformedTest : public ::testing::TestWithParam<Malformed> {};

// The bitmap starts at 3 x 1 with one olive pixel, unlike the 2 x 2 file, so a load that changes
// anything before it fails is noticed. Some cases aim at the arithmetic: width 0x40000001 at 24
// bits wraps in 32 bits to just 24, the size of one pixel, and INT_MIN has no positive counterpart
// in an int.
TEST_P(BmpMalformedTest, ThrowsAndLeavesTheBitmapUnchanged) {
  // Two 24-bit pixels take 6 bytes, padded to 8, so two rows make 16.
  Bytes file = MakeBmp(2, 2, 24, Bytes(16, 0x40));
  GetParam().damage(file);
  TBitmap bitmap;
  bitmap.SetSize(3, 1);
  bitmap.Canvas().SetPixels(2, 0, clOlive);
  EXPECT_THROW(Load(bitmap, file), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 1);
  EXPECT_EQ(bitmap.Surface().At(2, 0), clOlive);
  EXPECT_EQ(bitmap.Surface().At(0, 0), clWhite);
}

INSTANTIATE_TEST_SUITE_P(Files, BmpMalformedTest, ::testing::ValuesIn(kMalformed),
                         [](const auto& test) { return std::string(test.param.name); });

// The type of the exception alone would not tell an unsupported depth from other damage, so the
// text must name the depth found in the file.
TEST(BmpCodec, MessageSaysWhatIsWrong) {
  Bytes file = MakeBmp(2, 2, 24, Bytes(16, 0));
  PutU16(file, 28, 8);
  TBitmap bitmap;
  try {
    Load(bitmap, file);
    FAIL() << "no exception";
  } catch (const EInvalidGraphic& error) {
    EXPECT_NE(std::string(error.what()).find("8 bits"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace zb6
