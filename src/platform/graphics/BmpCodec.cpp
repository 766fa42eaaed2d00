#include "platform/graphics/BmpCodec.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace zb6 {

// Layout, all little-endian:
//   file header (14 bytes): "BM", u32 file size, u32 reserved, u32 offset of the pixel rows
//   info header (40 bytes, or a later, longer version of it): u32 header size, i32 width,
//     i32 height (negative: rows stored top-down), u16 planes (1), u16 bits a pixel,
//     u32 compression (0 = BI_RGB), u32 image size, i32 x and y pixels a metre, u32 colours
//     used, u32 important colours
//   rows of pixels, each padded to a multiple of 4 bytes, bottom row first unless top-down.
// Pixels are B, G, R bytes (24), B, G, R, unused (32), or a u16 with red in bits 10-14,
// green in 5-9 and blue in 0-4 (16).

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kLargestInfoHeader = 124;  // BITMAPV5HEADER
constexpr std::uint32_t kBiRgb = 0;

[[noreturn]] void Fail(const std::string& why) {
  throw EInvalidGraphic("Invalid BMP image: " + why);
}

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::int32_t I32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(U32(p));
}

void PutU32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

void ReadExactly(std::istream& in, std::uint8_t* into, std::size_t count, const char* what) {
  in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count));
  if (static_cast<std::size_t>(in.gcount()) != count) Fail(std::string("truncated in the ") + what);
}

std::uint32_t RowStride(std::uint32_t width, std::uint32_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// 5 bits to 8 so that 0 stays 0 and 31 becomes 255.
constexpr std::uint32_t Widen5(std::uint32_t c) {
  return (c << 3) | (c >> 2);
}

void DecodeRow(const std::uint8_t* in, TColor* out, int width, std::uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16:
      for (int x = 0; x < width; ++x, in += 2) {
        const std::uint32_t v = U16(in);
        out[x] = RGB(static_cast<int>(Widen5((v >> 10) & 31)),
                     static_cast<int>(Widen5((v >> 5) & 31)), static_cast<int>(Widen5(v & 31)));
      }
      break;
    case 24:
      for (int x = 0; x < width; ++x, in += 3) out[x] = RGB(in[2], in[1], in[0]);
      break;
    default:  // 32
      for (int x = 0; x < width; ++x, in += 4) out[x] = RGB(in[2], in[1], in[0]);
      break;
  }
}

}  // namespace

void BmpCodec::Write(const TPixelSurface& surface, std::ostream& out) {
  if (surface.Width() == 0 || surface.Height() == 0) return;
  const auto width = static_cast<std::uint32_t>(surface.Width());
  const auto height = static_cast<std::uint32_t>(surface.Height());
  const std::uint32_t stride = RowStride(width, 24);
  const std::uint32_t imageSize = stride * height;
  const std::uint32_t offset = kFileHeaderSize + kInfoHeaderSize;

  std::array<std::uint8_t, kFileHeaderSize + kInfoHeaderSize> header{};
  header[0] = 'B';
  header[1] = 'M';
  PutU32(&header[2], offset + imageSize);
  PutU32(&header[10], offset);
  std::uint8_t* info = &header[kFileHeaderSize];
  PutU32(info, kInfoHeaderSize);
  PutU32(info + 4, width);
  PutU32(info + 8, height);
  PutU16(info + 12, 1);
  PutU16(info + 14, 24);
  PutU32(info + 16, kBiRgb);
  PutU32(info + 20, imageSize);
  out.write(reinterpret_cast<const char*>(header.data()), header.size());

  std::vector<std::uint8_t> row(stride, 0);
  for (int y = surface.Height() - 1; y >= 0; --y) {
    const TColor* pixels = surface.Row(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      row[3 * x] = GetBValue(pixels[x]);
      row[3 * x + 1] = GetGValue(pixels[x]);
      row[3 * x + 2] = GetRValue(pixels[x]);
    }
    out.write(reinterpret_cast<const char*>(row.data()), stride);
  }
}

TPixelSurface BmpCodec::Read(std::istream& in) {
  std::array<std::uint8_t, kFileHeaderSize + kLargestInfoHeader> header{};
  ReadExactly(in, header.data(), kFileHeaderSize + 4, "file header");
  if (header[0] != 'B' || header[1] != 'M') Fail("not a BMP file (no \"BM\" signature)");
  const std::uint32_t offset = U32(&header[10]);
  const std::uint32_t infoSize = U32(&header[kFileHeaderSize]);
  if (infoSize < kInfoHeaderSize || infoSize > kLargestInfoHeader)
    Fail("unsupported info header size " + std::to_string(infoSize));
  ReadExactly(in, &header[kFileHeaderSize + 4], infoSize - 4, "info header");

  const std::uint8_t* info = &header[kFileHeaderSize];
  const std::int64_t width = I32(info + 4);
  const std::int64_t signedHeight = I32(info + 8);
  const std::uint16_t planes = U16(info + 12);
  const std::uint16_t bitsPerPixel = U16(info + 14);
  const std::uint32_t compression = U32(info + 16);
  const bool topDown = signedHeight < 0;
  const std::int64_t height = topDown ? -signedHeight : signedHeight;

  if (width <= 0 || height <= 0)
    Fail("zero or negative size " + std::to_string(width) + " x " + std::to_string(signedHeight));
  if (width > kMaxSide || height > kMaxSide)
    Fail("size " + std::to_string(width) + " x " + std::to_string(height) + " is larger than " +
         std::to_string(kMaxSide) + " pixels a side");
  if (planes != 1) Fail("plane count " + std::to_string(planes) + " is not 1");
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
    Fail("unsupported depth of " + std::to_string(bitsPerPixel) + " bits a pixel");
  if (compression != kBiRgb) Fail("unsupported compression " + std::to_string(compression));
  const std::uint32_t headersEnd = kFileHeaderSize + infoSize;
  if (offset < headersEnd)
    Fail("pixel data offset " + std::to_string(offset) + " lies inside the headers");

  // Whatever lies between the headers and the rows (a colour table, a gap) is skipped.
  in.ignore(static_cast<std::streamsize>(offset - headersEnd));
  if (static_cast<std::uint32_t>(in.gcount()) != offset - headersEnd)
    Fail("truncated before the pixel data");

  const auto w = static_cast<int>(width);
  const auto h = static_cast<int>(height);
  const std::uint32_t stride = RowStride(static_cast<std::uint32_t>(w), bitsPerPixel);
  // Rows are read one at a time, so a header that promises more than the file holds costs
  // no more memory than the bytes actually there, apart from the result.
  std::vector<std::vector<std::uint8_t>> rows;
  rows.reserve(static_cast<std::size_t>(std::min(h, 1024)));
  for (int i = 0; i < h; ++i) {
    std::vector<std::uint8_t> row(stride);
    ReadExactly(in, row.data(), stride, "pixel data");
    rows.push_back(std::move(row));
  }

  TPixelSurface surface;
  surface.Resize(w, h);
  for (int i = 0; i < h; ++i)
    DecodeRow(rows[static_cast<std::size_t>(i)].data(), surface.Row(topDown ? i : h - 1 - i), w,
              bitsPerPixel);
  return surface;
}

}  // namespace zb6
