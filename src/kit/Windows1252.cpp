/*
 * Converts text between UTF-8 and Windows-1252 strictly in both directions: the first byte or
 * character that does not fit ends the conversion with a Problem and no Bytes. Both directions
 * share one table for 0x80..0x9F, which ByteFor searches by code point and Windows1252ToUtf8
 * indexes by byte, so a change to an entry reaches both. UTF-8 is decoded and checked here one
 * sequence at a time, before a byte is looked up for the character.
 */
#include "kit/Windows1252.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace zb6 {

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes Windows-1252 leaves undefined. All
// other bytes equal their code point (ASCII and Latin-1 0xA0..0xFF).
constexpr char32_t HighControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 88..8F
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 98..9F
};

// U+0080..U+009F are not passed through as Latin-1 would: they go to the table search, match
// nothing there and give nullopt. U+20AC is entry 0 and gives 0x80.
std::optional<unsigned char> ByteFor(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<unsigned char>(codePoint);
  for (unsigned index = 0; index < 32; ++index)
    if (HighControlRange[index] != 0 && HighControlRange[index] == codePoint)
      return static_cast<unsigned char>(0x80 + index);
  return std::nullopt;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

std::string InvalidAt(std::size_t offset, unsigned char byte) {
  return "is not valid UTF-8 (byte 0x" + Hex(byte, 2) + " at offset " + std::to_string(offset) +
         ")";
}

// U+20AC becomes E2 82 AC: its top 4 bits, then 6, then the last 6.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Every Windows-1252 character lies in the Basic Multilingual Plane.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

TWindows1252Result Failure(std::string problem) {
  return {{}, std::move(problem)};
}

}  // namespace

TWindows1252Result Utf8ToWindows1252(std::string_view utf8) {
  TWindows1252Result result;
  result.Bytes.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::size_t start = at;
    const auto lead = static_cast<unsigned char>(utf8[at++]);
    char32_t codePoint = 0;
    int continuation = 0;
    // The least code point that needs a sequence of this length; a smaller result is an overlong
    // form. E0 80 AF decodes to 0x2F, below 0x800, and is refused.
    char32_t smallest = 0;
    if (lead < 0x80) {
      codePoint = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      codePoint = lead & 0x1F;
      continuation = 1;
      smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      codePoint = lead & 0x0F;
      continuation = 2;
      smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      codePoint = lead & 0x07;
      continuation = 3;
      smallest = 0x10000;
    } else {
      return Failure(InvalidAt(start, lead));
    }
    for (int i = 0; i < continuation; ++i) {
      if (at >= utf8.size()) {
        return Failure("is not valid UTF-8 (sequence cut short at the end)");
      }
      const auto next = static_cast<unsigned char>(utf8[at]);
      if ((next & 0xC0) != 0x80) {
        // The offset is that of the byte that breaks the sequence, not of its lead byte.
        return Failure(InvalidAt(at, next));
      }
      // Each step appends 6 bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
      codePoint = (codePoint << 6) | (next & 0x3F);
      ++at;
    }
    // The upper limit is still needed after the lead byte check: F4 90 80 80 decodes to 0x110000.
    if (codePoint < smallest || (codePoint >= 0xD800 && codePoint <= 0xDFFF) ||
        codePoint > 0x10FFFF) {
      return Failure(InvalidAt(start, lead));
    }
    const std::optional<unsigned char> byte = ByteFor(codePoint);
    if (!byte) {
      return Failure("contains the character U+" + Hex(static_cast<unsigned>(codePoint), 4) +
                     ", which Windows-1252 cannot represent");
    }
    result.Bytes.push_back(static_cast<char>(*byte));
  }
  return result;
}

TWindows1252Result Windows1252ToUtf8(std::string_view bytes) {
  TWindows1252Result result;
  // Only a starting size: bytes from 0x80 up become two or three bytes, so the text may outgrow
  // it.
  result.Bytes.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    char32_t codePoint = byte;
    if (byte >= 0x80 && byte <= 0x9F) {
      codePoint = HighControlRange[byte - 0x80];
      if (codePoint == 0)
        return Failure("contains the byte 0x" + Hex(byte, 2) + " (at offset " + std::to_string(at) +
                       "), which Windows-1252 leaves undefined");
    }
    AppendUtf8(result.Bytes, codePoint);
  }
  return result;
}

}  // namespace zb6
