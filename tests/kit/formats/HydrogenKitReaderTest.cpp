/*
 * Drives the Hydrogen kit importer through two tables of documents, one of kits it must accept and
 * one of files it must refuse, plus two single tests for zone levels and the list of what was
 * mapped. An accepted row is written into a fresh temporary folder, imported, and compared pad by
 * pad and against fragments of the report. A refused row must end in EKitImportError whose message
 * gives the file, the place and the reason. Many expectations name a line of the XML, so they
 * depend on where the helpers Kit, Layer and ManyInstruments put their line breaks; changing one
 * break shifts the numbers expected in both tables.
 */
#include "kit/formats/HydrogenKitReader.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <ostream>

#include "FormatTestFolder.h"
#include "kit/formats/KitImportError.h"

namespace zb6 {
namespace {

using test::ExpectImported;
using test::TFormatTestFolder;
using test::TPadWant;

// One accepted kit: the document, the sample files that exist beside it, and what the import must
// make of them.
struct THydrogenCase {
  std::string Name;
  std::string Xml;  // kit/drumkit.xml
  // Paths from the root of the test folder, not from the kit: a <filename> of kick.wav is listed
  // here as kit/kick.wav. The files are created empty. A sample meant to be missing, such as
  // gone.wav, is left out here and wanted as "missing:gone.wav" in Pads.
  std::vector<std::string> Samples;
  // The first entry is pad 1. Pads past the end of this list are checked too: they must have the
  // default name and key and no samples, so an instrument imported by mistake fails the row.
  std::vector<TPadWant> Pads;
  // Fragments, each of which must occur within some line of NotMapped. Further report lines do not
  // fail the row, and an empty list checks nothing about the report. "@ROOT@" is replaced by the
  // test folder before the search.
  std::vector<std::string> Report;
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as the struct. Without it a failing row would be printed as the raw bytes of the
// object.
void PrintTo(const THydrogenCase& c, std::ostream* out) {
  *out << c.Name;
}

// Wraps instruments in a complete document.
std::string Kit(const std::string& instruments) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<drumkit_info xmlns=\"http://www.hydrogen-music.org/drumkit\">\n"
         "<name>Test</name>\n"
         "<instrumentList>\n" +
         instruments + "</instrumentList>\n</drumkit_info>\n";
}

// One layer on a line of its own, closed by a line break, so consecutive layers have consecutive
// line numbers. The velocities are passed as text, which lets a row write a value such as "low"
// that is no number.
std::string Layer(const std::string& file, const std::string& min, const std::string& max) {
  return "<layer><filename>" + file + "</filename><min>" + min + "</min><max>" + max +
         "</max></layer>\n";
}

// Instruments i1, i2 and so on, each with one full-range layer and no <midiOutNote>, so their keys
// follow from their place.
std::string ManyInstruments(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "<instrument><name>i" + std::to_string(i) + "</name>" +
            Layer("i" + std::to_string(i) + ".wav", "0", "1") + "</instrument>\n";
  return Kit(text);
}

// The pads wanted for the first instruments of ManyInstruments. Without a note in the source, keys
// count up from 36, so i1 gets 35 + 1 = 36 and i18 gets 53.
std::vector<TPadWant> ManyPads(int count) {
  std::vector<TPadWant> pads;
  for (int i = 1; i <= count; ++i)
    pads.push_back({"i" + std::to_string(i), 35 + i, 0, {"kit/i" + std::to_string(i) + ".wav"}});
  return pads;
}

// The sample files that ManyInstruments refers to, as paths from the test folder's root.
std::vector<std::string> ManySamples(int count) {
  std::vector<std::string> samples;
  for (int i = 1; i <= count; ++i) samples.push_back("kit/i" + std::to_string(i) + ".wav");
  return samples;
}

const THydrogenCase Kits[] = {
    {"NewLayoutWithComponents",
     Kit("<instrument><id>0</id><name>Kick</name><muteGroup>-1</muteGroup>"
         "<midiOutNote>36</midiOutNote>\n"
         "<instrumentComponent><component_id>0</component_id><gain>1</gain>\n" +
         Layer("kick_soft.wav", "0", "0.5") + Layer("kick_hard.wav", "0.5", "1") +
         "</instrumentComponent>\n"
         "<instrumentComponent><component_id>1</component_id><gain>1</gain>\n" +
         Layer("kick_room.wav", "0", "1") +
         "</instrumentComponent></instrument>\n"
         "<instrument><id>1</id><name> Snare &amp; Rim </name><midiOutNote>38</midiOutNote>\n"
         "<instrumentComponent><component_id>0</component_id>\n"
         "<layer><filename>samples/snare.wav</filename></layer>\n"
         "</instrumentComponent></instrument>\n"),
     {"kit/kick_soft.wav", "kit/kick_hard.wav", "kit/kick_room.wav", "kit/samples/snare.wav"},
     {{"Kick", 36, 0, {"kit/kick_hard.wav", "kit/kick_soft.wav"}},
      {"Snare & Rim", 38, 0, {"kit/samples/snare.wav"}}},
     {"Further components (second sets of samples), ignored: line 10"}},
    {"OlderLayoutsAndKeysByPlace",
     Kit("<instrument><name>Kick</name>\n" + Layer("kick.wav", "0", "1") +
         "</instrument>\n"
         "<instrument><name>Clap</name><filename>clap.wav</filename></instrument>\n"
         "<instrument><name>Empty</name></instrument>\n"
         "<instrument><name>Tom</name>" +
         Layer("tom_soft.wav", "0.0", "0.6") + Layer("tom_hard.wav", "0.6", "1.0") +
         "</instrument>\n"),
     {"kit/kick.wav", "kit/clap.wav", "kit/tom_soft.wav", "kit/tom_hard.wav"},
     {{"Kick", 36, 0, {"kit/kick.wav"}},
      {"Clap", 37, 0, {"kit/clap.wav"}},
      {"Tom", 39, 0, {"kit/tom_hard.wav", "kit/tom_soft.wav"}}},
     {"Without samples, not imported: \"Empty\" (instrument 3)"}},
    {"ByteOrderMarkAndLineEnds",
     "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<drumkit_info>\r\n"
     "<instrumentList><instrument><name>Kick</name>\r\n<layer><filename>kick.wav\r\n"
     "</filename></layer></instrument></instrumentList></drumkit_info>\r\n",
     {"kit/kick.wav"},
     {{"Kick", 36, 0, {"kit/kick.wav"}}},
     {}},
    {"MuteGroups",
     Kit("<instrument><name>Closed</name><muteGroup>0</muteGroup>" + Layer("a.wav", "0", "1") +
         "</instrument>\n<instrument><name>Open</name><muteGroup>0</muteGroup>" +
         Layer("a.wav", "0", "1") +
         "</instrument>\n<instrument><name>Ride</name><muteGroup>3</muteGroup>" +
         Layer("a.wav", "0", "1") +
         "</instrument>\n<instrument><name>Crash</name><muteGroup>3</muteGroup>" +
         Layer("a.wav", "0", "1") +
         "</instrument>\n<instrument><name>Kick</name><muteGroup>-1</muteGroup>" +
         Layer("a.wav", "0", "1") +
         "</instrument>\n<instrument><name>Splash</name><muteGroup>1000</muteGroup>" +
         Layer("a.wav", "0", "1") + "</instrument>\n"),
     {"kit/a.wav"},
     {{"Closed", 36, 1, {"kit/a.wav"}},
      {"Open", 37, 1, {"kit/a.wav"}},
      {"Ride", 38, 3, {"kit/a.wav"}},
      {"Crash", 39, 3, {"kit/a.wav"}},
      {"Kick", 40, 0, {"kit/a.wav"}},
      {"Splash", 41, 2, {"kit/a.wav"}}},
     {}},
    {"LayersBeyondFourAndRoundRobins",
     Kit("<instrument><name>Snare</name><midiOutNote>38</midiOutNote>\n" +
         Layer("v3.wav", "0.4", "0.6") + Layer("v1.wav", "0.8", "1") + Layer("v5.wav", "0", "0.2") +
         Layer("v1b.wav", "0.8", "1") + Layer("v2.wav", "0.6", "0.8") +
         Layer("v4.wav", "0.2", "0.4") + "</instrument>\n"),
     {"kit/v1.wav", "kit/v1b.wav", "kit/v2.wav", "kit/v3.wav", "kit/v4.wav", "kit/v5.wav"},
     {{"Snare", 38, 0, {"kit/v1.wav", "kit/v2.wav", "kit/v4.wav", "kit/v5.wav"}}},
     {"pad 1 \"Snare\": 1 round robin or stacked layer with the velocity range of another, left "
      "out: v1b.wav (velocities 102-127, line 9)",
      "pad 1 \"Snare\": 1 layer beyond 4, left out: v3.wav (velocities 51-76, line 6)",
      "pad 1 \"Snare\": the source's velocity split is replaced by the zones': zone 1 v1.wav "
      "121-127 (source 102-127), zone 2 v2.wav 96-120 (source 77-101), zone 3 v4.wav 66-95 "
      "(source 26-50), zone 4 v5.wav 0-65 (source 0-25)"}},
    {"MoreThanEighteenInstruments",
     ManyInstruments(20),
     ManySamples(20),
     ManyPads(18),
     {"2 instruments beyond the 18 pads, left out: \"i19\" (instrument 19), \"i20\" "
      "(instrument 20)"}},
    {"PathsAndNamespacePrefix",
     "<?xml version=\"1.0\"?>\n"
     "<h2:drumkit_info xmlns:h2=\"http://www.hydrogen-music.org/drumkit\">\n"
     "<h2:instrumentList>\n"
     "<h2:instrument><h2:name>Kick</h2:name><h2:midiOutNote>35</h2:midiOutNote>\n"
     "<h2:layer><h2:filename>Samples\\KICK.wav</h2:filename></h2:layer></h2:instrument>\n"
     "<h2:instrument><h2:name>Snare</h2:name><h2:midiOutNote>38</h2:midiOutNote>\n"
     "<h2:layer><h2:filename>../shared/snare.wav</h2:filename></h2:layer></h2:instrument>\n"
     "<h2:instrument><h2:name>Tom</h2:name><h2:midiOutNote>0</h2:midiOutNote>\n"
     "<h2:layer><h2:filename>@ROOT@/abs/tom.flac</h2:filename></h2:layer>\n"
     "<h2:layer><h2:filename>gone.wav</h2:filename><h2:max>0.5</h2:max></h2:layer>\n"
     "</h2:instrument>\n"
     "</h2:instrumentList></h2:drumkit_info>\n",
     {"kit/samples/kick.wav", "shared/snare.wav", "abs/tom.flac"},
     {{"Kick", 35, 0, {"kit/samples/kick.wav"}},
      {"Snare", 38, 0, {"shared/snare.wav"}},
      {"Tom", 1, 0, {"abs/tom.flac", "missing:gone.wav"}}},
     {"pad 3 \"Tom\": key 0 became 1",
      "pad 3 \"Tom\", zone 2: missing sample @ROOT@/kit/gone.wav"}},
    {"SettingsWithoutCounterpart",
     Kit("<instrument><name>Kick</name><volume>0.5</volume><pitchOffset>2</pitchOffset>"
         "<filterActive>true</filterActive><gain>1</gain>\n"
         "<layer><filename>kick.wav</filename><min>0</min><max>1</max><gain>1</gain>"
         "<pitch>1.5</pitch></layer></instrument>\n"
         "<instrument><name>Dead</name>" +
         Layer("dead.wav", "0.9", "0.1") + "</instrument>\n"),
     {"kit/kick.wav", "kit/dead.wav"},
     {{"Kick", 36, 0, {"kit/kick.wav"}}},
     {"Settings without a counterpart, ignored: filterActive",
      "pad 1 \"Kick\": the source plays it at -6.0 dB; kept as the zone levels",
      "pad 1 \"Kick\": tuned +3.50 semitones in the source",
      "Layers that never play (min above max), ignored: line 7",
      "Without samples, not imported: \"Dead\" (instrument 2)"}},
    // What changes the sound: a name the kit file cannot hold, pans in both notations, layer
    // and instrument gains, one key for every instrument.
    {"WhatChangesTheSound",
     Kit("<instrument><name>Ride (Custom, Zagrebin 22\")</name><midiOutNote>60</midiOutNote>"
         "<pan_L>0.2</pan_L><pan_R>1</pan_R><volume>0.5</volume>\n"
         "<instrumentComponent><component_id>0</component_id><gain>2</gain>\n"
         "<layer><filename>ride_soft.wav</filename><min>0</min><max>0.5</max>"
         "<gain>2.5</gain></layer>\n" +
         Layer("ride_hard.wav", "0.5", "1") +
         "</instrumentComponent></instrument>\n"
         "<instrument><name>Kick</name><midiOutNote>60</midiOutNote><pan>-0.3</pan>" +
         Layer("kick.wav", "0", "1") + "</instrument>\n"),
     {"kit/ride_soft.wav", "kit/ride_hard.wav", "kit/kick.wav"},
     {{"Ride (Custom_ Zagrebin 22_)", 60, 0, {"kit/ride_hard.wav", "kit/ride_soft.wav"}},
      {"Kick", 60, 0, {"kit/kick.wav"}}},
     {"pad 1: the kit file cannot hold the name \"Ride (Custom, Zagrebin 22\")\"; it became "
      "\"Ride (Custom_ Zagrebin 22_)\"",
      "pad 1 \"Ride (Custom_ Zagrebin 22_)\": the source's velocity split is replaced by the "
      "zones': zone 1 ride_hard.wav 100-127 (source 64-127), zone 2 ride_soft.wav 0-99 (source "
      "0-63)",
      "pad 1 \"Ride (Custom_ Zagrebin 22_)\": the source plays it at zone 1 0.0 dB, zone 2 +8.0 "
      "dB; kept as the zone levels",
      "pad 1 \"Ride (Custom_ Zagrebin 22_)\": panned 80% right in the source; the kit does not pan",
      "pad 2 \"Kick\": panned 30% left in the source",
      "Key 60 is shared by pads 1, 2 (the source gives every instrument this key): MIDI cannot "
      "tell them apart"}},
};

// Holds no state; it ties the parameter type to the suite name that TEST_P and the instantiation
// below must share. The refusals have a fixture of their own because their parameter type differs.
class HydrogenImport : public testing::TestWithParam<THydrogenCase> {};

// Runs once for each row of Kits, in a folder that ExpectImported creates and removes, so no row
// sees the files of another.
TEST_P(HydrogenImport, PadsZonesAndReport) {
  const THydrogenCase& c = GetParam();
  // The kit's folder stands for its drumkit.xml.
  ExpectImported(ImportHydrogenKit, {{"kit/drumkit.xml", c.Xml}}, c.Samples, "kit", c.Pads,
                 c.Report);
}

INSTANTIATE_TEST_SUITE_P(Kits, HydrogenImport, testing::ValuesIn(Kits),
                         [](const testing::TestParamInfo<THydrogenCase>& row) {
                           // The row's name becomes part of the test's name. GoogleTest accepts
                           // letters, digits and underscores there and rejects duplicates, so a
                           // new row needs a unique Name without spaces or hyphens.
                           return row.param.Name;
                         });

// The level of each zone, for the document to keep: layer gain, component gain and the
// instrument's volume and gain together.
TEST(HydrogenImportLevels, EachZoneCarriesItsLayersGain) {
  TFormatTestFolder folder;
  // Volume 0.5 x gain 2 x component gain 1 is 1, so each zone's level comes from its layer's gain
  // alone. No sample files are written: a zone keeps its file name and level even when the sample
  // is missing. The layer mute.wav has min equal to max and must still become a zone; it is min
  // above max that makes a layer one that never plays.
  folder.Write("kit/drumkit.xml",
               Kit("<instrument><name>Tom</name><volume>0.5</volume><gain>2</gain>\n"
                   "<instrumentComponent><component_id>0</component_id><gain>1</gain>\n"
                   "<layer><filename>soft.wav</filename><min>0</min><max>0.5</max>"
                   "<gain>2.98</gain></layer>\n"
                   "<layer><filename>hard.wav</filename><min>0.5</min><max>1</max>"
                   "<gain>1</gain></layer>\n"
                   "<layer><filename>mute.wav</filename><min>0.5</min><max>0.5</max>"
                   "<gain>0</gain></layer>\n"
                   "</instrumentComponent></instrument>\n"));
  const TImportResult result = ImportHydrogenKit(folder.Path("kit"));
  const TKit& kit = result.Kit;
  // Stops the test here on another count, since the slots read below would then belong to other
  // layers.
  ASSERT_EQ(kit.Pads[1].Zones, 3);
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(1, 1)].FileName, "hard.wav");
  EXPECT_NEAR(kit.Sounds[kit.SoundSlot(1, 1)].LevelDb, 0.0, 1e-9);
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(1, 2)].FileName, "mute.wav");
  // Gain 0 has no finite level, as 20 x log10(0) is minus infinity. The comparison is exact
  // because equal infinities compare equal, while their difference is not a number and cannot be
  // held against a tolerance.
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(1, 2)].LevelDb, -std::numeric_limits<double>::infinity());
  // The softest layer comes last although it has the highest gain: zones are ordered by velocity,
  // not by level. 20 x log10(2.98) is 9.484 to three decimals, hence the tolerance of 0.001.
  EXPECT_NEAR(kit.Sounds[kit.SoundSlot(1, 3)].LevelDb, 9.484, 0.001);
  // Pad 2 received no instrument, and its first sound must stay at 0 dB.
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(2, 1)].LevelDb, 0.0);
}

// Covers the list of what was taken over, which the table of kits does not look at: a line for
// each pad, then a line for the group the two hats share.
TEST(HydrogenImportReport, NamesEachPadAndGroup) {
  TFormatTestFolder folder;
  folder.Write("kit/drumkit.xml",
               Kit("<instrument><name>Closed</name><muteGroup>7</muteGroup><midiOutNote>42"
                   "</midiOutNote>" +
                   Layer("hh_closed.wav", "0", "1") +
                   "</instrument>\n<instrument><name>Open</name><muteGroup>7</muteGroup>"
                   "<midiOutNote>46</midiOutNote>" +
                   Layer("hh_open.wav", "0", "1") + "</instrument>\n"));
  // Names the drumkit.xml itself, where the tests above pass its folder; both forms must be
  // accepted.
  const TImportResult result = ImportHydrogenKit(folder.Path("kit/drumkit.xml"));
  // Compares the whole list, so an additional line, a changed order or a changed word fails,
  // unlike the search for fragments used for NotMapped. The parentheses around the vector keep the
  // macro from splitting its arguments at the commas between the braces.
  EXPECT_EQ(result.Mapped, (std::vector<std::string>{
                               "pad 1 \"Closed\": key 42, 1 zone (hh_closed.wav) from instrument 1",
                               "pad 2 \"Open\": key 46, 1 zone (hh_open.wav) from instrument 2",
                               "Group 7: pads 1, 2 cut each other off"}));
}

// One document that must be refused, with the fragments its error message has to contain.
struct THydrogenRefusal {
  std::string Name;
  std::string Xml;
  std::string Where;  // "line N", or the file name for refusals of the whole file
  // A fragment of the reason. It is searched for within the message, so the wording around it may
  // change freely.
  std::string Why;
  // When set, it supplies the document and Xml is ignored. The large documents are thus built when
  // their row runs, not while the table is initialised at program start. Rows that leave it out
  // get a null pointer and use Xml.
  std::string (*Make)() = nullptr;
};

void PrintTo(const THydrogenRefusal& c, std::ostream* out) {
  *out << c.Name;
}

const THydrogenRefusal Refusals[] = {
    {"NotXml", "hello", "line 1", "not well-formed XML"},
    {"Truncated",
     Kit("<instrument><name>Kick</name>" + Layer("k.wav", "0", "1") + "</instrument>\n")
         .substr(0, 150),
     "line 5", "not well-formed XML"},
    {"EntityExpansion",
     "<?xml version=\"1.0\"?>\n"
     "<!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;\">]>\n"
     "<drumkit_info><instrumentList><instrument><name>&lol2;</name>"
     "<filename>a.wav</filename></instrument></instrumentList></drumkit_info>\n",
     "line 2", "DOCTYPE"},
    {"ExternalEntity",
     "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n<drumkit_info>&x;</drumkit_info>",
     "line 1", "DOCTYPE"},
    {"AnotherRootElement", "<?xml version=\"1.0\"?>\n<song/>\n", "line 2",
     "its root element is <song>"},
    {"NoInstrumentList", "<drumkit_info><name>x</name></drumkit_info>", "line 1",
     "no <instrumentList>"},
    {"VelocityAboveOne",
     Kit("<instrument><name>K</name>\n" + Layer("k.wav", "0", "2") + "</instrument>\n"), "line 6",
     "<max> holds \"2\", not a velocity from 0 to 1"},
    {"VelocityNotANumber",
     Kit("<instrument><name>K</name>\n" + Layer("k.wav", "low", "1") + "</instrument>\n"), "line 6",
     "<min> holds \"low\""},
    {"MidiNoteOutOfRange",
     Kit("<instrument>\n<midiOutNote>300</midiOutNote>" + Layer("k.wav", "0", "1") +
         "</instrument>\n"),
     "line 6", "<midiOutNote> holds \"300\", not a whole number in 0..127"},
    {"MuteGroupNotANumber",
     Kit("<instrument>\n<muteGroup>abc</muteGroup>" + Layer("k.wav", "0", "1") + "</instrument>\n"),
     "line 6", "<muteGroup> holds \"abc\""},
    {"LayerWithoutFileName", Kit("<instrument>\n<layer><min>0</min></layer></instrument>\n"),
     "line 6", "a layer without a <filename>"},
    {"NotUtf8",
     Kit("<instrument><name>K</name>\n<name>caf\xe9</name>" + Layer("k.wav", "0", "1") +
         "</instrument>\n"),
     "line 6", "not UTF-8"},
    {"Utf16", std::string("\xff\xfe<\0d\0", 6), "line 1", "not UTF-8"},
    {"NoInstrumentHasASample", Kit("<instrument><name>K</name></instrument>\n"), "drumkit.xml",
     "no instrument has a sample"},
    {"DeepNesting", "", "drumkit.xml", "no instrument has a sample",
     [] {
       // 200000 levels make 200000 x (3 + 4) = 1.4 million characters, which stays below the 4 MiB
       // limit. The expected reason is the missing sample, so the reader has to get through the
       // whole nesting and reach its ordinary check; a reader that recursed once per level could
       // exhaust the stack here.
       std::string deep;
       for (int i = 0; i < 200000; ++i) deep += "<a>";
       for (int i = 0; i < 200000; ++i) deep += "</a>";
       return Kit("<instrument>" + deep + "</instrument>\n");
     }},
    {"TooManyInstruments", "", "line 8197", "more than 4096 instruments",
     [] { return ManyInstruments(4097); }},
    {"HugeFile", "", "drumkit.xml\"", "larger than 4 MiB",
     [] { return Kit(std::string(4u << 20, ' ')); }},
};

// The counterpart of HydrogenImport for rows of THydrogenRefusal.
class HydrogenRefused : public testing::TestWithParam<THydrogenRefusal> {};

// Passes if the import throws EKitImportError and its message holds all three parts. An exception
// of another type is not caught here, and GoogleTest reports it as a failure.
TEST_P(HydrogenRefused, WithFileAndLine) {
  const THydrogenRefusal& c = GetParam();
  TFormatTestFolder folder;
  // No samples are written for any row, so a refusal cannot depend on their presence.
  folder.Write("kit/drumkit.xml", c.Make != nullptr ? c.Make() : c.Xml);
  try {
    ImportHydrogenKit(folder.Path("kit/drumkit.xml"));
    // Reached when the import returned normally; without it, a document accepted by mistake would
    // pass the test unnoticed.
    FAIL() << "imported";
  } catch (const EKitImportError& error) {
    const std::string message = error.what();
    // The full path is required, not just the file name. Each check prints the message on failure,
    // and as they are EXPECT checks, one run shows every part that is absent.
    EXPECT_NE(message.find(folder.Path("kit/drumkit.xml")), std::string::npos) << message;
    EXPECT_NE(message.find(c.Where), std::string::npos) << message;
    EXPECT_NE(message.find(c.Why), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Malformed, HydrogenRefused, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<THydrogenRefusal>& row) {
                           // The same rule for names applies as above, but uniqueness counts
                           // within this table, since the prefix and suite name differ.
                           return row.param.Name;
                         });

}  // namespace
}  // namespace zb6
