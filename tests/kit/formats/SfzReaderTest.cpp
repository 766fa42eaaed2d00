/*
 * Imports SFZ instruments and checks the kit that comes out, the report that goes with it, and the
 * message when an instrument is refused. The tables hold SFZ text next to the result wanted, and
 * one parameterised test runs over each: one for imports, one for refusals. Separate tests cover
 * the lines about what was mapped, the velocity sensitivity and a file that is a pipe. Tests that
 * write an instrument themselves do so in a folder object of their own and then call ImportSfz on
 * kit.sfz inside it. Texts too large to read in a table are built by small generator functions.
 */
#include "kit/formats/SfzReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <map>
#include <ostream>

#include "FormatTestFolder.h"
#include "kit/formats/KitImportError.h"

namespace zb6 {
namespace {

using test::ExpectImported;
using test::TFormatTestFolder;
using test::TPadWant;

// The sample files are empty, so what a row expects can rest only on their names and presence, not
// on sound data. A row initialises the members in this order, so a new member belongs at the end,
// with a default, or every row has to change.
struct TSfzCase {
  std::string Name;
  // Relative path to text; the instrument itself is Main.
  std::map<std::string, std::string> Files;
  // Sample files made (empty), relative paths.
  std::vector<std::string> Samples;
  // In pad order, pad 1 first: the name, the key, the choke group (0 for none) and the samples
  // from the loudest zone to the softest. The prefix "missing:" marks a sample that the text names
  // but the row does not make, such as gone.wav.
  std::vector<TPadWant> Pads;
  // Pieces of report lines rather than whole ones: "pad 2 "sn_a": 1 round robin" is enough for a
  // line that goes on like the one of pad 1 in the same row. @ROOT@ stands for the folder the test
  // runs in, whose path is not known beforehand.
  std::vector<std::string> Report;
  std::string Main = "kit.sfz";
};

// GoogleTest finds this overload through the namespace of the type and prints the row's name in
// its messages instead of a dump of the whole struct.
void PrintTo(const TSfzCase& c, std::ostream* out) {
  *out << c.Name;
}

// "k36", and the sample "k36.wav", of key 36. Appended rather than "k" + string: GCC 12 at -O3
// warns falsely (-Wrestrict) on that.
std::string KeyName(int key) {
  std::string name = "k";
  name += std::to_string(key);
  return name;
}

// Built on KeyName because a pad without a label is named after its sample: k40.wav gives the pad
// name k40 that PadsOnKeys expects.
std::string KeySample(int key) {
  return KeyName(key) + ".wav";
}

// Both ends are included, one region to a line; a first key above the last gives an empty text.
// The three functions on key ranges must agree on names and order, since one row combines them.
std::string RegionsOnKeys(int first, int last) {
  std::string text;
  for (int key = first; key <= last; ++key)
    text += "<region> key=" + std::to_string(key) + " sample=" + KeySample(key) + "\n";
  return text;
}

// The pads wanted for the regions of RegionsOnKeys, each with one zone and no choke group. The row
// with 20 keys, 40 to 59, asks for pads on 40 to 57 only, because a kit has 18 pads; k58 and k59
// must then appear in the report.
std::vector<TPadWant> PadsOnKeys(int first, int last) {
  std::vector<TPadWant> pads;
  for (int key = first; key <= last; ++key) pads.push_back({KeyName(key), key, 0, {KeySample(key)}});
  return pads;
}

std::vector<std::string> SamplesOnKeys(int first, int last) {
  std::vector<std::string> samples;
  for (int key = first; key <= last; ++key) samples.push_back(KeySample(key));
  return samples;
}

// Pads come out by rising key unless a pad order line says otherwise. Of six velocity layers the
// loudest and the softest stay, so the kit still spans the range: v1, v3, v4 and v6 are kept, v2
// and v5 reported. Choke groups are numbered anew: 1 stays 1, while crash (group 200, off_by 201)
// and choke (group 201) share group 2. The kick has a group but nothing cuts it off and it cuts
// off nothing, so it gets 0. Note names count c2 as 36, which makes g9 the top key, 127.
const TSfzCase Kits[] = {
    {"InheritanceThroughEveryHeader",
     {{"kit.sfz",
       "<global> global_label=all hivel=127\n"
       "<master> master_label=kit\n"
       "<group> key=36 group_label=kick\n"
       "<region> lovel=100 sample=kick_hard.wav\n"
       "<region> hivel=99 sample=kick_soft.wav\n"
       "<group> key=38\n"  // a new group drops group_label, keeps master_label
       "<region> sample=snare.wav\n"
       "<master>\n"  // a new master drops master_label, keeps global_label
       "<group> lokey=40 hikey=40\n"
       "<region> sample=tom.wav\n"
       "<global>\n"  // a new global drops everything
       "<region> key=42 sample=hat.wav\n"}},
     {"kick_hard.wav", "kick_soft.wav", "snare.wav", "tom.wav", "hat.wav"},
     {{"kick", 36, 0, {"kick_hard.wav", "kick_soft.wav"}},
      {"kit", 38, 0, {"snare.wav"}},
      {"all", 40, 0, {"tom.wav"}},
      {"hat", 42, 0, {"hat.wav"}}},
     {}},
    {"DefinesAndNoteNames",
     {{"kit.sfz",
       "#define $KICK c2\n"
       "#define $KICK2 c#2\n"
       "#define $DIR drums/\n"
       "<region> key=$KICK2 sample=$DIRrim.wav\n"
       "<region> key=$KICK sample=$DIRkick.wav\n"
       "<region> key=Eb2 sample=$DIRclap.wav\n"
       "<region> key=g9 sample=$DIRtop.wav\n"}},
     {"drums/rim.wav", "drums/kick.wav", "drums/clap.wav", "drums/top.wav"},
     {{"kick", 36, 0, {"drums/kick.wav"}},
      {"rim", 37, 0, {"drums/rim.wav"}},
      {"clap", 39, 0, {"drums/clap.wav"}},
      {"top", 127, 0, {"drums/top.wav"}}},
     {}},
    {"ByteOrderMarkLineEndsAndCapitals",
     {{"kit.sfz",
       "\xEF\xBB\xBF<Region> key=36 sample=kick.wav\r\n"
       "<REGION> key=38 sample=snare.wav\r<region> key=40 sample=tom.wav\r\n"}},
     {"kick.wav", "snare.wav", "tom.wav"},
     {{"kick", 36, 0, {"kick.wav"}}, {"snare", 38, 0, {"snare.wav"}}, {"tom", 40, 0, {"tom.wav"}}},
     {}},
    // The order line an export writes: its keys first, as listed, the others after by key; a
    // line that is not a list of keys, or not at a line's start, orders nothing.
    {"PadOrderLineOfAnExport",
     {{"kit.sfz",
       "// pad order by key: 40 36\n"
       "<region> key=36 sample=kick.wav\n"
       "<region> key=38 sample=snare.wav\n<region> key=40 sample=tom.wav\n"}},
     {"kick.wav", "snare.wav", "tom.wav"},
     {{"tom", 40, 0, {"tom.wav"}}, {"kick", 36, 0, {"kick.wav"}}, {"snare", 38, 0, {"snare.wav"}}},
     {}},
    {"PadOrderLineNotOfKeys",
     {{"kit.sfz",
       "// pad order by key: 40 kick\n"
       "<region> key=40 sample=tom.wav // pad order by key: 40\n"
       "<region> key=36 sample=kick.wav\n"}},
     {"kick.wav", "tom.wav"},
     {{"kick", 36, 0, {"kick.wav"}}, {"tom", 40, 0, {"tom.wav"}}},
     {}},
    {"VelocityLayersInAnyOrder",
     {{"kit.sfz",
       "<group> key=38\n"
       "<region> lovel=40 hivel=79 sample=s_mid.wav\n"
       "<region> lovel=80 sample=s_hard.wav\n"
       "<region> hivel=39 sample=s_soft.wav\n"}},
     {"s_mid.wav", "s_hard.wav", "s_soft.wav"},
     {{"s_hard", 38, 0, {"s_hard.wav", "s_mid.wav", "s_soft.wav"}}},
     {}},
    {"MoreThanFourLayersKeepTheSpan",
     {{"kit.sfz",
       "<group> key=40\n"
       "<region> lovel=41 hivel=60 sample=v4.wav\n"
       "<region> lovel=101 sample=v1.wav\n"
       "<region> hivel=20 sample=v6.wav\n"
       "<region> lovel=81 hivel=100 sample=v2.wav\n"
       "<region> lovel=21 hivel=40 sample=v5.wav\n"
       "<region> lovel=61 hivel=80 sample=v3.wav\n"}},
     {"v1.wav", "v2.wav", "v3.wav", "v4.wav", "v5.wav", "v6.wav"},
     {{"v1", 40, 0, {"v1.wav", "v3.wav", "v4.wav", "v6.wav"}}},
     {"pad 1 \"v1\": 2 layers beyond 4, left out: v2.wav (velocities 81-100, line 5), v5.wav "
      "(velocities 21-40, line 6)"}},
    {"MoreThanEighteenKeys",
     {{"kit.sfz", RegionsOnKeys(40, 59)}},
     SamplesOnKeys(40, 59),
     PadsOnKeys(40, 57),
     {"2 instruments beyond the 18 pads, left out: \"k58\" (key 58), \"k59\" (key 59)"}},
    {"MissingSamplesAreKeptAndReported",
     {{"kit.sfz",
       "<region> key=36 lovel=64 sample=here.wav\n"
       "<region> key=36 hivel=63 sample=gone.wav\n"}},
     {"here.wav"},
     {{"here", 36, 0, {"here.wav", "missing:gone.wav"}}},
     {"pad 1 \"here\", zone 2: missing sample @ROOT@/gone.wav (line 2)"}},
    {"RoundRobinsKeepTheFirst",
     {{"kit.sfz",
       "<group> key=36 seq_length=2\n"
       "<region> seq_position=2 sample=rr2.wav\n"
       "<region> seq_position=1 sample=rr1.wav\n"
       "<group> key=38\n"
       "<region> lorand=0.5 hirand=1 sample=sn_b.wav\n"
       "<region> lorand=0 hirand=0.5 sample=sn_a.wav\n"
       "<group> key=40\n"
       "<region> sample=tom_a.wav\n"
       "<region> sample=tom_b.wav\n"}},
     {"rr1.wav", "rr2.wav", "sn_a.wav", "sn_b.wav", "tom_a.wav", "tom_b.wav"},
     {{"rr1", 36, 0, {"rr1.wav"}}, {"sn_a", 38, 0, {"sn_a.wav"}}, {"tom_a", 40, 0, {"tom_a.wav"}}},
     {"pad 1 \"rr1\": 1 round robin or stacked layer with the velocity range of another, left "
      "out: rr2.wav (velocities 0-127, line 2)",
      "pad 2 \"sn_a\": 1 round robin", "pad 3 \"tom_a\": 1 round robin"}},
    {"ChokeGroups",
     {{"kit.sfz",
       "<region> key=42 group=1 off_by=1 sample=hh_closed.wav\n"
       "<region> key=44 group=1 off_by=1 sample=hh_pedal.wav\n"
       "<region> key=46 group=1 off_by=1 sample=hh_open.wav\n"
       "<region> key=49 group=200 off_by=201 sample=crash.wav\n"
       "<region> key=52 group=201 sample=choke.wav\n"
       "<region> key=36 group=5 sample=kick.wav\n"}},
     {"hh_closed.wav", "hh_pedal.wav", "hh_open.wav", "crash.wav", "choke.wav", "kick.wav"},
     {{"kick", 36, 0, {"kick.wav"}},
      {"hh_closed", 42, 1, {"hh_closed.wav"}},
      {"hh_pedal", 44, 1, {"hh_pedal.wav"}},
      {"hh_open", 46, 1, {"hh_open.wav"}},
      {"crash", 49, 2, {"crash.wav"}},
      {"choke", 52, 2, {"choke.wav"}}},
     {"off_by that cuts off one way only became mutual"}},
    {"PathsIncludesAndDefaultPath",
     {{"kit/main.sfz",
       "<control> default_path=..\\samples\\\n"
       "#include \"parts/map.sfz\"\n"
       "<region> key=40 sample=/elsewhere/..@ROOT@/abs/tom.wav\n"},
      // Included files are read as if they stood in the main file's folder.
      {"kit/parts/map.sfz",
       "<region> key=36 sample=Kick.WAV\n"
       "#include \"parts/more.sfz\"\n"},
      {"kit/parts/more.sfz", "<region> key=38 sample=sub\\snare.wav\n"}},
     {"samples/kick.wav", "samples/sub/snare.wav", "abs/tom.wav"},
     {{"kick", 36, 0, {"samples/kick.wav"}},
      {"snare", 38, 0, {"samples/sub/snare.wav"}},
      {"tom", 40, 0, {"abs/tom.wav"}}},
     {},
     "kit/main.sfz"},
    {"RegionsSpanningKeys",
     {{"kit.sfz",
       "<region> lokey=50 hikey=55 pitch_keycenter=53 sample=inside.wav\n"
       "<region> lokey=61 hikey=64 sample=outside.wav\n"}},
     {"inside.wav", "outside.wav"},
     {{"inside", 53, 0, {"inside.wav"}}, {"outside", 61, 0, {"outside.wav"}}},
     {"Regions spanning several keys, each played on one key only, its pitch centre or else its "
      "lowest (2): line 1 (keys 50-55 on 53), line 2 (keys 61-64 on 61)",
      // An SFZ player plays key 61 a semitone above the default pitch centre, 60.
      "pad 2 \"outside\": tuned +1.00 semitones in the source"}},
    {"WhatChangesTheSound",
     {{"kit.sfz",
       "<region> key=36 volume=-6 pan=-50 tune=50 transpose=1 loop_mode=one_shot sample=kick.wav\n"
       "<group> key=38\n"
       "<region> hivel=63 amplitude=50 sample=sn_soft.wav\n"
       "<region> lovel=64 loop_mode=loop_continuous sample=sn_hard.wav\n"
       "<region> lokey=40 hikey=40 pitch_keytrack=0 sample=tom.wav\n"}},
     {"kick.wav", "sn_soft.wav", "sn_hard.wav", "tom.wav"},
     {{"kick", 36, 0, {"kick.wav"}},
      {"sn_hard", 38, 0, {"sn_hard.wav", "sn_soft.wav"}},
      {"tom", 40, 0, {"tom.wav"}}},
     {"pad 1 \"kick\": the source plays it at -6.0 dB; kept as the zone levels",
      "pad 1 \"kick\": panned 50% left in the source; the kit does not pan",
      "pad 1 \"kick\": tuned +1.50 semitones in the source",
      "pad 2 \"sn_hard\": the source's velocity split is replaced by the zones': zone 1 "
      "sn_hard.wav 100-127 (source 64-127), zone 2 sn_soft.wav 0-99 (source 0-63)",
      "pad 2 \"sn_hard\": the source plays it at zone 1 0.0 dB, zone 2 -6.0 dB",
      "Opcodes without a counterpart, ignored: loop_mode"}},
    {"Names",
     {{"kit.sfz",
       "<control> label_key38=Snare\n"
       "<group> key=36\n"
       "<region> sample=k1.wav\n"
       "<region> region_label=Kick A sample=k2.wav\n"
       "<group> key=38 group_label=grp\n"
       "<region> sample=s.wav\n"
       "<group> key=40 group_label=Toms\n"
       "<region> sample=t.wav\n"
       "<group> key=41\n"
       "<region> hivel=50 sample=floor_soft.wav\n"
       "<region> lovel=51 sample=floor_hard.wav\n"}},
     {"k1.wav", "k2.wav", "s.wav", "t.wav", "floor_soft.wav", "floor_hard.wav"},
     {{"Kick A", 36, 0, {"k1.wav"}},
      {"Snare", 38, 0, {"s.wav"}},
      {"Toms", 40, 0, {"t.wav"}},
      {"floor_hard", 41, 0, {"floor_hard.wav", "floor_soft.wav"}}},
     {}},
    {"WhatHasNoCounterpartIsReported",
     {{"kit.sfz",
       "// caf\xe9: bytes that are not UTF-8 are fine in comments\n"
       "/* also in \xff block\n comments */ <control> set_cc7=100\n"
       "<region> key=36 sample=kick.wav cutoff=500 ampeg_release=0.3\n"
       "<region> key=36 trigger=release sample=rel.wav\n"
       "<region> key=37 sample=*sine\n"
       "<region> key=39 lokey=-1 hikey=-1 sample=cc.wav\n"
       "<region> key=41 lovel=90 hivel=10 sample=never.wav\n"
       "<region> key=43\n"
       "<effect> bus=main\n"}},
     {"kick.wav"},
     {{"kick", 36, 0, {"kick.wav"}}},
     {"Opcodes without a counterpart, ignored: ampeg_release, cutoff",
      "<control> opcodes without a counterpart, ignored: set_cc7",
      "Sections without a counterpart, skipped: <effect>",
      "Regions not played by a key press, ignored (1): line 5 (release)",
      "Regions with generated sounds, ignored (1): line 6 (*sine)",
      "Regions without a key (lokey/hikey -1), ignored (1): line 7",
      "Regions that never play (low above high), ignored (1): line 8",
      "Regions without a sample, ignored (1): line 9"}},
};

// Adds nothing to the base class; TEST_P needs a fixture type of its own to tie the table to the
// test.
class SfzImport : public testing::TestWithParam<TSfzCase> {};

TEST_P(SfzImport, PadsZonesAndReport) {
  const TSfzCase& c = GetParam();
  // The importer is passed as a function, so the shared helper knows nothing of SFZ. The arguments
  // go from input to result: files, samples, main file, then the pads and the report wanted.
  ExpectImported(ImportSfz, c.Files, c.Samples, c.Main, c.Pads, c.Report);
}

INSTANTIATE_TEST_SUITE_P(Kits, SfzImport, testing::ValuesIn(Kits),
                         [](const testing::TestParamInfo<TSfzCase>& row) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // wants each name once in the suite, so a new row's Name must keep to
                           // that.
                           return row.param.Name;
                         });

TEST(SfzImportReport, NamesEachPadAndGroup) {
  TFormatTestFolder folder;
  // The two regions on key 46 split the velocity at 64: the first has no hivel and reaches up to
  // 127, the second has no lovel and starts at 0. They become two zones of one pad, the louder
  // first.
  folder.Write("kit.sfz",
               "<region> key=42 group=1 off_by=1 sample=hh_closed.wav\n"
               "<region> key=46 group=1 off_by=1 lovel=64 sample=hh_open.wav\n"
               "<region> key=46 group=1 off_by=1 hivel=63 sample=hh_half.wav\n");
  const TImportResult result = ImportSfz(folder.Path("kit.sfz"));
  // Compares the full list, so an extra line, a missing one or another order fails too. The group
  // line names pads, not keys: keys 42 and 46 are pads 1 and 2.
  EXPECT_EQ(result.Mapped,
            (std::vector<std::string>{
                "pad 1 \"hh_closed\": key 42, 1 zone (hh_closed.wav) from key 42",
                "pad 2 \"hh_open\": key 46, 2 zones (hh_open.wav, hh_half.wav) from key 46",
                "Group 1: pads 1, 2 cut each other off"}));
}

// How the instrument plays velocity becomes the kit's velocity sensitivity: amp_veltrack exactly
// (from any header), amp_velcurve_N points as the nearest sensitivity, and where regions differ
// that of most of them; what the kit cannot follow is reported.
TEST(SfzImportVelocity, AmpVeltrackAndVelcurveBecomeTheVelocitySensitivity) {
  // Sensitivity is in percent, and a text without velocity opcodes gives 100. 72.6 rounds to 73. A
  // negative amp_veltrack keeps its size but not its direction, so -50 gives 50 and a line in the
  // report. In RegionsDiffer two regions have 30 and the third has the default 100, so 30 wins and
  // the report says so.
  const struct {
    const char* Name;
    const char* Text;
    int Sensitivity;
    const char* Reported;  // empty: no line about velocity
  } cases[] = {
      {"SfzDefault", "<region> key=36 sample=a.wav\n", 100, ""},
      {"Global", "<global> amp_veltrack=40\n<region> key=36 sample=a.wav\n", 40, ""},
      {"Region", "<region> key=36 amp_veltrack=0 sample=a.wav\n", 0, ""},
      {"RoundedToAPercent", "<group> amp_veltrack=72.6\n<region> key=36 sample=a.wav\n", 73, ""},
      {"FlatCurve", "<region> key=36 amp_velcurve_1=1 amp_velcurve_127=1 sample=a.wav\n", 0, ""},
      {"LinearCurve", "<region> key=36 amp_velcurve_127=1 sample=a.wav\n", 90,
       "Velocity curves the kit's velocity sensitivity cannot follow, taken as the nearest (1): "
       "line 1"},
      {"SofterWhenHarder", "<region> key=36 amp_veltrack=-50 sample=a.wav\n", 50,
       "cannot follow"},
      {"RegionsDiffer",
       "<region> key=36 amp_veltrack=30 sample=a.wav\n<region> key=38 amp_veltrack=30 "
       "sample=b.wav\n<region> key=40 sample=c.wav\n",
       30, "the kit plays all at the velocity sensitivity of most, 30 %"},
  };
  for (const auto& c : cases) {
    // The cases share one test body, so without this trace a failure would not tell which of them
    // it belongs to.
    SCOPED_TRACE(c.Name);
    // A new folder for each case, so that no file of the case before can take part in the import.
    TFormatTestFolder folder;
    folder.Write("kit.sfz", c.Text);
    const TImportResult result = ImportSfz(folder.Path("kit.sfz"));
    EXPECT_EQ(result.Kit.VelocitySensitivity, c.Sensitivity);
    // An empty Reported asks for the opposite check: no line may speak of velocity.
    if (*c.Reported != '\0') {
      test::ExpectReported(result.NotMapped, {c.Reported});
    } else {
      // The list itself need not be empty: the cases never make a.wav, and a missing sample is
      // reported. Only lines about velocity count here, and leaving out the first letter of the
      // word matches it with a capital or without.
      for (const std::string& line : result.NotMapped)
        EXPECT_EQ(line.find("elocity"), std::string::npos) << line;
    }
    // Checked for every case, also those with a report: an opcode that has set the sensitivity
    // must not be listed as ignored as well.
    for (const std::string& line : result.NotMapped)
      EXPECT_EQ(line.find("ignored: amp_vel"), std::string::npos) << line;
  }
}

struct TRefusal {
  std::string Name;
  std::map<std::string, std::string> Files;  // the instrument is kit.sfz
  // What the message holds besides the file: where, and why.
  std::string Where;
  std::string Why;
  // Makes the files instead, for those too large to keep in the table.
  std::map<std::string, std::string> (*Make)() = nullptr;
};

void PrintTo(const TRefusal& c, std::ostream* out) {
  *out << c.Name;
}

std::map<std::string, std::string> IncludeChain(int files) {
  std::map<std::string, std::string> chain{{"kit.sfz", "#include \"inc1.sfz\"\n"}};
  for (int i = 1; i < files; ++i)
    chain["inc" + std::to_string(i) + ".sfz"] =
        "#include \"inc" + std::to_string(i + 1) + ".sfz\"\n";
  // The last file holds a valid region, so the chain has no other reason to be refused than its
  // depth.
  chain["inc" + std::to_string(files) + ".sfz"] = "<region> key=36 sample=a.wav\n";
  return chain;
}

std::string DefineBomb() {
  // Each definition ten times the one before: 1 KiB, 10 KiB, ... 100 MiB.
  std::string text = "#define $A " + std::string(1024, 'x') + "\n";
  for (char name = 'B'; name <= 'F'; ++name) {
    // Starting from a std::string makes + append the letter. With a bare literal, + name would
    // move the pointer by the letter's code instead.
    text += std::string("#define $") + name + " ";
    // name - 1 is the letter before, so $B is ten times $A. The subtraction yields an int, and
    // without the cast back to char the number would not be appended as a letter.
    for (int i = 0; i < 10; ++i) text += std::string("$") + static_cast<char>(name - 1) + " ";
    text += "\n";
  }
  return text + "<region> key=36 sample=$F.wav\n";
}

std::string ManyRegions(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "<region>key=36 sample=a.wav\n";
  return text;
}

const TRefusal Refusals[] = {
    {"UnclosedHeader", {{"kit.sfz", "<region sample=a.wav\n"}}, "kit.sfz, line 1", "closing"},
    {"TextThatIsNoOpcode",
     {{"kit.sfz", "<region> key=36 sample=a.wav\nhello world\n"}},
     "kit.sfz, line 2",
     "expected a header or name=value, found \"hello world\""},
    {"OpcodeBeforeAnyHeader",
     {{"kit.sfz", "key=36\n<region> sample=a.wav\n"}},
     "kit.sfz, line 1",
     "before any header"},
    {"HeaderWithOddName", {{"kit.sfz", "<re gion>\n"}}, "kit.sfz, line 1", "is not a header"},
    {"KeyAbove127",
     {{"kit.sfz", "<region>\nkey=128 sample=a.wav\n"}},
     "kit.sfz, line 2",
     "key=128 is not a key"},
    {"NoteNameOutOfRange", {{"kit.sfz", "<region> key=a9 sample=a.wav\n"}}, "line 1", "a9"},
    {"NotANoteName", {{"kit.sfz", "<region> key=h4 sample=a.wav\n"}}, "line 1", "h4"},
    {"NegativeVelocity",
     {{"kit.sfz", "<region> lovel=-3 sample=a.wav\n"}},
     "line 1",
     "lovel=-3 is not a whole number in 0..127"},
    {"NumberWithText", {{"kit.sfz", "<region> hivel=100abc sample=a.wav\n"}}, "line 1", "0..127"},
    {"InheritedValueOutOfRange",
     {{"kit.sfz", "<global>\n\nhivel=300\n<region> sample=a.wav\n"}},
     "line 3",
     "hivel=300"},
    {"SeqPositionZero", {{"kit.sfz", "<region> seq_position=0\n"}}, "line 1", "1..100"},
    {"RandomAboveOne", {{"kit.sfz", "<region> lorand=1.5\n"}}, "line 1", "0..1"},
    {"RandomNotANumber", {{"kit.sfz", "<region> hirand=nan\n"}}, "line 1", "0..1"},
    {"HugeGroupNumber",
     {{"kit.sfz", "<region> group=99999999999 sample=a.wav\n"}},
     "line 1",
     "is not a group number"},
    {"UnknownTrigger", {{"kit.sfz", "<region> trigger=sometimes\n"}}, "line 1", "not a trigger"},
    {"LabelOfKeyOutOfRange",
     {{"kit.sfz", "<control> label_key128=x\n"}},
     "line 1",
     "outside 0..127"},
    {"NotUtf8OutsideComments",
     {{"kit.sfz", "<region> key=36 sample=a.wav\n<region> sample=caf\xe9.wav\n"}},
     "kit.sfz, line 2",
     "not UTF-8"},
    {"UnknownDirective", {{"kit.sfz", "\n#pragma once\n"}}, "line 2", "unknown directive"},
    {"DefineWithoutDollar", {{"kit.sfz", "#define KICK 36\n"}}, "line 1", "starting with $"},
    {"IncludeWithoutQuotes", {{"kit.sfz", "#include inc.sfz\n"}}, "line 1", "double quotes"},
    {"IncludeOfMissingFile",
     {{"kit.sfz", "<region> key=36 sample=a.wav\n#include \"gone.sfz\"\n"}},
     "kit.sfz, line 2",
     "gone.sfz\": No such file"},
    {"IncludeOfItself",
     {{"kit.sfz", "<region> key=36 sample=a.wav\n#include \"kit.sfz\"\n"}},
     "kit.sfz, line 2",
     "includes itself"},
    {"IncludeLoopThroughAnother",
     {{"kit.sfz", "#include \"b.sfz\"\n"}, {"b.sfz", "\n#include \"kit.sfz\"\n"}},
     "b.sfz, line 2",
     "includes itself"},
    {"IncludesNestedTooDeep",
     {},
     "inc16.sfz, line 1",
     "deeper than 16",
     [] { return IncludeChain(17); }},
    {"DefinesGrowingBeyondAnyInstrument",
     {},
     "kit.sfz, line 6",
     "more than 32 MiB of text",
     [] {
       return std::map<std::string, std::string>{{"kit.sfz", DefineBomb()}};
     }},
    {"MillionsOfRegions",
     {},
     "kit.sfz, line 100001",
     "more than 100000 regions",
     [] {
       // At 28 bytes a line this is about 2.7 MiB, below the limit of 8 MiB for a file, so the
       // number of regions is what gets it refused.
       return std::map<std::string, std::string>{{"kit.sfz", ManyRegions(100001)}};
     }},
    {"HugeFile",
     {},
     "kit.sfz\"",
     "larger than 8 MiB",
     [] {
       // The spaces alone are exactly 8 MiB, and the region line before them takes the file just
       // over the limit. The region is valid, so only the size can be the reason; the message
       // names the file without a line.
       return std::map<std::string, std::string>{
           {"kit.sfz", "<region> key=36 sample=a.wav\n" + std::string(8u << 20, ' ')}};
     }},
    {"NoRegionPlaysASample",
     {{"kit.sfz", "<group> key=36\n<region> sample=*noise\n"}},
     "kit.sfz",
     "no region plays a sample"},
    {"EmptyFile", {{"kit.sfz", ""}}, "kit.sfz", "no region plays a sample"},
};

class SfzRefused : public testing::TestWithParam<TRefusal> {};

TEST_P(SfzRefused, WithFileAndLine) {
  const TRefusal& c = GetParam();
  TFormatTestFolder folder;
  // Both branches give a map by value here, so c.Files is copied. The loop keeps that temporary
  // alive until it ends, which makes the references to path and text valid.
  for (const auto& [path, text] : c.Make != nullptr ? c.Make() : c.Files) folder.Write(path, text);
  try {
    ImportSfz(folder.Path("kit.sfz"));
    // Reached only when the import returns normally. An exception of another type is not caught
    // below and fails the test as well.
    FAIL() << "imported";
  } catch (const EKitImportError& error) {
    const std::string message = error.what();
    // The message must hold the path with its folder, not just the file name, so that a user can
    // tell which kit.sfz is meant.
    EXPECT_NE(message.find(folder.Root()), std::string::npos) << message;
    EXPECT_NE(message.find(c.Where), std::string::npos) << message;
    EXPECT_NE(message.find(c.Why), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Malformed, SfzRefused, testing::ValuesIn(Refusals),
                         [](const testing::TestParamInfo<TRefusal>& row) {
                           return row.param.Name;
                         });

TEST(SfzRefusedFile, FifoIsRefusedWithoutWaitingForAWriter) {
  TFormatTestFolder folder;
  // An assertion, because without the pipe the import would fail for a missing file and the test
  // would say nothing about pipes. Opening a pipe for reading normally blocks until someone opens
  // it for writing, and nobody does here: an importer that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(folder.Path("kit.sfz").c_str(), 0600), 0);
  EXPECT_THROW(
      {
        try {
          ImportSfz(folder.Path("kit.sfz"));
        } catch (const EKitImportError& error) {
          // The type alone is not enough, since other refusals throw it too; the text shows that
          // the kind of file was the reason.
          EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos);
          // Passes the same exception on to EXPECT_THROW, which would otherwise see a statement
          // that threw nothing and fail.
          throw;
        }
      },
      EKitImportError);
}

}  // namespace
}  // namespace zb6
