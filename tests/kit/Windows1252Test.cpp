#include "kit/Windows1252.h"

#include <gtest/gtest.h>

#include <iconv.h>
#include <cerrno>
#include <ostream>
#include <string>

namespace zb6 {
namespace {

struct TEncodeCase {
  const char* Label;
  std::string Utf8;
  std::string Bytes;    // expected on success
  std::string Problem;  // expected part of the problem on failure; empty means success
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TEncodeCase& c, std::ostream* out) {
  *out << c.Label;
}

class Windows1252Encoding : public testing::TestWithParam<TEncodeCase> {};

TEST_P(Windows1252Encoding, Converts) {
  const TEncodeCase& c = GetParam();
  const TWindows1252Result result = Utf8ToWindows1252(c.Utf8);
  if (c.Problem.empty()) {
    EXPECT_TRUE(result.Ok()) << result.Problem;
    EXPECT_EQ(result.Bytes, c.Bytes);
  } else {
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.Problem.find(c.Problem), std::string::npos) << result.Problem;
    EXPECT_TRUE(result.Bytes.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1252Encoding,
    testing::Values(TEncodeCase{"Empty", "", "", ""},
                    TEncodeCase{"Ascii", "kick1,bd01.wav", "kick1,bd01.wav", ""},
                    TEncodeCase{"Latin1", "Caf\xC3\xA9 \xC3\xBF\xC2\xA0", "Caf\xE9 \xFF\xA0", ""},
                    TEncodeCase{"EuroAndQuotes", "\xE2\x82\xAC \xE2\x80\x9Chi\xE2\x80\x9D",
                                "\x80 \x93hi\x94", ""},
                    TEncodeCase{"TradeMarkAndYDiaeresis", "\xE2\x84\xA2\xC5\xB8", "\x99\x9F", ""},
                    TEncodeCase{"C1ControlHasNoByte", "a\xC2\x81", "",
                                "U+0081, which Windows-1252 cannot represent"},
                    TEncodeCase{"Cjk", "\xE4\xB8\xAD", "",
                                "U+4E2D, which Windows-1252 cannot represent"},
                    TEncodeCase{"Emoji", "\xF0\x9F\xA5\x81", "", "U+1F941"},
                    TEncodeCase{"StrayContinuation", "ab\x80", "", "byte 0x80 at offset 2"},
                    TEncodeCase{"ByteFF", "\xFF", "", "byte 0xFF at offset 0"},
                    TEncodeCase{"Overlong", "\xC0\xAF", "", "not valid UTF-8"},
                    TEncodeCase{"OverlongThreeBytes", "\xE0\x80\xAF", "", "not valid UTF-8"},
                    TEncodeCase{"Surrogate", "\xED\xA0\x80", "", "not valid UTF-8"},
                    TEncodeCase{"AboveUnicode", "\xF4\x90\x80\x80", "", "not valid UTF-8"},
                    TEncodeCase{"CutShort", "x\xE2\x82", "", "cut short"},
                    TEncodeCase{"BadContinuation", "\xE2(\xAC", "", "byte 0x28 at offset 1"}),
    [](const testing::TestParamInfo<TEncodeCase>& row) { return std::string(row.param.Label); });

std::string Utf8Of(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// The C library's converter as the reference, over the whole Basic Multilingual Plane.
TEST(Windows1252Reference, AgreesWithTheCLibraryConverter) {
  iconv_t converter = iconv_open("WINDOWS-1252", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "the C library has no Windows-1252 converter here";
  int representable = 0;
  for (char32_t codePoint = 0; codePoint <= 0xFFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string in = Utf8Of(codePoint);
    char out[8];
    char* inPointer = in.data();
    char* outPointer = out;
    std::size_t inLeft = in.size();
    std::size_t outLeft = sizeof out;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    const bool referenceOk = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) !=
                             static_cast<std::size_t>(-1);
    const TWindows1252Result ours = Utf8ToWindows1252(in);
    ASSERT_EQ(ours.Ok(), referenceOk) << "U+" << std::hex << static_cast<unsigned>(codePoint);
    if (referenceOk) {
      ++representable;
      ASSERT_EQ(ours.Bytes, std::string(out, outPointer))
          << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
  }
  iconv_close(converter);
  // 256 bytes less the five undefined ones.
  EXPECT_EQ(representable, 251);
}

}  // namespace
}  // namespace zb6
