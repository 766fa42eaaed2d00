/*
 * Checks the functions that make arbitrary sample names fit for a kit: replacing characters,
 * forcing a WAV extension, adding a number and folding case for comparison. The first three run as
 * tables, where a row holds a name and the exact bytes expected back; the last compares pairs of
 * keys. Lengths count UTF-8 bytes, and a name that has to be cut comes to 255 bytes at most,
 * extension included.
 */
#include "kit/collect/SampleFileName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "CollectTestFiles.h"

namespace zb6 {
namespace {

struct TNameCase {
  const char* Label;
  std::string Name;
  std::string Expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the label for a
// failing row; without it the struct would appear as raw bytes.
void PrintTo(const TNameCase& c, std::ostream* out) {
  *out << c.Label;
}

const std::string Long200(200, 'k');
const std::string Long251(251, 'k');

class SafeName : public testing::TestWithParam<TNameCase> {};

TEST_P(SafeName, ReplacesWhatTheKitFileOrTheInstrumentCannotHold) {
  EXPECT_EQ(SafeSampleName(GetParam().Name), GetParam().Expected);
}

// A mark replaces one whole character, however many bytes it has: two three-byte characters give
// "__". Bytes that form no character count singly, so 0xFF and a 0xC3 without its continuation
// byte give two marks, while the "(" after them stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeName,
    testing::Values(
        TNameCase{"PlainNameKept", "bd_01.wav", "bd_01.wav"},
        TNameCase{"Windows1252LettersKept", "Caf\xC3\xA9 \xE2\x82\xAC.wav",
                  "Caf\xC3\xA9 \xE2\x82\xAC.wav"},
        TNameCase{"Comma", "kick,1.wav", "kick_1.wav"},
        TNameCase{"CrLfAndTab", "a\r\nb\t.wav", "a__b_.wav"},
        TNameCase{"FileSystemMarks", "a\\b:c*d?e\"f<g>h|i.wav", "a_b_c_d_e_f_g_h_i.wav"},
        TNameCase{"CjkIsOneMarkPerCharacter", "\xE4\xB8\xAD\xE6\x96\x87.wav", "__.wav"},
        TNameCase{"Emoji", "kick\xF0\x9F\xA5\x81.wav", "kick_.wav"},
        TNameCase{"InvalidUtf8IsOneMarkPerByte", "a\xFF\xC3(.wav", "a__(.wav"},
        TNameCase{"Dots", "..", "__"},
        TNameCase{"TooLongLosesTheEndOfItsStem", Long251 + "xyz.wav", Long251 + ".wav"},
        // 250 bytes of stem and a two-byte character straddling the cut at 251.
        TNameCase{"CutNeverSplitsACharacter", std::string(250, 'k') + "\xC3\xA9" + "z.wav",
                  std::string(250, 'k') + ".wav"}),
    test::TLabelName{});

class WavName : public testing::TestWithParam<TNameCase> {};

TEST_P(WavName, EndsInWav) {
  EXPECT_EQ(WavSampleName(GetParam().Name), GetParam().Expected);
}

// A leading dot starts no extension, so ".snare" gains one instead of losing its whole name.
INSTANTIATE_TEST_SUITE_P(Cases, WavName,
                         testing::Values(TNameCase{"Flac", "snare.flac", "snare.wav"},
                                         TNameCase{"LastExtensionOnly", "snare.v2.ogg",
                                                   "snare.v2.wav"},
                                         TNameCase{"WavInCapitals", "snare.WAV", "snare.wav"},
                                         TNameCase{"NoExtension", "snare", "snare.wav"},
                                         TNameCase{"HiddenName", ".snare", ".snare.wav"}),
                         test::TLabelName{});

struct TNumberCase {
  const char* Label;
  std::string Name;
  int Number;
  std::string Expected;
};

void PrintTo(const TNumberCase& c, std::ostream* out) {
  *out << c.Label;
}

class NumberedName : public testing::TestWithParam<TNumberCase> {};

TEST_P(NumberedName, PutsTheNumberBeforeTheExtension) {
  EXPECT_EQ(NumberedSampleName(GetParam().Name, GetParam().Number), GetParam().Expected);
}

// The number takes its room from the stem: 251 bytes shrink to 247 so that " (2)" and ".wav" still
// fit in 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberedName,
    testing::Values(
        TNumberCase{"FirstIsTheNameItself", "bd_01.wav", 1, "bd_01.wav"},
        TNumberCase{"Second", "bd_01.wav", 2, "bd_01 (2).wav"},
        TNumberCase{"Twelfth", "BD_01.WAV", 12, "BD_01 (12).WAV"},
        TNumberCase{"NoExtension", "bd", 3, "bd (3)"},
        TNumberCase{"LongStemIsCut", Long251 + ".wav", 2, std::string(247, 'k') + " (2).wav"},
        // An "extension" too long to keep: the number must still tell the names apart.
        TNumberCase{"HugeExtension", "a." + Long251, 2, "a." + std::string(249, 'k') + " (2)"}),
    test::TLabelName{});

TEST(FoldedName, NamesTheInstrumentTakesForOneAreOneKey) {
  struct TCase {
    std::string A;
    std::string B;
    bool Same;
  };
  // The signs in the fourth row differ by 0x20 in their last byte, just as the accented letters of
  // the second do, so folding by that offset alone would make them one key. The last letter of the
  // third row changes its lead byte too, from 0xC5 to 0xC3.
  const TCase cases[] = {
      {"BD_01.WAV", "bd_01.wav", true},
      {"\xC3\x89T\xC3\x89.wav", "\xC3\xA9t\xC3\xA9.wav", true},  // accented capitals
      {"\xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8", "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF", true},
      {"\xC3\x97", "\xC3\xB7", false},  // multiplication and division signs are no letters
      {"bd_01.wav", "bd_02.wav", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.A + " / " + c.B);
    const std::optional<std::string> a = FoldedSampleName(c.A);
    const std::optional<std::string> b = FoldedSampleName(c.B);
    // Two empty results would compare equal, and dereferencing them is undefined, so the test
    // stops here unless both names gave a key.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a == *b, c.Same);
  }
  EXPECT_EQ(FoldedSampleName("Kick.WAV"), std::optional<std::string>("kick.wav"));
  // The character that SafeSampleName replaces with a mark gives no key here at all.
  EXPECT_EQ(FoldedSampleName("\xE4\xB8\xAD.wav"), std::nullopt);
}

}  // namespace
}  // namespace zb6
