/*
 * Checks the text of a kit file byte for byte, and the exception that refuses a kit whose texts
 * would corrupt it. The fixture starts from a default kit, puts sample names into pads and
 * compares either the whole text or just the pad rows between header and trailer. Table-driven
 * cases cover how the kit name and output path follow from the chosen file name. Refusal cases
 * start from a kit that can be written and spoil one text each. The last test shows that texts
 * which are not written cannot cause a refusal.
 */
#include "kit/KitFileText.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "common/WorkedExampleKitFile.h"
#include "kit/KitFileName.h"
#include "kit/KitSaveError.h"

namespace zb6 {
namespace {

using test::kKitFileTrailer;

class KitFileTextTest : public testing::Test {
 protected:
  // The default kit has pad names and zone counts but no sample names, so it yields no rows until
  // Fill adds some.
  KitFileTextTest() { Kit.DefaultFill(); }

  // Names go into consecutive zones from 1, whatever the zone count says, so a test can leave
  // zones empty or name more than are used. Slots beyond the list keep their old names.
  void Fill(int pad, int zones, std::initializer_list<const char*> files) {
    Kit.Pads[pad].Zones = zones;
    int zone = 1;
    for (const char* file : files) Kit.Sounds[Kit.SoundSlot(pad, zone++)].FileName = file;
  }

  std::string Text() const {
    return KitFileText(Kit, "/kits/rock", "C:\\samples\\rock", "jorin vasko");
  }

  // The lines between the header and the trailer.
  std::string Records() const {
    // The checks here are EXPECT because ASSERT macros need a function returning void. The
    // subtraction at the end relies on the text holding at least header and trailer.
    const std::string text = Text();
    const std::string header =
        "vst samples,\r\nrock,\r\nC:\\samples\\rock,\r\njorin vasko,\r\n\r\n";
    EXPECT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.substr(text.size() - kKitFileTrailer.size()), kKitFileTrailer);
    return text.substr(header.size(), text.size() - header.size() - kKitFileTrailer.size());
  }

  TKit Kit;
};

TEST_F(KitFileTextTest, WorkedExample) {
  Fill(1, 1, {"bd01.wav"});
  Fill(3, 2, {"sn_hard.wav", "sn_soft.wav"});
  Fill(7, 1, {"hh_closed.wav"});
  EXPECT_EQ(Text(), test::kWorkedExampleKitFile);
}

TEST_F(KitFileTextTest, DefaultKitHasNoRecords) {
  EXPECT_EQ(Text(), std::string("vst samples,\r\n"
                                "rock,\r\n"
                                "C:\\samples\\rock,\r\n"
                                "jorin vasko,\r\n"
                                "\r\n") +
                        kKitFileTrailer);
}

// The comma ends each header line even when its text is empty, so the header keeps its line count.
TEST_F(KitFileTextTest, EmptyDirectoryAndCopyrightGiveACommaAlone) {
  EXPECT_EQ(KitFileText(Kit, "drumkit", "", ""),
            std::string("vst samples,\r\ndrumkit,\r\n,\r\n,\r\n\r\n") + kKitFileTrailer);
}

// Zone 1 takes the hardest hits and the last zone reaches down to 0. The ranges meet without gap
// or overlap: with three zones 110-127, 91-109 and 0-90 cover all of 0-127.
TEST_F(KitFileTextTest, EachZoneCountWritesItsVelocityRows) {
  Fill(18, 4, {"a.wav", "b.wav", "c.wav", "d.wav"});
  const std::string four =
      "18,0,0,53,cup,a.wav,121,127,0,0,0,0,0,0,\r\n"
      "18,0,0,53,cup,b.wav,96,120,0,0,0,0,0,0,\r\n"
      "18,0,0,53,cup,c.wav,66,95,0,0,0,0,0,0,\r\n"
      "18,0,0,53,cup,d.wav,0,65,0,0,0,0,0,0,\r\n";
  EXPECT_EQ(Records(), four);

  // Lowering the count keeps the slots; only the written rows change.
  Kit.Pads[18].Zones = 3;
  EXPECT_EQ(Records(),
            "18,0,0,53,cup,a.wav,110,127,0,0,0,0,0,0,\r\n"
            "18,0,0,53,cup,b.wav,91,109,0,0,0,0,0,0,\r\n"
            "18,0,0,53,cup,c.wav,0,90,0,0,0,0,0,0,\r\n");
  Kit.Pads[18].Zones = 2;
  EXPECT_EQ(Records(),
            "18,0,0,53,cup,a.wav,100,127,0,0,0,0,0,0,\r\n"
            "18,0,0,53,cup,b.wav,0,99,0,0,0,0,0,0,\r\n");
  Kit.Pads[18].Zones = 1;
  EXPECT_EQ(Records(), "18,0,0,53,cup,a.wav,0,127,0,0,0,0,0,0,\r\n");
  // Each pad owns four slots, counted from 1, so zone 4 of pad 18 is slot 17 * 4 + 4 = 72. Its
  // name must survive the lower counts for the four rows to return below.
  EXPECT_EQ(Kit.Sounds[72].FileName, "d.wav");

  Kit.Pads[18].Zones = 4;
  EXPECT_EQ(Records(), four);
}

TEST_F(KitFileTextTest, IncompletePadsWriteNothing) {
  struct TCase {
    int Zones;
    // The array behind each list lives as long as the cases table, because the braces initialise
    // the member directly. A copy of a row would not extend that lifetime.
    std::initializer_list<const char*> Files;
  };
  const TCase cases[] = {
      {2, {"a.wav"}},                             // zone 2 empty: not even zone 1 is written
      {2, {"", "b.wav"}},                         // zone 1 empty
      {4, {"a.wav", "b.wav", "c.wav"}},           // zone 4 empty
      {0, {"a.wav", "b.wav", "c.wav", "d.wav"}},  // counts typed but not yet clamped
      {5, {"a.wav", "b.wav", "c.wav", "d.wav"}},
      {9, {"a.wav", "b.wav", "c.wav", "d.wav"}},
      {-1, {"a.wav"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("Zones " + std::to_string(c.Zones));
    TKit fresh;
    fresh.DefaultFill();
    // Fill overwrites just the listed slots, so names left by an earlier row could otherwise fill
    // the very gap a later row depends on.
    Kit = fresh;
    Fill(5, c.Zones, c.Files);
    // The predicate and the writer must agree on what counts as complete.
    EXPECT_FALSE(IsCompletePad(Kit, 5));
    EXPECT_EQ(Records(), "");
  }
}

// Input is UTF-8 and output has one byte per character: C3 9F becomes DF and C3 A9 becomes E9.
TEST_F(KitFileTextTest, TextsAreEncodedAsWindows1252) {
  Kit.Pads[2].Name = "Gro\xC3\x9F Bass";
  Fill(2, 1, {"caf\xC3\xA9.wav"});
  EXPECT_EQ(Records(), "2,0,0,36,Gro\xDF Bass,caf\xE9.wav,0,127,0,0,0,0,0,0,\r\n");
  // The euro sign is the telling case: E2 82 AC becomes 80, a byte that Latin-1 does not give to
  // that character.
  const std::string header = "vst samples,\r\n\x80,\r\n,\r\n\xA9 2024,\r\n";
  EXPECT_EQ(KitFileText(Kit, "/kits/\xE2\x82\xAC", "", "\xC2\xA9 2024").substr(0, header.size()),
            header);
}

struct TKitNameCase {
  const char* FileName;
  const char* KitName;
  const char* OutputPath;
};

// The kit name is what follows the last slash, less one .txt ending in any case. The path gains
// .txt only if that ending is absent, so b.txt.txt gives the name b.txt and an unchanged path. A
// backslash is no separator here, and .txt in a folder name does not count.
TEST(KitFileName, KitNameAndOutputPath) {
  const TKitNameCase cases[] = {
      {"/kits/rock", "rock", "/kits/rock.txt"},
      {"/kits/rock.txt", "rock", "/kits/rock.txt"},
      {"rock.TXT", "rock", "rock.TXT"},
      {"kits/rock.TxT", "rock", "kits/rock.TxT"},
      {"drumkit", "drumkit", "drumkit.txt"},
      {"/a/b.txt.txt", "b.txt", "/a/b.txt.txt"},
      {"rock.txt.bak", "rock.txt.bak", "rock.txt.bak.txt"},
      {"/kits.txt/rock", "rock", "/kits.txt/rock.txt"},
      {"C:\\kits\\rock", "C:\\kits\\rock", "C:\\kits\\rock.txt"},
      {"/kits/", "", "/kits/.txt"},
      {".txt", "", ".txt"},
  };
  for (const TKitNameCase& c : cases) {
    SCOPED_TRACE(c.FileName);
    EXPECT_EQ(KitName(c.FileName), c.KitName);
    EXPECT_EQ(KitOutputPath(c.FileName), c.OutputPath);
  }
}

struct TRefusalCase {
  // Also serves as the test name suffix, so it must be unique and made of characters GoogleTest
  // accepts in names, with no spaces.
  const char* Label;
  std::function<void(TKit&, std::string&, std::string&, std::string&)> Change;
  // The text after the common "Cannot save the kit: " prefix.
  const char* Message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TRefusalCase& c, std::ostream* out) {
  *out << c.Label;
}

class KitFileTextRefusal : public testing::TestWithParam<TRefusalCase> {};

TEST_P(KitFileTextRefusal, NamesTheTextThatWouldBreakTheFile) {
  TKit kit;
  kit.DefaultFill();
  // Pad 3 must be complete, since its texts are checked only if its rows are written. Its zones 1
  // and 2 are slots 2 * 4 + 1 = 9 and 10.
  kit.Pads[3].Zones = 2;
  kit.Sounds[9].FileName = "sn_hard.wav";
  kit.Sounds[10].FileName = "sn_soft.wav";
  std::string fileName = "/kits/rock";
  std::string directory = "samples";
  std::string copyright = "me";
  GetParam().Change(kit, fileName, directory, copyright);
  try {
    KitFileText(kit, fileName, directory, copyright);
    // Reached only if nothing was thrown. An exception of another type passes the handler and
    // fails the test too.
    FAIL() << "no refusal";
  } catch (const EKitSaveError& error) {
    EXPECT_EQ(std::string(error.what()), std::string("Cannot save the kit: ") + GetParam().Message);
  }
}

// Messages locate the text by pad, and by zone for a sample name. Byte offsets count from 0, so FF
// after "x" is at offset 1. Of two characters without a Windows-1252 byte, the first is reported:
// E5 A4 AA decodes to U+592A. A lone C3 announces a second byte that never comes, hence the
// separate wording for a cut sequence.
INSTANTIATE_TEST_SUITE_P(
    Cases, KitFileTextRefusal,
    testing::Values(
        TRefusalCase{"CommaInPadName",
                     [](TKit& k, auto&, auto&, auto&) { k.Pads[3].Name = "snare,1"; },
                     "pad 3: the pad name contains a comma"},
        TRefusalCase{"CommaInFileName",
                     [](TKit& k, auto&, auto&, auto&) { k.Sounds[10].FileName = "a,b.wav"; },
                     "pad 3, zone 2: the sample file name contains a comma"},
        TRefusalCase{"LineFeedInFileName",
                     [](TKit& k, auto&, auto&, auto&) { k.Sounds[9].FileName = "a\nb.wav"; },
                     "pad 3, zone 1: the sample file name contains a line feed"},
        TRefusalCase{"CarriageReturnInPadName",
                     [](TKit& k, auto&, auto&, auto&) { k.Pads[3].Name = "sn\r"; },
                     "pad 3: the pad name contains a carriage return"},
        TRefusalCase{"CommaInKitName", [](TKit&, auto& f, auto&, auto&) { f = "/kits/rock,pop"; },
                     "the kit name contains a comma"},
        TRefusalCase{"LineFeedInDirectory", [](TKit&, auto&, auto& d, auto&) { d = "C:\\a\nb"; },
                     "the sample directory contains a line feed"},
        TRefusalCase{"CommaInCopyright", [](TKit&, auto&, auto&, auto& c) { c = "me, myself"; },
                     "the copyright text contains a comma"},
        TRefusalCase{
            "CharacterWithoutByte",
            [](TKit& k, auto&, auto&, auto&) { k.Pads[3].Name = "\xE5\xA4\xAA\xE9\xBC\x93"; },
            "pad 3: the pad name contains the character U+592A, which Windows-1252 cannot "
            "represent"},
        TRefusalCase{
            "InvalidUtf8",
            [](TKit& k, auto&, auto&, auto&) { k.Sounds[10].FileName = "x\xFF.wav"; },
            "pad 3, zone 2: the sample file name is not valid UTF-8 (byte 0xFF at offset 1)"},
        TRefusalCase{"InvalidUtf8InCopyright", [](TKit&, auto&, auto&, auto& c) { c = "\xC3"; },
                     "the copyright text is not valid UTF-8 (sequence cut short at the end)"}),
    [](const testing::TestParamInfo<TRefusalCase>& row) { return std::string(row.param.Label); });

// Each bad text here would be refused if it were written. Pad 1 is complete, so the output also
// proves that a neighbouring bad pad does not suppress good rows.
TEST(KitFileTextUnwritten, TextsOfIncompletePadsAndUnusedZonesAreNotChecked) {
  TKit kit;
  kit.DefaultFill();
  kit.Pads[4].Name = "snare,2\n\xFF";              // incomplete: its zone 1 is empty
  kit.Sounds[3].FileName = "unused,zone\xFF.wav";  // zone 3 of pad 1, which has 1 zone
  kit.Sounds[1].FileName = "bd.wav";
  EXPECT_EQ(KitFileText(kit, "x", "", ""),
            std::string("vst samples,\r\nx,\r\n,\r\n,\r\n\r\n"
                        "1,0,0,35,kick1,bd.wav,0,127,0,0,0,0,0,0,\r\n") +
                kKitFileTrailer);
}

}  // namespace
}  // namespace zb6
