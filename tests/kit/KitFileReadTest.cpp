#include "kit/KitFileRead.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/WorkedExampleKitFile.h"
#include "kit/KitFileText.h"
#include "kit/KitReadError.h"
#include "kit/KitSaveError.h"
#include "kit/Windows1252.h"

namespace zb6 {

// Shows a warning in a failure message instead of its bytes.
[[maybe_unused]] static void PrintTo(const TKitReadWarning& warning, std::ostream* out) {
  *out << "{pad " << warning.Pad << ", line " << warning.Line << ", " << warning.Text << "}";
}

namespace {

namespace fs = std::filesystem;

using test::kKitFileTrailer;
using test::kRockKitFileHeader;
// Records begin at line 6.
using test::RockKitFile;

// The worked example's records, and others of the same pads, each with its line end.
const std::string Kick = "1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,0,0,\r\n";
// The velocity ranges of the two snare records, 100-127 and 0-99, are those a save writes for a
// pad of two zones, so the pair comes back unchanged.
const std::string SnareHard = "3,0,0,38,snare1,sn_hard.wav,100,127,0,0,0,0,0,0,\r\n";
const std::string SnareSoft = "3,0,0,38,snare1,sn_soft.wav,0,99,0,0,0,0,0,0,\r\n";
// The last field is the group, 1 here and 0 in the other records.
const std::string HiHat = "7,0,0,42,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1,\r\n";

// What a save of the opened kit writes, under the kit name "rock".
std::string SavedAgain(const TKitFileContents& contents) {
  // Warnings are not passed on: the save sees just the kit and the two header texts, as after an
  // edit in the window.
  return KitFileText(contents.Kit, "rock", contents.SampleDirectory, contents.Copyright);
}

std::string WithLineFeedsOnly(std::string text) {
  std::string out;
  // Drops every carriage return, so each CR LF becomes a lone LF and the line numbers stay the
  // same.
  for (char c : text)
    if (c != '\r') out += c;
  return out;
}

TEST(KitFileRead, WorkedExample) {
  const TKitFileContents contents = ReadKitFileText(test::kWorkedExampleKitFile);
  EXPECT_TRUE(contents.Warnings.empty());
  EXPECT_EQ(contents.KitName, "rock");
  EXPECT_EQ(contents.SampleDirectory, "C:\\samples\\rock");
  EXPECT_EQ(contents.Copyright, "jorin vasko");

  const TKit& kit = contents.Kit;
  EXPECT_EQ(kit.CurrentPad, 1);
  // The fields are name, key, zone count, group and first sound slot. With four slots to a pad,
  // pad 3 starts at (3 - 1) * 4 + 1 = 9 and pad 7 at 25.
  EXPECT_EQ(kit.Pads[3], (TPad{"snare1", 38, 2, 0, 9}));
  EXPECT_EQ(kit.Sounds[9].FileName, "sn_hard.wav");
  EXPECT_EQ(kit.Sounds[10].FileName, "sn_soft.wav");
  EXPECT_EQ(kit.Pads[7], (TPad{"closeHH", 42, 1, 1, 25}));
  EXPECT_EQ(kit.Sounds[25].FileName, "hh_closed.wav");
  EXPECT_EQ(kit.Sounds[1].FileName, "bd01.wav");

  // Every other pad is the default pad with no sample; no slot has a path yet.
  TKit expected;
  // The default names, keys and groups of pads 1, 3 and 7 are those of the worked example, so the
  // second zone of pad 3 is the one pad setting to change before the whole kits are compared.
  expected.DefaultFill();
  expected.Pads[3].Zones = 2;
  expected.Sounds[1].FileName = "bd01.wav";
  expected.Sounds[9].FileName = "sn_hard.wav";
  expected.Sounds[10].FileName = "sn_soft.wav";
  expected.Sounds[25].FileName = "hh_closed.wav";
  EXPECT_EQ(kit, expected);

  // The text is compared byte for byte, header, line ends and end marker included.
  EXPECT_EQ(SavedAgain(contents), test::kWorkedExampleKitFile);
}

// Every pad with four zones, names beyond ASCII as the file holds them (Windows-1252).
TEST(KitFileRead, EighteenPadsOfFourZonesWithWindows1252Names) {
  // One name for each pad, in the file's own bytes. Some literals are split because a hex escape
  // takes in all hex digits that follow: written in one piece, "\x8A" and "a" would be read as a
  // single escape.
  const char* names[PadCount] = {
      "Gro\xDF",
      "caf\xE9",
      "\x80uro",
      "\x8A"
      "a\x9F"
      "e",
      "\xC6ther",
      "na\xEFve",
      "\xA9 me",
      "pi\xF1"
      "a",
      "\x93q\x94",
      "\xBD step",
      "t\xF4m",
      "\xDC"
      "ber",
      "\x8C\x9C",
      "\xB5s",
      "\xA0nbsp",
      "\x99tm",
      "\xFF",
      "\xC0\xFE",
  };
  // Zone 1 is the loudest, and together the four ranges cover 0 to 127 without a gap or an
  // overlap. They have to be the ranges a save writes for four zones, or the file would draw
  // warnings and not come back the same.
  const char* ranges[ZonesPerPad] = {"121,127", "96,120", "66,95", "0,65"};
  std::string records;
  // The key is the pad number plus 30 and the group its remainder by 3, so a record that landed on
  // the wrong pad would show. Pad 1 gets key 31 and group 1, pad 18 key 48 and group 0.
  for (int pad = 1; pad <= PadCount; ++pad)
    for (int zone = 1; zone <= ZonesPerPad; ++zone)
      records += std::to_string(pad) + ",0,0," + std::to_string(pad + 30) + "," + names[pad - 1] +
                 "," + names[pad - 1] + "_" + std::to_string(zone) + ".wav," + ranges[zone - 1] +
                 ",0,0,0,0,0," + std::to_string(pad % 3) + ",\r\n";
  const std::string file = RockKitFile(records);

  const TKitFileContents contents = ReadKitFileText(file);
  EXPECT_TRUE(contents.Warnings.empty());
  // The kit holds UTF-8: the single byte DF becomes the two bytes C3 9F.
  EXPECT_EQ(contents.Kit.Pads[1].Name, "Gro\xC3\x9F");
  // In Windows-1252 the byte 0x80 is the euro sign, U+20AC, which takes three bytes in UTF-8. A
  // plain Latin-1 conversion would give a control character.
  EXPECT_EQ(contents.Kit.Pads[3].Name, "\xE2\x82\xACuro");
  EXPECT_EQ(contents.Kit.Pads[4].Name,
            "\xC5\xA0"
            "a\xC5\xB8"
            "e");
  EXPECT_EQ(contents.Kit.Pads[9].Name, "\xE2\x80\x9Cq\xE2\x80\x9D");
  // Slot 72 is the last one: (18 - 1) * 4 + 4, the fourth zone of pad 18.
  EXPECT_EQ(contents.Kit.Sounds[72].FileName, "\xC3\x80\xC3\xBE_4.wav");
  EXPECT_EQ(contents.Kit.Sounds[1].FileName, "Gro\xC3\x9F_1.wav");
  for (int pad = 1; pad <= PadCount; ++pad) {
    EXPECT_EQ(contents.Kit.Pads[pad].Zones, 4) << "pad " << pad;
    EXPECT_EQ(contents.Kit.Pads[pad].RootKey, pad + 30) << "pad " << pad;
  }
  EXPECT_EQ(SavedAgain(contents), file);
}

// A file the kit can hold: what it warns of and what a save then writes.
struct TOpenCase {
  const char* Label;
  std::string File;
  // Compared in order, each with its pad, its line and its text. An empty list means the file has
  // to open without a word.
  std::vector<TKitReadWarning> Warnings;
  // These are the records in the form a save gives them, so they differ from those in File
  // wherever the reader sorted, clamped or dropped something.
  std::string Records;  // of the save; empty when it writes none
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TOpenCase& c, std::ostream* out) {
  *out << c.Label;
}

class KitFileOpens : public testing::TestWithParam<TOpenCase> {};

TEST_P(KitFileOpens, WithItsWarnings) {
  const TKitFileContents contents = ReadKitFileText(GetParam().File);
  EXPECT_EQ(contents.Warnings, GetParam().Warnings);
  EXPECT_EQ(SavedAgain(contents), RockKitFile(GetParam().Records));
}

// Differences in form that lose nothing: LF line ends, blank lines, blanks around numbers, a
// missing final comma, pads in any order, a missing empty line before the records. Each opens
// without a warning and is saved in the standard form. Blanks in a name or file name are part of
// the text and are kept. The zero byte after the end marker is added as std::string(1, '\0')
// because a literal would end there.
INSTANTIATE_TEST_SUITE_P(
    Silently, KitFileOpens,
    testing::Values(
        TOpenCase{"LineFeedsOnly",
                  WithLineFeedsOnly(RockKitFile(Kick + SnareHard + SnareSoft)),
                  {},
                  Kick + SnareHard + SnareSoft},
        TOpenCase{"MixedLineEnds",
                  "vst samples,\nrock,\r\nC:\\samples\\rock,\njorin vasko,\r\n\n" + Kick +
                      "3,0,0,38,snare1,sn_hard.wav,100,127,0,0,0,0,0,0,\n" + SnareSoft + "\n-1",
                  {},
                  Kick + SnareHard + SnareSoft},
        TOpenCase{"RecordWithoutFinalComma",
                  RockKitFile("1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,0,0\r\n"),
                  {},
                  Kick},
        TOpenCase{"BlankLinesAndBlanksAroundNumbers",
                  RockKitFile("\r\n 1 ,0, 0,\t35,kick1,bd01.wav,0 ,127,0,0,0,0,0,0 , \r\n  \r\n\t\r\n" +
                          SnareHard + "\r\n" + SnareSoft),
                  {},
                  Kick + SnareHard + SnareSoft},
        TOpenCase{"PadsInAnyOrder",
                  RockKitFile(HiHat + SnareHard + SnareSoft + Kick),
                  {},
                  Kick + SnareHard + SnareSoft + HiHat},
        TOpenCase{"NoEmptyLineBeforeTheRecords",
                  "vst samples\r\nrock,\r\nC:\\samples\\rock,\r\njorin vasko,\r\n" + Kick + "-1",
                  {},
                  Kick},
        TOpenCase{"AnythingAfterTheEndMarker",
                  RockKitFile(Kick) + "\x81\r\x90,,,\r\nvst samples,\r\n" + std::string(1, '\0'),
                  {},
                  Kick},
        TOpenCase{"EmptyNameAndBlanksInTexts",
                  RockKitFile("1,0,0,35,, bd 01.wav ,0,127,0,0,0,0,0,0,\r\n"),
                  {},
                  "1,0,0,35,, bd 01.wav ,0,127,0,0,0,0,0,0,\r\n"},
        TOpenCase{"AsLargeAsAllowed",
                  [] {
                    // The filling stands after the end marker, where the content is ignored, so
                    // the file reaches exactly KitFileSizeLimit bytes and still holds one record.
                    // One byte more is refused in the suite of header cases.
                    std::string file = RockKitFile(Kick);
                    return file + std::string(KitFileSizeLimit - file.size(), 'x');
                  }(),
                  {},
                  Kick}),
    [](const testing::TestParamInfo<TOpenCase>& row) { return std::string(row.param.Label); });

INSTANTIATE_TEST_SUITE_P(
    NotExactly, KitFileOpens,
    testing::Values(
        TOpenCase{"RecordsSpreadOverTheFile",
                  RockKitFile(SnareHard + Kick + SnareSoft),
                  {{3, 8,
                    "pad 3: its records are spread over the file (lines 6 and 8); they are kept "
                    "together"}},
                  Kick + SnareHard + SnareSoft},
        TOpenCase{"NotInVelocityOrder",
                  RockKitFile(SnareSoft + SnareHard),
                  {{3, 6,
                    "pad 3: its records are not in velocity order; sorted with zone 1 the "
                    "loudest: zone 1 from line 7 and zone 2 from line 6"}},
                  SnareHard + SnareSoft},
        TOpenCase{"RecordsDisagreeOnNameKeyAndGroup",
                  RockKitFile(SnareHard + "3,0,0,40,snare,sn_soft.wav,0,99,0,0,0,0,0,2,\r\n"),
                  {{3, 7,
                    "pad 3: line 7 gives the name \"snare\", the key 40 and the group 2 where "
                    "line 6 gives \"snare1\", 38 and 0; line 6's are kept"}},
                  SnareHard + SnareSoft},
        TOpenCase{"DuplicateVelocityRanges",
                  RockKitFile("3,0,0,38,snare1,sn_hard.wav,0,127,0,0,0,0,0,0,\r\n"
                          "3,0,0,38,snare1,sn_soft.wav,0,127,0,0,0,0,0,0,\r\n"),
                  {{3, 6,
                    "pad 3: the velocity ranges 0-127 and 0-127 are not those of 2 zones (100-127 "
                    "and 0-99), which will be written"}},
                  SnareHard + SnareSoft},
        TOpenCase{"OneZoneWithAnotherRange",
                  RockKitFile("1,0,0,35,kick1,bd01.wav,10,127,0,0,0,0,0,0,\r\n"),
                  {{1, 6,
                    "pad 1: the velocity range 10-127 is not the one of 1 zone (0-127), which "
                    "will be written"}},
                  Kick},
        TOpenCase{"NonZeroInTheZeroFields",
                  RockKitFile("1,5,0,35,kick1,bd01.wav,0,127,0,0,7,0,0,0,\r\n"),
                  {{1, 6,
                    "pad 1: line 6 holds 5 in field 2 and 7 in field 11 where a kit file holds "
                    "0; dropped"}},
                  Kick},
        TOpenCase{"KeyAndGroupAboveTheControls",
                  RockKitFile("1,0,0,128,kick1,bd01.wav,0,127,0,0,0,0,0,200,\r\n"),
                  {{1, 6, "pad 1: line 6 gives the key 128, outside 1 to 127; 127 is kept"},
                   {1, 6, "pad 1: line 6 gives the group 200, outside 0 to 127; 127 is kept"}},
                  "1,0,0,127,kick1,bd01.wav,0,127,0,0,0,0,0,127,\r\n"},
        TOpenCase{"KeyAndGroupBelowTheControls",
                  RockKitFile("1,0,0,0,kick1,bd01.wav,0,127,0,0,0,0,0,-1,\r\n"),
                  {{1, 6, "pad 1: line 6 gives the key 0, outside 1 to 127; 1 is kept"},
                   {1, 6, "pad 1: line 6 gives the group -1, outside 0 to 127; 0 is kept"}},
                  "1,0,0,1,kick1,bd01.wav,0,127,0,0,0,0,0,0,\r\n"},
        TOpenCase{"RecordWithoutFileName",
                  RockKitFile(SnareHard + "3,0,0,38,snare1,,0,99,0,0,0,0,0,0,\r\n" + Kick),
                  {{3, 7,
                    "pad 3: line 7 names no sample file for zone 2; a save leaves the pad out "
                    "until it has one"}},
                  Kick},
        TOpenCase{
            "WarningsPadByPad",
            RockKitFile("7,0,0,0,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1,\r\n" + SnareSoft + SnareHard),
            {{3, 7,
              "pad 3: its records are not in velocity order; sorted with zone 1 the "
              "loudest: zone 1 from line 8 and zone 2 from line 7"},
             {7, 6, "pad 7: line 6 gives the key 0, outside 1 to 127; 1 is kept"}},
            SnareHard + SnareSoft + "7,0,0,1,closeHH,hh_closed.wav,0,127,0,0,0,0,0,1,\r\n"}),
    [](const testing::TestParamInfo<TOpenCase>& row) { return std::string(row.param.Label); });

// A comma the header line holds is kept for the window's edit; the save refuses it until changed.
TEST(KitFileRead, CommaInTheCopyrightIsKeptWithAWarning) {
  // A header line is split at its final comma alone, so "jorin, vasko," gives the text "jorin,
  // vasko" with the inner comma in it.
  const TKitFileContents contents = ReadKitFileText(
      "vst samples,\r\nrock,\r\nC:\\samples,\r\njorin, vasko,\r\n\r\n" + Kick + kKitFileTrailer);
  EXPECT_EQ(contents.Copyright, "jorin, vasko");
  EXPECT_EQ(contents.Warnings,
            (std::vector<TKitReadWarning>{
                {0, 4,
                 "line 4: the copyright text contains a comma, which the kit file cannot hold; "
                 "change it before saving"}}));
  try {
    // The comma gets through reading but not through saving, where it would look like the end of a
    // field.
    SavedAgain(contents);
    ADD_FAILURE() << "the save took the comma";
  } catch (const EKitSaveError& error) {
    EXPECT_STREQ(error.what(), "Cannot save the kit: the copyright text contains a comma");
  }
}

TEST(KitFileRead, WarningsMakeOneMessage) {
  // Without warnings the text is empty, headline included, so an empty result means there is
  // nothing to show.
  EXPECT_EQ(KitReadWarningText({}), "");
  EXPECT_EQ(KitReadWarningText({{0, 4, "line 4: first"}, {3, 7, "pad 3: second"}}),
            "The kit was opened with these changes:\nline 4: first\npad 3: second");
}

struct TRefusalCase {
  const char* Label;
  std::string File;
  // Counted from 1. It is 0 when the problem belongs to no single line, as with a file that is too
  // large.
  int Line;
  std::string Message;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TRefusalCase& c, std::ostream* out) {
  *out << c.Label;
}

class KitFileRefused : public testing::TestWithParam<TRefusalCase> {};

TEST_P(KitFileRefused, NamingTheLineAndTheProblem) {
  try {
    ReadKitFileText(GetParam().File);
    // FAIL leaves the test at once. It does not throw an EKitReadError, so the handler below
    // cannot take it for a refusal.
    FAIL() << "the file was opened";
  } catch (const EKitReadError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().Message);
    // The line is checked on its own as well as in the message, because callers can ask the error
    // for it without parsing the text.
    EXPECT_EQ(error.Line(), GetParam().Line);
  }
}

// A record of pad 1 with one field replaced.
std::string KickWith(int field, const std::string& value) {
  // The same fields as Kick, so the replaced one is the only thing that can be wrong with the
  // record.
  std::vector<std::string> fields = {"1",   "0", "0", "35", "kick1", "bd01.wav", "0",
                                     "127", "0", "0", "0",  "0",     "0",        "0"};
  // Fields are counted from 1, as in the messages, hence the subtraction. The value should hold no
  // comma, or the record would have more than 14 fields.
  fields[static_cast<std::size_t>(field - 1)] = value;
  std::string line;
  for (const std::string& text : fields) line += text + ",";
  return line + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    kRockKitFileHeader, KitFileRefused,
    testing::Values(
        TRefusalCase{"Empty", "", 1, "line 1: the file is empty"},
        TRefusalCase{"NotAKitFile", std::string("RIFF$\0\0\0WAVEfmt ", 16), 1,
                     "line 1: a kit file starts with the line \"vst samples,\""},
        TRefusalCase{"ByteOrderMark", "\xEF\xBB\xBF" + RockKitFile(Kick), 1,
                     "line 1: the file starts with a UTF-8 byte order mark; a kit file is "
                     "Windows-1252 text"},
        TRefusalCase{"CarriageReturnsAlone", "vst samples,\rrock,\rC:\\,\rme,\r\r-1\r", 1,
                     "line 1: the lines end in CR alone; a kit file's lines end in CR LF or LF"},
        TRefusalCase{"EndsInTheHeader", "vst samples,\r\nrock,\r\n", 3,
                     "line 3: the file ends where the sample directory belongs"},
        TRefusalCase{"CopyrightLineMissing",
                     "vst samples,\r\nrock,\r\nC:\\samples\\rock,\r\n\r\n" + Kick + kKitFileTrailer, 4,
                     "line 4: the line where the copyright text belongs has no final comma; a "
                     "header line is missing"},
        TRefusalCase{"EndMarkerInTheHeader", "vst samples,\r\nrock,\r\n-1\r\n", 3,
                     "line 3: the end marker \"-1\" where the sample directory belongs; a header "
                     "line is missing"},
        TRefusalCase{"UndefinedByteInTheDirectory",
                     "vst samples,\r\nrock,\r\nC:\\\x90,\r\nme,\r\n\r\n-1\r\n", 3,
                     "line 3: the sample directory contains the byte 0x90 (at offset 3), which "
                     "Windows-1252 leaves undefined"},
        TRefusalCase{"OneByteTooLarge", std::string(KitFileSizeLimit + 1, '\n'), 0,
                     "the file has 1048577 bytes; a kit file has at most 1048576 (1 MiB)"}),
    [](const testing::TestParamInfo<TRefusalCase>& row) { return std::string(row.param.Label); });

INSTANTIATE_TEST_SUITE_P(
    Records, KitFileRefused,
    testing::Values(
        TRefusalCase{"TwelveFields", RockKitFile(Kick + "1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,\r\n"),
                     7, "line 7: the record has 12 fields; a record has 14"},
        TRefusalCase{"FifteenFields", RockKitFile("1,0,0,35,kick1,bd01.wav,0,127,0,0,0,0,0,0,x,\r\n"),
                     6, "line 6: the record has 15 fields; a record has 14"},
        TRefusalCase{"OneField", RockKitFile("hello\r\n"), 6,
                     "line 6: the record has 1 field; a record has 14"},
        TRefusalCase{"CutShortInARecord", kRockKitFileHeader + std::string("1,0,0,35,kick1,bd0"), 6,
                     "line 6: the record has 6 fields; a record has 14"},
        TRefusalCase{"PadNotANumber", RockKitFile(KickWith(1, "x")), 6,
                     "line 6: field 1 (the pad number) \"x\" is not a whole number"},
        TRefusalCase{"PadZero", RockKitFile(KickWith(1, "0")), 6,
                     "line 6: the pad number 0 is outside 1 to 18"},
        TRefusalCase{"PadNineteen", RockKitFile(Kick + KickWith(1, "19")), 7,
                     "line 7: the pad number 19 is outside 1 to 18"},
        TRefusalCase{"KeyNotANumber", RockKitFile(KickWith(4, "3x")), 6,
                     "line 6: field 4 (the key) \"3x\" is not a whole number"},
        TRefusalCase{"KeyWithAnUndefinedByte", RockKitFile(KickWith(4, "\x81")), 6,
                     "line 6: field 4 (the key) is not a whole number"},
        TRefusalCase{"KeyAFraction", RockKitFile(KickWith(4, "35.5")), 6,
                     "line 6: field 4 (the key) \"35.5\" is not a whole number"},
        TRefusalCase{"LowestVelocityEmpty", RockKitFile(KickWith(7, "")), 6,
                     "line 6: field 7 (the lowest velocity) is empty; it holds a number"},
        TRefusalCase{"HighestVelocityTooLarge", RockKitFile(KickWith(8, "2147483648")), 6,
                     "line 6: field 8 (the highest velocity) \"2147483648\" is too large a number"},
        TRefusalCase{"ZeroFieldNotANumber", RockKitFile(KickWith(12, "zero")), 6,
                     "line 6: field 12 \"zero\" is not a whole number"},
        TRefusalCase{"GroupLongNumberShortened",
                     RockKitFile(KickWith(14, "123456789012345678901234567890")), 6,
                     "line 6: field 14 (the group) \"123456789012345678901234...\" is too large a "
                     "number"},
        TRefusalCase{"FifthRecordOfAPad",
                     RockKitFile(SnareHard + SnareSoft + Kick + SnareHard + SnareSoft + SnareHard), 11,
                     "line 11: a fifth record of pad 3; a pad has at most 4 zones"},
        TRefusalCase{"UndefinedByteInAName", RockKitFile(KickWith(5, "sn\x81")), 6,
                     "line 6: the pad name contains the byte 0x81 (at offset 2), which "
                     "Windows-1252 leaves undefined"},
        TRefusalCase{"UndefinedByteInAFileName", RockKitFile(KickWith(6, "\x8D.wav")), 6,
                     "line 6: the sample file name contains the byte 0x8D (at offset 0), which "
                     "Windows-1252 leaves undefined"},
        TRefusalCase{"CarriageReturnInARecord", RockKitFile(Kick + KickWith(5, "kick\r1")), 7,
                     "line 7: a carriage return inside the line; lines end in CR LF or LF"},
        TRefusalCase{"NoEndMarker", kRockKitFileHeader + Kick + SnareHard, 7,
                     "line 7: the file ends here without the end marker \"-1\"; it may have been "
                     "cut short"},
        TRefusalCase{"NoEndMarkerAfterBlankLines", kRockKitFileHeader + Kick + "\r\n\r\n", 8,
                     "line 8: the file ends here without the end marker \"-1\"; it may have been "
                     "cut short"}),
    [](const testing::TestParamInfo<TRefusalCase>& row) { return std::string(row.param.Label); });

// Characters a kit text can hold, as UTF-8: Windows-1252 less the comma, CR and LF.
std::vector<std::string> TextCharacters() {
  std::vector<std::string> characters;
  // All 256 byte values are tried, control characters included, so the random texts are not
  // limited to printable ones.
  for (int value = 0; value <= 0xFF; ++value) {
    // These three divide fields and lines in the file, and a save refuses a text that holds one.
    if (value == ',' || value == '\r' || value == '\n') continue;
    const TWindows1252Result decoded = Windows1252ToUtf8(std::string(1, static_cast<char>(value)));
    // Bytes that Windows-1252 leaves undefined, such as 0x81, do not decode and are skipped. An
    // entry may be several bytes long once it is UTF-8.
    if (decoded.Ok()) characters.push_back(decoded.Bytes);
  }
  return characters;
}

// Makes kits and texts that a kit file can hold without loss, so any difference after a round trip
// comes from the writer or the reader. All draws take from one generator, so the order of calls
// decides what a test gets.
class TRandomKits {
 public:
  std::string Text(int shortest, int longest) {
    // Built at the first call and then shared, as the list does not change.
    static const std::vector<std::string> characters = TextCharacters();
    std::string text;
    // The length counts characters, not bytes; 12 characters can take more than 12 bytes of UTF-8.
    const int length = Between(shortest, longest);
    for (int i = 0; i < length; ++i)
      text += characters[static_cast<std::size_t>(Between(0, int(characters.size()) - 1))];
    return text;
  }

  // Pads with `zones` zones each (a random count when 0): some complete, some missing a zone,
  // some without any sample, and files left in zones above the count.
  TKit Kit(int zones) {
    TKit kit;
    kit.DefaultFill();
    for (int pad = 1; pad <= PadCount; ++pad) {
      TPad& record = kit.Pads[pad];
      record.Zones = zones != 0 ? zones : Between(1, 4);
      record.Name = Text(0, 12);
      // Key and group stay in the ranges the reader accepts, 1 to 127 and 0 to 127. A value
      // outside would be clamped with a warning, and the round trip expects none.
      record.RootKey = Between(1, 127);
      record.Group = Between(0, 127);
      const int kind = Between(0, 3);  // 0 unused, 1 incomplete, 2 and 3 complete
      // The pad keeps its random name and count but gets no sample, so it is not written.
      if (kind == 0) continue;
      // The gap lies inside the zone count, or the pad would still be complete. A gap of 0 matches
      // no zone, so all are filled.
      const int gap = kind == 1 ? Between(1, record.Zones) : 0;
      // The loop runs over all four zones, not just the counted ones, which leaves files above the
      // count for the writer to ignore. The names have at least one character, because an empty
      // one means no sample.
      for (int zone = 1; zone <= ZonesPerPad; ++zone)
        if (zone != gap) kit.Sounds[kit.SoundSlot(pad, zone)].FileName = Text(1, 16);
    }
    return kit;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(FRandom); }

  // With a fixed seed each new object repeats the same sequence, so a failure can be reproduced by
  // its zone count and kit number.
  std::mt19937 FRandom{20240611};
};

// Opening what the editor wrote and saving it to the same name gives the same bytes, and the
// opened kit holds every written pad as it was.
TEST(KitFileRoundTrip, RandomKitsOfEveryZoneCount) {
  TRandomKits random;
  // 0 stands for a random count on each pad; 1 to 4 give all pads the same count. That makes five
  // groups of 40 kits.
  for (int zones = 0; zones <= ZonesPerPad; ++zones) {
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE((zones == 0 ? std::string("mixed") : std::to_string(zones)) + " zones, kit " +
                   std::to_string(round));
      const TKit kit = random.Kit(zones);
      const std::string directory = random.Text(0, 30);
      const std::string copyright = random.Text(0, 30);
      const std::string written = KitFileText(kit, "/kits/rock", directory, copyright);

      const TKitFileContents contents = ReadKitFileText(written);
      // front() is evaluated just when the assertion fails, and then there is a warning to show.
      // Stopping here keeps a changed kit from causing a long run of further failures.
      ASSERT_TRUE(contents.Warnings.empty()) << contents.Warnings.front().Text;
      EXPECT_EQ(contents.SampleDirectory, directory);
      EXPECT_EQ(contents.Copyright, copyright);
      // The two texts are compared rather than the two kits, since the kits may differ in what was
      // not written: names of incomplete pads and files above the zone count.
      EXPECT_EQ(
          KitFileText(contents.Kit, "/kits/rock", contents.SampleDirectory, contents.Copyright),
          written);
      for (int pad = 1; pad <= PadCount; ++pad) {
        // A pad with an empty zone inside its count is not in the file, so the opened kit shows
        // the default name there and not the random one.
        if (!IsCompletePad(kit, pad)) {
          EXPECT_EQ(contents.Kit.Pads[pad].Name, DefaultPadTable()[pad].Name) << "pad " << pad;
          continue;
        }
        // Compares the whole pad record: name, key, zone count, group and first slot.
        EXPECT_EQ(contents.Kit.Pads[pad], kit.Pads[pad]) << "pad " << pad;
        // Stops at the pad's own count, because files in higher zones are not written and so
        // cannot come back.
        for (int zone = 1; zone <= kit.Pads[pad].Zones; ++zone)
          EXPECT_EQ(contents.Kit.Sounds[kit.SoundSlot(pad, zone)].FileName,
                    kit.Sounds[kit.SoundSlot(pad, zone)].FileName)
              << "pad " << pad << ", zone " << zone;
      }
    }
  }
}

// Gives each test a new folder of its own, so tests cannot see one another's files.
class KitFileReadFromDisk : public testing::Test {
 protected:
  KitFileReadFromDisk() {
    std::string pattern = (fs::temp_directory_path() / "zb6-kitread-XXXXXX").string();
    // The ASSERT macros return from the function and cannot be used in a constructor; an exception
    // makes the test fail without running its body.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    Folder = pattern;
  }

  ~KitFileReadFromDisk() override {
    // With an error code remove_all reports a failure there instead of throwing, which would end
    // the program when it happens in a destructor.
    std::error_code ignored;
    fs::remove_all(Folder, ignored);
  }

  void Write(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps CR LF as given. The temporary stream is closed at the end of the
    // statement, so the file is complete when the caller reads it.
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The message of the refusal to open `path`.
  std::string Refusal(const fs::path& path) {
    try {
      // An exception of another type is not caught here and fails the test, so each refusal has to
      // arrive as an EKitReadError.
      ReadKitFile(path.string());
    } catch (const EKitReadError& error) {
      return error.what();
    }
    // No expected message has this text, so a file that opens by mistake fails the comparison and
    // shows why.
    return "(opened)";
  }

  fs::path Folder;
};

TEST_F(KitFileReadFromDisk, ReadsTheFile) {
  Write(Folder / "rock.txt", test::kWorkedExampleKitFile);
  const TKitFileContents contents = ReadKitFile((Folder / "rock.txt").string());
  EXPECT_EQ(SavedAgain(contents), test::kWorkedExampleKitFile);
}

TEST_F(KitFileReadFromDisk, RefusalsNameTheFile) {
  // The quotation mark is left open so that the expected texts can go on with a file name or, for
  // the folder itself, close it at once.
  const std::string prefix = "Cannot open the kit file \"" + Folder.string();
  EXPECT_EQ(Refusal(Folder / "none.txt"), prefix + "/none.txt\": No such file or directory");
  // A folder gets the system's own wording, while the pipe below gets the reader's text about
  // regular files.
  EXPECT_EQ(Refusal(Folder), prefix + "\": Is a directory");

  // A named pipe with no writer would block a plain open for ever.
  ASSERT_EQ(::mkfifo((Folder / "pipe.txt").c_str(), 0600), 0);
  // That this returns at all is part of the test: the reader must find out that it is no regular
  // file without waiting for a writer.
  EXPECT_EQ(Refusal(Folder / "pipe.txt"), prefix + "/pipe.txt\": it is not a regular file");

  // One byte over the limit. The content is no kit file either, but the message is about the size.
  Write(Folder / "big.txt", std::string(KitFileSizeLimit + 1, 'x'));
  EXPECT_EQ(Refusal(Folder / "big.txt"),
            prefix +
                "/big.txt\": the file has 1048577 bytes; a kit file has at most 1048576 (1 "
                "MiB)");

  // Far past the limit the message still gives the file's own size, not what was read of it.
  { std::ofstream(Folder / "huge.txt") << "vst samples,\n"; }
  // Extends the file with zero bytes without writing them here, which keeps a test with 100
  // million bytes quick. The stream above is closed first by its own block.
  fs::resize_file(Folder / "huge.txt", 100'000'000);
  EXPECT_EQ(Refusal(Folder / "huge.txt"),
            prefix +
                "/huge.txt\": the file has 100000000 bytes; a kit file has at most 1048576 (1 "
                "MiB)");
}

TEST_F(KitFileReadFromDisk, ALineProblemKeepsItsLine) {
  Write(Folder / "short.txt", kRockKitFileHeader + Kick);
  try {
    ReadKitFile((Folder / "short.txt").string());
    FAIL() << "the file was opened";
  } catch (const EKitReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "Cannot open the kit file \"" + (Folder / "short.txt").string() +
                  "\": line 6: the file ends here without the end marker \"-1\"; it may have "
                  "been cut short");
    // The error with the file name added must still carry the number, so that a caller can go to
    // the line.
    EXPECT_EQ(error.Line(), 6);
  }
}

}  // namespace
}  // namespace zb6
