/*
 * Checks the conversion between UTF-8 and Windows-1252 in both directions. Tables of cases pin
 * down the exact bytes and problem texts, a round trip over all byte values shows that the two
 * directions match, and two reference tests compare results with iconv. Both converters return a
 * TWindows1252Result, whose Problem is empty on success and whose Bytes hold the output whichever
 * direction was taken. The reference tests share ReferenceConvert and are skipped where iconv
 * lacks the converter.
 */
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

// An empty Problem in the case selects the success branch. On failure only a part of the problem
// text is compared, so a case can name just the detail it is about, and Bytes must be empty: text
// converted before the bad character is not handed back.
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

// The failures are of two kinds. Valid characters without a Windows-1252 byte are reported by code
// point, such as U+4E2D. Malformed UTF-8 is reported as such, in some cases with the byte and its
// offset from 0: in "ab" followed by 0x80 the stray byte is at offset 2. For a bad continuation
// the offset is that of the byte that breaks the sequence, 0x28 at offset 1, not that of the lead
// byte.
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

// Handles code points up to U+FFFF only, since there is no four-byte branch, and does not reject
// surrogates; the caller keeps to that range and skips them.
std::string Utf8Of(char32_t codePoint) {
  std::string out;
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    // Two bytes: the top five bits go into the lead byte, the low six into the continuation.
    // U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    // Three bytes carry four, six and six bits. U+20AC gives 0xE0 | 2 = 0xE2, 0x80 | 2 = 0x82 and
    // 0x80 | 0x2C = 0xAC.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return out;
}

// One character through the C library's converter, from a fresh state; false where it refuses.
bool ReferenceConvert(iconv_t converter, std::string in, std::string& out) {
  // Room enough for one character in either direction: one byte of Windows-1252 or at most three
  // of UTF-8.
  char buffer[8];
  // iconv takes a pointer to non-const input and moves it along, which is why the string is passed
  // by value.
  char* inPointer = in.data();
  char* outPointer = buffer;
  std::size_t inLeft = in.size();
  std::size_t outLeft = sizeof buffer;
  // A call without buffers puts the converter back into its initial state, so a refused character
  // cannot affect the next one converted with the same handle.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<std::size_t>(-1))
    return false;
  // iconv has moved outPointer just past the last byte written. Assigning the range rather than a
  // C string keeps the zero byte that U+0000 converts to.
  out.assign(buffer, outPointer);
  return true;
}

// The C library's converter as the reference, over the whole Basic Multilingual Plane.
TEST(Windows1252Reference, AgreesWithTheCLibraryConverter) {
  iconv_t converter = iconv_open("WINDOWS-1252", "UTF-8");
  // iconv_open reports failure with the value -1, not with null. Skipping leaves the test here,
  // before the handle is used.
  if (converter == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "the C library has no Windows-1252 converter here";
  int representable = 0;
  for (char32_t codePoint = 0; codePoint <= 0xFFFF; ++codePoint) {
    // Surrogates are not characters and have no valid UTF-8 form; the Surrogate case above covers
    // their rejection.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string in = Utf8Of(codePoint);
    std::string reference;
    const bool referenceOk = ReferenceConvert(converter, in, reference);
    const TWindows1252Result ours = Utf8ToWindows1252(in);
    // Both must agree on whether the character converts at all before their bytes can be compared.
    ASSERT_EQ(ours.Ok(), referenceOk) << "U+" << std::hex << static_cast<unsigned>(codePoint);
    if (referenceOk) {
      ++representable;
      ASSERT_EQ(ours.Bytes, reference) << "U+" << std::hex << static_cast<unsigned>(codePoint);
    }
  }
  iconv_close(converter);
  // 256 bytes less the five undefined ones.
  EXPECT_EQ(representable, 251);
}

struct TDecodeCase {
  const char* Label;
  std::string Bytes;
  std::string Utf8;     // expected on success
  std::string Problem;  // expected problem on failure; empty means success
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TDecodeCase& c, std::ostream* out) {
  *out << c.Label;
}

class Windows1252Decoding : public testing::TestWithParam<TDecodeCase> {};

// Unlike the encoding test, this compares the whole problem text. One pair of comparisons serves
// both outcomes, because successful cases expect an empty Problem and failing ones expect empty
// output.
TEST_P(Windows1252Decoding, Converts) {
  const TDecodeCase& c = GetParam();
  const TWindows1252Result result = Windows1252ToUtf8(c.Bytes);
  EXPECT_EQ(result.Problem, c.Problem);
  EXPECT_EQ(result.Bytes, c.Utf8);
}

// The control characters are given with an explicit length of 4, as a plain literal would end at
// the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, Windows1252Decoding,
    testing::Values(
        TDecodeCase{"Empty", "", "", ""},
        TDecodeCase{"AsciiWithControls", std::string("a\0\t~", 4), std::string("a\0\t~", 4), ""},
        TDecodeCase{"Latin1", "Caf\xE9 \xFF\xA0", "Caf\xC3\xA9 \xC3\xBF\xC2\xA0", ""},
        TDecodeCase{"EuroAndQuotes", "\x80 \x93hi\x94", "\xE2\x82\xAC \xE2\x80\x9Chi\xE2\x80\x9D",
                    ""},
        TDecodeCase{"TradeMarkAndYDiaeresis", "\x99\x9F", "\xE2\x84\xA2\xC5\xB8", ""},
        TDecodeCase{"Undefined81", "ab\x81", "",
                    "contains the byte 0x81 (at offset 2), which Windows-1252 leaves undefined"},
        TDecodeCase{"Undefined9D", "\x9D", "",
                    "contains the byte 0x9D (at offset 0), which Windows-1252 leaves undefined"}),
    [](const testing::TestParamInfo<TDecodeCase>& row) { return std::string(row.param.Label); });

// Every byte the encoder produces decodes to the text it came from; the five undefined bytes,
// which the encoder never produces, fail both ways.
TEST(Windows1252RoundTrip, DecoderIsTheEncodersInverseForEveryByte) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int value = 0; value <= 0xFF; ++value) {
    SCOPED_TRACE("byte " + std::to_string(value));
    const std::string byte(1, static_cast<char>(value));
    const TWindows1252Result decoded = Windows1252ToUtf8(byte);
    const bool undefined =
        value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
    if (undefined) {
      EXPECT_FALSE(decoded.Ok());
      // The character that byte would stand for in Latin-1 has no byte either.
      EXPECT_FALSE(Utf8ToWindows1252(std::string{'\xC2', static_cast<char>(value)}).Ok());
      // There is no decoded text to encode again for an undefined byte.
      continue;
    }
    // Stops here on failure, since encoding the output of a failed decoding would say nothing
    // about the round trip.
    ASSERT_TRUE(decoded.Ok()) << decoded.Problem;
    const TWindows1252Result encoded = Utf8ToWindows1252(decoded.Bytes);
    ASSERT_TRUE(encoded.Ok()) << encoded.Problem;
    EXPECT_EQ(encoded.Bytes, byte);
  }
}

// The C library's converter as the reference for all 256 bytes.
TEST(Windows1252Reference, DecoderAgreesWithTheCLibraryConverter) {
  // iconv_open takes the target encoding first, so the names are swapped against the encoder's
  // test.
  iconv_t converter = iconv_open("UTF-8", "WINDOWS-1252");
  if (converter == reinterpret_cast<iconv_t>(-1))
    GTEST_SKIP() << "the C library has no Windows-1252 converter here";
  for (int value = 0; value <= 0xFF; ++value) {
    std::string in(1, static_cast<char>(value));
    std::string reference;
    const bool referenceOk = ReferenceConvert(converter, in, reference);
    const TWindows1252Result ours = Windows1252ToUtf8(in);
    // The undefined bytes are covered here too: where iconv refuses a byte, the decoder must
    // refuse it as well.
    ASSERT_EQ(ours.Ok(), referenceOk) << "byte " << value;
    if (referenceOk) {
      EXPECT_EQ(ours.Bytes, reference) << "byte " << value;
    }
  }
  iconv_close(converter);
}

}  // namespace
}  // namespace zb6
