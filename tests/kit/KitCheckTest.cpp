/*
 * Builds kits in memory, runs the checks over them and compares the findings whole, wording and
 * order included. TCheckedKit pairs a kit with a map from sample path to facts, and its Check
 * hands that map to CheckKit as the lookup, so those kits need no audio on disk. The rows of the
 * parameterised suites differ in how they build the kit and share one test body. The later tests
 * tie findings to the save: the headings, the list lines and, over random kits, agreement with
 * KitFileText about what is refused. The last test makes real folders, because
 * CheckSampleLocations compares places.
 */
#include "kit/KitCheck.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "kit/KitFileText.h"
#include "kit/KitSaveError.h"

namespace zb6 {

// Shows a finding in a failure message instead of its bytes.
[[maybe_unused]] static void PrintTo(const TKitFinding& finding, std::ostream* out) {
  *out << "{pad " << finding.Pad << ", zone " << finding.Zone << ", "
       << (finding.Refuses ? "refuses" : "warns") << ", " << finding.Text << "}";
}

namespace {

// An empty first text means the sample could be read. Rate, channels, bits and the float flag
// follow, and these are what the format findings spell out, here as "48000 Hz, mono, 24-bit".
const TSampleFacts Mono48k24{"", 48000, 1, 24, false, 4800};
const TSampleFacts Stereo44k16{"", 44100, 2, 16, false, 4410};

// A kit whose samples sit in /s/<file name>, with the facts the check looks up.
struct TCheckedKit {
  // DefaultFill gives each pad used here one zone, so a case sets Zones itself when it wants more.
  TKit Kit;
  std::string Directory = "C:\\samples\\rock";
  std::string Copyright = "jorin vasko";
  // The key is the path, not the pad and zone. Two zones with the same file name share one entry,
  // and the facts of the later Put count for both.
  std::map<std::string, TSampleFacts> Facts;

  TCheckedKit() { Kit.DefaultFill(); }

  // Puts `file` into a zone, found on disk with `facts`.
  void Put(int pad, int zone, const std::string& file, const TSampleFacts& facts = Mono48k24) {
    // SoundSlot turns pad and zone into an index into Sounds, four slots to a pad and counted from
    // 1: pad 3, zone 1 is slot 9.
    TSound& sound = Kit.Sounds[Kit.SoundSlot(pad, zone)];
    sound.FileName = file;
    // The path is what Check looks up, so it has to be the same string as the key stored in Facts
    // on the next line.
    sound.Path = "/s/" + file;
    Facts[sound.Path] = facts;
  }

  // Puts `file` into a zone where it was not found.
  void PutMissing(int pad, int zone, const std::string& file) {
    // Path is left as it was, so this stands for a sample that was not found just when nothing was
    // Put into the same zone before.
    Kit.Sounds[Kit.SoundSlot(pad, zone)].FileName = file;
  }

  std::vector<TKitFinding> Check() const {
    // The lambda reads Facts through this, which is sound because CheckKit gets the kit and the
    // lookup in one call and the findings come back by value.
    return CheckKit(Kit, Directory, Copyright, [this](const std::string& path) {
      const auto found = Facts.find(path);
      // The first text of the facts completes the sentence "the sample bd02.wav is ...", so a path
      // without an entry is reported with the word "missing".
      return found == Facts.end() ? TSampleFacts{"missing"} : found->second;
    });
  }
};

TEST(KitCheck, NothingToReport) {
  TCheckedKit kit;
  EXPECT_EQ(kit.Check(), std::vector<TKitFinding>{}) << "the default kit";

  // Both counted zones of pad 3 get a sample in the same format as pad 1, so this kit is complete
  // and uniform.
  kit.Kit.Pads[3].Zones = 2;
  kit.Put(3, 1, "sn_hard.wav");
  kit.Put(3, 2, "sn_soft.wav");
  kit.Put(1, 1, "bd01.wav");
  // Unused pads are not reported, whatever their name; zones above the count do not count.
  kit.Kit.Pads[5].Name = "rim,shot";
  // A zone count of 0 would be out of range on a pad in use; pad 9 has no sample, so it is passed
  // over.
  kit.Kit.Pads[9].Zones = 0;
  // Pad 1 counts one zone. The file in zone 2 is missing and has a comma in its name, and neither
  // may show up.
  kit.PutMissing(1, 2, "old,take.wav");
  // Zone 3 lies above the count of 2, so its stereo format must not enter the comparison of
  // formats.
  kit.Put(3, 3, "sn_ghost.wav", Stereo44k16);
  EXPECT_EQ(kit.Check(), std::vector<TKitFinding>{});
}

struct TCheckCase {
  // The label is also the test's name through the lambda at the end of each suite. It has to be
  // unique in its suite and made of letters, digits and underscores, or GoogleTest rejects it.
  const char* Label;
  std::function<void(TCheckedKit&)> Build;
  // Each finding is pad, zone, whether it refuses the save, and the text. Zone 0 stands for the
  // pad as a whole and pad 0 for the kit as a whole. The list is compared in order.
  std::vector<TKitFinding> Findings;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TCheckCase& c, std::ostream* out) {
  *out << c.Label;
}

class KitCheckFinds : public testing::TestWithParam<TCheckCase> {};

TEST_P(KitCheckFinds, PadByPad) {
  TCheckedKit kit;
  GetParam().Build(kit);
  // Comparing whole lists also catches a finding too many, so each row has to avoid side effects
  // such as a second format or a shared key.
  EXPECT_EQ(kit.Check(), GetParam().Findings);
}

// A pad with an empty zone inside its count gives one finding for the pad, not one for each empty
// zone, and the wording changes between one zone and several. None of these rows refuses the save,
// since a pad that is left out or a sample that is missing does not stop the file from being
// written.
INSTANTIATE_TEST_SUITE_P(
    LeftOutAndMissing, KitCheckFinds,
    testing::Values(
        TCheckCase{"PadMissingOneZone",
                   [](TCheckedKit& k) {
                     // Zones 1 and 3 are filled and zone 2 is skipped, so a gap in the middle
                     // counts as much as one at the end.
                     k.Kit.Pads[3].Zones = 3;
                     k.Put(3, 1, "sn1.wav");
                     k.Put(3, 3, "sn3.wav");
                   },
                   {{3, 0, false, "pad 3: left out of the kit file: zone 2 of 3 has no sample"}}},
        TCheckCase{"PadMissingThreeZones",
                   [](TCheckedKit& k) {
                     k.Kit.Pads[18].Zones = 4;
                     k.Put(18, 2, "cup.wav");
                   },
                   {{18, 0, false,
                     "pad 18: left out of the kit file: zones 1, 3 and 4 of 4 have no sample"}}},
        TCheckCase{
            "ZoneCountOutsideOneToFour",
            [](TCheckedKit& k) {
              // With a count of 7 the finding is about the count itself and does not list zones 2
              // to 7 as empty.
              k.Kit.Pads[2].Zones = 7;
              k.Put(2, 1, "bd02.wav");
            },
            {{2, 0, false, "pad 2: left out of the kit file: its zone count 7 is not 1 to 4"}}},
        TCheckCase{"NotFound",
                   [](TCheckedKit& k) {
                     k.Kit.Pads[3].Zones = 2;
                     k.Put(3, 1, "sn_hard.wav");
                     k.PutMissing(3, 2, "sn_soft.wav");
                   },
                   {{3, 2, false, "pad 3, zone 2: the sample sn_soft.wav is missing"}}},
        TCheckCase{"FoundButGoneOrUnreadable",
                   [](TCheckedKit& k) {
                     k.Put(1, 1, "bd01.wav", {"not an audio file"});
                     k.Put(2, 1, "bd02.wav");
                     // The zone still has its path but the lookup no longer knows it, as when a
                     // file disappears after it was found. The wording is the same as for a sample
                     // with no path.
                     k.Facts.erase("/s/bd02.wav");
                     // These facts carry both a problem and a format; the problem alone is
                     // reported.
                     k.Put(3, 1, "sn.wav", {"empty (no frames)", 44100, 2, 16});
                   },
                   {{1, 1, false, "pad 1, zone 1: the sample bd01.wav is not an audio file"},
                    {2, 1, false, "pad 2, zone 1: the sample bd02.wav is missing"},
                    {3, 1, false, "pad 3, zone 1: the sample sn.wav is empty (no frames)"}}},
        // Played here, through libsndfile, but not by the instrument.
        TCheckCase{"NotWavOrAiff",
                   [](TCheckedKit& k) {
                     k.Kit.Pads[1].Zones = 3;
                     k.Put(1, 1, "kick.flac");
                     // The upper-case and mixed-case endings of this and the next file are
                     // accepted, so the check of the ending ignores case.
                     k.Put(1, 2, "kick.AIFF");
                     k.Put(1, 3, "kick.Wav");
                     k.Put(2, 1, "snare.ogg");
                   },
                   {{1, 1, false,
                     "pad 1, zone 1: the sample kick.flac is not a WAV or AIFF file, which the "
                     "instrument needs; File > Save kit with samples\u2026 converts it to WAV"},
                    {2, 1, false,
                     "pad 2, zone 1: the sample snare.ogg is not a WAV or AIFF file, which the "
                     "instrument needs; File > Save kit with samples\u2026 converts it to WAV"}}},
        // An imported kit whose source gave every instrument key 60; an unused pad on the key
        // does not count.
        TCheckCase{"PadsSharingAKey",
                   [](TCheckedKit& k) {
                     for (const int pad : {2, 5, 9, 12}) {
                       // Pad 9 gets the key but no sample. Pads 5 and 12 are both reported against
                       // pad 2, the first one with the key, so pad 12 does not name pad 5.
                       k.Kit.Pads[pad].RootKey = 60;
                       if (pad != 9) k.Put(pad, 1, "p" + std::to_string(pad) + ".wav");
                     }
                   },
                   {{5, 0, false, "pad 5: shares root key 60 with pad 2: MIDI cannot tell them apart"},
                    {12, 0, false,
                     "pad 12: shares root key 60 with pad 2: MIDI cannot tell them apart"}}}),
    [](const testing::TestParamInfo<TCheckCase>& row) { return std::string(row.param.Label); });

INSTANTIATE_TEST_SUITE_P(
    Formats, KitCheckFinds,
    testing::Values(
        TCheckCase{"OneAgainstTheRest",
                   [](TCheckedKit& k) {
                     // Three samples in one format make it the reference and the single other one
                     // is reported. The text says "the rest of the kit" because all the others
                     // agree.
                     k.Put(1, 1, "bd.wav");
                     k.Put(3, 1, "sn.wav");
                     k.Put(7, 1, "hh.wav", Stereo44k16);
                     k.Put(9, 1, "oh.wav");
                   },
                   {{7, 1, false,
                     "pad 7, zone 1: the sample hh.wav is 44100 Hz, stereo, 16-bit; the rest of "
                     "the kit is 48000 Hz, mono, 24-bit"}}},
        TCheckCase{"ThreeFormats",
                   [](TCheckedKit& k) {
                     // With a third format present the others no longer agree, so the wording
                     // becomes "most of the kit": two of the four samples are 48000 Hz, mono,
                     // 24-bit.
                     k.Put(1, 1, "bd.wav", Stereo44k16);
                     k.Put(2, 1, "bd2.wav");
                     k.Put(3, 1, "sn.wav");
                     // Six channels are given as a number instead of a word, and a bit depth of 0
                     // is shown as "compressed".
                     k.Put(4, 1, "sn2.wav", {"", 48000, 6, 0, false, 10});
                   },
                   {{1, 1, false,
                     "pad 1, zone 1: the sample bd.wav is 44100 Hz, stereo, 16-bit; most of the "
                     "kit is 48000 Hz, mono, 24-bit"},
                    {4, 1, false,
                     "pad 4, zone 1: the sample sn2.wav is 48000 Hz, 6 channels, compressed; most "
                     "of the kit is 48000 Hz, mono, 24-bit"}}},
        TCheckCase{"TieGoesToTheFirstInTheKit",
                   [](TCheckedKit& k) {
                     // One sample against one is a tie. Pad 2 comes before pad 5, so its format is
                     // the reference and pad 5 is reported.
                     k.Put(2, 1, "bd2.wav", Stereo44k16);
                     k.Put(5, 1, "rim.wav");
                   },
                   {{5, 1, false,
                     "pad 5, zone 1: the sample rim.wav is 48000 Hz, mono, 24-bit; the rest of "
                     "the kit is 44100 Hz, stereo, 16-bit"}}},
        TCheckCase{"FloatAgainstInteger",
                   [](TCheckedKit& k) {
                     k.Kit.Pads[3].Zones = 3;
                     k.Put(3, 1, "a.wav", {"", 48000, 1, 32, false, 10});
                     // Rate, channels and bits equal those of its neighbours; the float flag alone
                     // makes this a different format.
                     k.Put(3, 2, "b.wav", {"", 48000, 1, 32, true, 10});
                     k.Put(3, 3, "c.wav", {"", 48000, 1, 32, false, 10});
                   },
                   {{3, 2, false,
                     "pad 3, zone 2: the sample b.wav is 48000 Hz, mono, 32-bit float; the rest "
                     "of the kit is 48000 Hz, mono, 32-bit"}}},
        TCheckCase{"UnreadableSamplesAreNotCompared",
                   [](TCheckedKit& k) {
                     k.Put(1, 1, "bd.wav");
                     // The format differs from pad 1 as well, yet there must be no second finding,
                     // since the facts of an unreadable sample take no part in the comparison.
                     k.Put(2, 1, "bd2.wav", {"truncated", 44100, 2, 16, false, 0});
                   },
                   {{2, 1, false, "pad 2, zone 1: the sample bd2.wav is truncated"}}}),
    [](const testing::TestParamInfo<TCheckCase>& row) { return std::string(row.param.Label); });

INSTANTIATE_TEST_SUITE_P(
    Texts, KitCheckFinds,
    testing::Values(
        TCheckCase{"NamesOfAWrittenPadRefuse",
                   [](TCheckedKit& k) {
                     // Both zones get a file, so the pad will be written and its texts reach the
                     // kit file. That is why they refuse the save here and merely warn in the next
                     // row.
                     k.Kit.Pads[3].Zones = 2;
                     k.Kit.Pads[3].Name = "sn,are";
                     k.Put(3, 1, "sn_hard.wav");
                     // The bytes E5 A4 AA are one UTF-8 character: their payload bits 0101, 100100
                     // and 101010 join to 0x592A, the code the finding names.
                     k.Put(3, 2, "sn\xE5\xA4\xAA.wav");
                   },
                   {{3, 0, true, "pad 3: the pad name contains a comma"},
                    {3, 2, true,
                     "pad 3, zone 2: the sample file name contains the character U+592A, which "
                     "Windows-1252 cannot represent"}}},
        TCheckCase{"NamesOfALeftOutPadWarn",
                   [](TCheckedKit& k) {
                     // Zone 1 stays empty, so the pad is left out and its texts cannot spoil the
                     // file. They are still reported, as warnings after the finding that the pad
                     // is left out.
                     k.Kit.Pads[4].Zones = 2;
                     k.Kit.Pads[4].Name = "snare\n2";
                     k.Put(4, 2, "a,b.wav");
                   },
                   {{4, 0, false, "pad 4: left out of the kit file: zone 1 of 2 has no sample"},
                    {4, 0, false, "pad 4: the pad name contains a line feed"},
                    {4, 2, false, "pad 4, zone 2: the sample file name contains a comma"}}},
        TCheckCase{"DirectoryAndCopyright",
                   [](TCheckedKit& k) {
                     k.Directory = "C:\\a,b";
                     // C3 opens a two-byte UTF-8 sequence and nothing follows it, so the text is
                     // cut short at its end.
                     k.Copyright = "\xC3";
                   },
                   {{0, 0, true, "the sample directory contains a comma"},
                    {0, 0, true,
                     "the copyright text is not valid UTF-8 (sequence cut short at the end)"}}},
        TCheckCase{"EverythingInPadAndZoneOrder",
                   [](TCheckedKit& k) {
                     // The pads are filled out of order on purpose: findings about the whole kit
                     // come first, then the pad's name, then its zones by number. The missing zone
                     // has no format, so pads 1 and 3 outvote pad 2 by two to one.
                     k.Put(3, 1, "sn.wav");
                     k.Kit.Pads[2].Zones = 2;
                     k.Kit.Pads[2].Name = "kick,2";
                     k.Put(2, 1, "bd2.wav", Stereo44k16);
                     k.PutMissing(2, 2, "bd2_soft.wav");
                     k.Put(1, 1, "bd.wav");
                     k.Copyright = "a,b";
                   },
                   {{0, 0, true, "the copyright text contains a comma"},
                    {2, 0, true, "pad 2: the pad name contains a comma"},
                    {2, 1, false,
                     "pad 2, zone 1: the sample bd2.wav is 44100 Hz, stereo, 16-bit; the rest of "
                     "the kit is 48000 Hz, mono, 24-bit"},
                    {2, 2, false, "pad 2, zone 2: the sample bd2_soft.wav is missing"}}}),
    [](const testing::TestParamInfo<TCheckCase>& row) { return std::string(row.param.Label); });

// A save lists what the checks found under headings; each finding of both checks has its own.
TEST(KitCheck, EachFindingHasTheHeadingASaveListsItUnder) {
  TCheckedKit kit;
  kit.Kit.Pads[2].Zones = 2;
  kit.Put(2, 1, "bd.wav");                 // zone 2 empty: left out
  kit.Kit.Pads[2].Name = "kick,1";         // a left-out pad's name only warns
  kit.Put(4, 1, "sn.wav");
  // The key is copied from pad 4 instead of written as a number, so the two stay equal if the
  // default keys change.
  kit.Kit.Pads[5].RootKey = kit.Kit.Pads[4].RootKey;
  kit.Put(5, 1, "rim.wav");                // shares the key
  kit.PutMissing(6, 1, "tom.wav");         // missing
  kit.Put(7, 1, "hh.wav", Stereo44k16);    // another format
  kit.Put(8, 1, "oh.wav", {"truncated", 44100, 2, 16, false, 0});
  kit.Put(9, 1, "ride,2.wav");             // a written name the file cannot hold: refuses
  std::vector<std::pair<std::string, std::string>> grouped;
  // The first 14 characters are enough to tell which finding it is without repeating wording that
  // the suites above already check.
  for (const TKitFinding& finding : kit.Check())
    grouped.emplace_back(KitFindingGroup(finding), finding.Text.substr(0, 14));
  // The samples found share the folder /s and the kit file's path is empty, so the initial
  // directory text is the one finding here.
  for (const TKitFinding& finding : CheckSampleLocations(kit.Kit, "type in directory", "me", ""))
    grouped.emplace_back(KitFindingGroup(finding), finding.Text.substr(0, 14));
  TKit apart;
  apart.DefaultFill();
  // Two samples of the same name in /s1 and /s2: samples in two folders are reported even when the
  // kit file's path is empty.
  for (int pad : {1, 2}) {
    apart.Sounds[apart.SoundSlot(pad, 1)].FileName = "x.wav";
    apart.Sounds[apart.SoundSlot(pad, 1)].Path = "/s" + std::to_string(pad) + "/x.wav";
  }
  for (const TKitFinding& finding : CheckSampleLocations(apart, "C:\\x", "me", ""))
    grouped.emplace_back(KitFindingGroup(finding), finding.Text.substr(0, 14));
  // The order is that of the checks, not of the headings, so a heading can come back: "Missing
  // samples" stands for the missing tom.wav and again for the truncated oh.wav, with the mixed
  // format in between.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Pads left out of the kit file", "pad 2: left ou"},
      {"Texts the kit file cannot hold", "pad 2: the pad"},
      {"Pads that share a key", "pad 5: shares "},
      {"Missing samples", "pad 6, zone 1:"},
      {"Mixed formats", "pad 7, zone 1:"},
      {"Missing samples", "pad 8, zone 1:"},
      {"Texts the kit file cannot hold", "pad 9, zone 1:"},
      {"Initial texts", "the sample dir"},
      {"Samples the instrument will not find", "the samples ar"},
  };
  EXPECT_EQ(grouped, expected);
}

TEST(KitCheck, LinesAsTheListShowsThem) {
  const std::vector<TKitFinding> findings = {
      {0, 0, true, "the copyright text contains a comma"},
      {2, 2, false, "pad 2, zone 2: the sample bd2_soft.wav is missing"},
  };
  // A refusing finding gets the prefix "Cannot save the kit: " and a warning is shown as it is.
  EXPECT_EQ(KitCheckLines(findings),
            (std::vector<std::string>{"Cannot save the kit: the copyright text contains a comma",
                                      "pad 2, zone 2: the sample bd2_soft.wav is missing"}));
  EXPECT_TRUE(RefusesSave(findings));
  EXPECT_FALSE(RefusesSave({findings[1]}));
  EXPECT_TRUE(KitCheckLines({}).empty());
}

// The check and the save agree on every kit: the save refuses exactly when the check has a
// refusing finding, and with the first one's words.
TEST(KitCheck, RefusesWhatTheSaveRefuses) {
  // The seed is fixed, so a failing kit number can be run again. The distributions may differ
  // between standard libraries, which is one reason for the wide bounds at the end.
  std::mt19937 random(7321);
  const auto between = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Mostly texts the file holds, now and then one it cannot.
  const auto text = [&] {
    // The order matters: the kit file can hold entries 0 to 2 and refuses entries 3 to 7. A new
    // text needs the index ranges below changed with it.
    static const char* const texts[] = {"kick", "caf\xC3\xA9",  "",    "a,b", "x\ny",
                                        "r\r",  "\xE5\xA4\xAA", "\xFF"};
    // One draw in three takes a text the file refuses, from entries 3 to 7.
    return std::string(texts[between(0, 2) == 0 ? between(3, 7) : between(0, 2)]);
  };
  int refused = 0;
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("kit " + std::to_string(round));
    TCheckedKit kit;
    // One kit in ten gets a drawn directory and a third of those draws are bad, so about one kit
    // in thirty has a refusing directory. Otherwise this first finding would hide those of the
    // pads.
    kit.Directory = between(0, 9) == 0 ? text() : "C:\\samples";
    kit.Copyright = between(0, 9) == 0 ? text() : "me";
    for (int pad = 1; pad <= PadCount; ++pad) {
      // 0 and 5 lie just outside the valid counts of 1 to 4, so pads left out for their count are
      // covered too.
      kit.Kit.Pads[pad].Zones = between(0, 5);
      if (between(0, 2) == 0) kit.Kit.Pads[pad].Name = text();
      for (int zone = 1; zone <= ZonesPerPad; ++zone)
        if (between(0, 4) != 0) kit.Put(pad, zone, between(0, 4) == 0 ? text() : "s.wav");
    }
    const std::vector<TKitFinding> findings = kit.Check();
    // There is one line for each finding at the same index, which the comparison in the handler
    // relies on.
    const std::vector<std::string> lines = KitCheckLines(findings);
    try {
      KitFileText(kit.Kit, "rock", kit.Directory, kit.Copyright);
      EXPECT_FALSE(RefusesSave(findings));
    } catch (const EKitSaveError& error) {
      ++refused;
      // This has to stop the test: without a refusing finding the search below would give end()
      // and the index would lie past the last line.
      ASSERT_TRUE(RefusesSave(findings)) << error.what();
      const auto first = std::find_if(findings.begin(), findings.end(),
                                      [](const TKitFinding& finding) { return finding.Refuses; });
      EXPECT_EQ(lines[static_cast<std::size_t>(first - findings.begin())], error.what());
    }
  }
  // Both outcomes occur, or the comparison above proves little.
  EXPECT_GT(refused, 30);
  // Of 300 kits, more than 30 and fewer than 270 must be refused. A change to the odds above has
  // to keep the number between these.
  EXPECT_LT(refused, 270);
}

// The save of a kit built from drumkit folders: the kit file names bare samples, so a folder the
// lookup of the reopened kit (or the instrument) does not look in loses them.
TEST(KitCheck, SaysWhereTheSamplesWillNotBeFound) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the six X characters, so it needs a string it can change,
  // and the folder's path is then read from that same string.
  std::string pattern = (fs::temp_directory_path() / "zb6-check-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  // Folders are created but no sample files and no kit file, so the expected warnings follow from
  // the paths and the folders alone.
  for (const char* folder : {"kits/rock", "drumkits/GMkit", "drumkits/Techno"})
    fs::create_directories(root / folder);
  const std::string kitFile = (root / "kits" / "my.txt").string();
  const std::string kits = (root / "kits").string();
  const std::string gm = (root / "drumkits" / "GMkit").string();
  const std::string techno = (root / "drumkits" / "Techno").string();

  struct TCase {
    const char* Label;
    std::string Directory;
    std::string Copyright;
    // The folders of pad 1's two zones and of pad 2's zone; pad 3 is left out (zone 2 empty).
    std::string Kick, Snare, Hat, LeftOut;
    std::vector<std::string> Warnings;
  };
  const std::string elsewhere = ", neither beside the kit file nor in the folder the sample "
                                "directory names";
  // The left-out pad sits in a folder of its own in each row and must not be counted: in the last
  // row the three pads use three folders and the warning speaks of 2. The third row finds
  // kits/rock from the last part of a Windows path, and the fourth accepts a trailing slash.
  const TCase cases[] = {
      {"the drumkit folder, initial texts", "type in directory", "jorin vasko", gm, gm, gm, techno,
       {"the sample directory is still the window's initial text \"type in directory\"",
        "the copyright is still the window's initial text \"jorin vasko\"",
        "the samples kick.wav, snare.wav and hat.wav are in " + gm + elsewhere}},
      {"beside the kit file", "C:\\x", "me", kits, kits, kits, gm, {}},
      {"the sample directory's last part beside the kit", "C:\\kits\\rock", "me",
       kits + "/rock", kits + "/rock", kits + "/rock", gm, {}},
      {"the sample directory as a path here", gm + "/", "me", gm, gm, gm, techno, {}},
      {"two folders", gm, "me", gm, techno, gm, kits,
       {"the samples are in 2 folders, and the kit file names one sample directory: kick.wav "
        "and hat.wav in " + gm + "; snare.wav in " + techno}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TKit kit;
    kit.DefaultFill();
    kit.Pads[1].Zones = 2;
    kit.Pads[3].Zones = 2;
    const auto put = [&](int pad, int zone, const std::string& folder, const std::string& name) {
      TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      sound.FileName = name;
      sound.Path = folder + "/" + name;
    };
    put(1, 1, c.Kick, "kick.wav");
    put(1, 2, c.Snare, "snare.wav");
    put(2, 1, c.Hat, "hat.wav");
    put(3, 1, c.LeftOut, "tom.wav");
    std::vector<std::string> warnings;
    for (const TKitFinding& finding : CheckSampleLocations(kit, c.Directory, c.Copyright, kitFile)) {
      // These findings concern the whole kit and warn; none of them may stop a save.
      EXPECT_EQ(std::tie(finding.Pad, finding.Zone, finding.Refuses), std::tuple(0, 0, false));
      warnings.push_back(finding.Text);
    }
    EXPECT_EQ(warnings, c.Warnings);
    // Just the first row has three warnings. With an empty kit file path the two about initial
    // texts remain, and the one about the folder goes because there is no place to compare it
    // with.
    if (c.Warnings.size() == 3) {
      EXPECT_EQ(CheckSampleLocations(kit, c.Directory, c.Copyright, "").size(), 2u)
          << "without the kit file's place only the texts";
    }
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace zb6
