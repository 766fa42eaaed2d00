#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <ostream>
#include <tuple>

#include "FormatTestFolder.h"
#include "kit/KitSaveError.h"
#include "kit/collect/SampleLevel.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/HydrogenKitWriter.h"
#include "kit/formats/SfzReader.h"
#include "kit/formats/SfzWriter.h"

#ifndef ZB6_HYDROGEN_DRUMKIT_XSD
#error "ZB6_HYDROGEN_DRUMKIT_XSD and ZB6_XMLLINT must come from the build"
#endif

namespace zb6 {
namespace {

using test::ReadFile;
using test::TFormatTestFolder;

// Puts a sample into a zone as the window does: file name and full path. Each sample is a tone
// of its own pitch, so that no two have the same bytes.
void PutSample(TKit& kit, int pad, int zone, const TFormatTestFolder& folder,
               const std::string& relative) {
  TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
  sound.Path = folder.Path(relative);
  sound.FileName = std::filesystem::path(relative).filename().string();
  folder.WriteWav(relative, 100.0 * (4 * pad + zone));
}

// The kit of the worked example: pad 1 one zone, pad 3 two zones, pad 7 in group 1 with its
// sample in a folder beside the export's.
TKit WorkedExample(const TFormatTestFolder& folder) {
  TKit kit;
  kit.DefaultFill();
  PutSample(kit, 1, 1, folder, "out/samples/bd01.wav");
  kit.Pads[3].Zones = 2;
  PutSample(kit, 3, 1, folder, "out/samples/sn_hard.wav");
  PutSample(kit, 3, 2, folder, "out/samples/sn_soft.wav");
  PutSample(kit, 7, 1, folder, "shared/hh closed.wav");
  return kit;
}

TEST(SfzExport, WritesOneGroupPerPadAndOneRegionPerZone) {
  TFormatTestFolder folder;
  const TExportResult result = ExportSfz(WorkedExample(folder), folder.Path("out/rock.sfz"));
  EXPECT_EQ(result.Path, folder.Path("out/rock.sfz"));
  EXPECT_EQ(result.Report, std::vector<std::string>{});
  EXPECT_EQ(ReadFile(result.Path),
            "// rock: a drum kit exported by ZB6edit. One <group> per pad (name, key, choke\n"
            "// group), one <region> per velocity zone, loudest first.\n"
            "// pad order by key: 35 38 42\n"
            "\n"
            "// How much softer a softer hit plays within its zone: the kit's velocity\n"
            "// sensitivity, on SFZ's own curve.\n"
            "<global> amp_veltrack=100\n"
            "\n"
            "<group> group_label=kick1 key=35 pitch_keycenter=35 loop_mode=one_shot\n"
            "<region> lovel=0 hivel=127 sample=samples/bd01.wav\n"
            "\n"
            "<group> group_label=snare1 key=38 pitch_keycenter=38 loop_mode=one_shot\n"
            "<region> lovel=100 hivel=127 sample=samples/sn_hard.wav\n"
            "<region> lovel=0 hivel=99 sample=samples/sn_soft.wav\n"
            "\n"
            "<group> group_label=closeHH key=42 pitch_keycenter=42 loop_mode=one_shot group=1 off_by=1\n"
            "<region> lovel=0 hivel=127 sample=../shared/hh closed.wav\n");
}

TEST(HydrogenExport, LayersCarryTheZoneVelocitiesBetweenMidiSteps) {
  TFormatTestFolder folder;
  TKit kit = WorkedExample(folder);
  kit.Pads[3].Zones = 4;
  PutSample(kit, 3, 3, folder, "out/samples/sn_3.wav");
  PutSample(kit, 3, 4, folder, "out/samples/sn_4.wav");
  const TExportResult result = ExportHydrogenKit(kit, folder.Path("out/Rock Kit"));
  EXPECT_EQ(result.Path, folder.Path("out/Rock Kit/drumkit.xml"));
  const std::string xml = ReadFile(result.Path);
  // Zones 121-127, 96-120, 66-95, 0-65: each boundary half a step below the zone's low end.
  for (const char* layer :
       {"<filename>sn_hard.wav</filename>\n          <min>0.948819</min>\n"
        "          <max>1.000000</max>",
        "<filename>sn_soft.wav</filename>\n          <min>0.751969</min>\n"
        "          <max>0.948819</max>",
        "<filename>sn_3.wav</filename>\n          <min>0.515748</min>\n"
        "          <max>0.751969</max>",
        "<filename>sn_4.wav</filename>\n          <min>0.000000</min>\n"
        "          <max>0.515748</max>",
        "<name>Rock Kit</name>", "<name>closeHH</name>", "<muteGroup>1</muteGroup>",
        "<midiOutNote>42</midiOutNote>", "<muteGroup>-1</muteGroup>"})
    EXPECT_NE(xml.find(layer), std::string::npos) << layer << "\nin\n" << xml;
}

TEST(HydrogenExport, ValidatesAgainstHydrogensDrumkitSchema) {
  TFormatTestFolder folder;
  TKit kit = WorkedExample(folder);
  kit.Pads[1].Name = "Kick & <Bass> \"1\"";
  const TExportResult result = ExportHydrogenKit(kit, folder.Path("out/kit"));
  const std::string command = std::string(ZB6_XMLLINT) + " --noout --schema '" +
                              ZB6_HYDROGEN_DRUMKIT_XSD + "' '" + result.Path + "' > '" +
                              folder.Path("xmllint.txt") + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << ReadFile(folder.Path("xmllint.txt"));
}

// Export then import gives the same pads back: names, keys, zones, groups, samples and levels,
// and the velocity sensitivity (for Hydrogen the one it holds).
struct TRoundTrip {
  std::string Name;
  bool Sfz;
  std::string Target;  // relative to the test folder
  int Pads;
  int Sensitivity;
};

void PrintTo(const TRoundTrip& c, std::ostream* out) {
  *out << c.Name;
}

// Pads 1..count with descending keys (an SFZ import orders keys ascending unless the file says
// otherwise), zone counts 1 to 4 in turn, a
// hi-hat choke group, a lone self-choking pad, names as musicians write them, and zones 2 and 3
// at levels of their own.
TKit RoundTripKit(const TFormatTestFolder& folder, int count) {
  TKit kit;
  kit.DefaultFill();
  const char* names[] = {"Kick", "Kick 2", "Snäre", "Rim & Stick", "Hat closed", "Hat open"};
  for (int pad = 1; pad <= count; ++pad) {
    TPad& record = kit.Pads[pad];
    record.Name = pad <= 6 ? names[pad - 1] : "pad " + std::to_string(pad);
    record.RootKey = 90 - 3 * pad;
    record.Zones = (pad - 1) % 4 + 1;
    record.Group = (pad == 5 || pad == 6) ? 1 : (pad == 8 ? 9 : 0);
    for (int zone = 1; zone <= record.Zones; ++zone)
      PutSample(kit, pad, zone, folder,
                "samples/p" + std::to_string(pad) + " z" + std::to_string(zone) + ".wav");
    kit.Sounds[kit.SoundSlot(pad, 2)].LevelDb = record.Zones >= 2 ? -6.5 : 0;
    kit.Sounds[kit.SoundSlot(pad, 3)].LevelDb = record.Zones >= 3 ? 2.25 : 0;
  }
  return kit;
}

class KitRoundTrip : public testing::TestWithParam<TRoundTrip> {};

TEST_P(KitRoundTrip, GivesTheSameKitBack) {
  const TRoundTrip& c = GetParam();
  TFormatTestFolder folder;
  TKit kit = RoundTripKit(folder, c.Pads);
  kit.VelocitySensitivity = c.Sensitivity;
  std::filesystem::create_directories(std::filesystem::path(folder.Path(c.Target)).parent_path());
  const TExportResult exported =
      c.Sfz ? ExportSfz(kit, folder.Path(c.Target)) : ExportHydrogenKit(kit, folder.Path(c.Target));
  EXPECT_EQ(exported.Report, std::vector<std::string>{});
  const TImportResult imported =
      c.Sfz ? ImportSfz(exported.Path) : ImportHydrogenKit(folder.Path(c.Target));
  EXPECT_EQ(imported.Kit.VelocitySensitivity, c.Sensitivity);
  // The import names the levels it keeps, and nothing else but Hydrogen's own velocity.
  for (const std::string& note : imported.NotMapped)
    EXPECT_TRUE(note.ends_with("; kept as the zone levels") ||
                (!c.Sfz && note.starts_with("Velocity: Hydrogen plays a hit in proportion")))
        << note;
  for (int pad = 1; pad <= PadCount; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    EXPECT_EQ(imported.Kit.Pads[pad], kit.Pads[pad]);
    for (int zone = 1; zone <= ZonesPerPad; ++zone) {
      const TSound& got = imported.Kit.Sounds[kit.SoundSlot(pad, zone)];
      const TSound& want = kit.Sounds[kit.SoundSlot(pad, zone)];
      EXPECT_EQ(got.FileName, want.FileName) << "zone " << zone;
      // Hydrogen's gain has six decimals.
      EXPECT_NEAR(got.LevelDb, want.LevelDb, 1e-4) << "zone " << zone;
      if (c.Sfz) {
        EXPECT_EQ(got.Path, want.Path) << "zone " << zone;
      } else if (!want.FileName.empty()) {
        // The Hydrogen kit plays copies in its own folder.
        EXPECT_EQ(got.Path, (std::filesystem::path(exported.Path).parent_path() / want.FileName)
                                .string())
            << "zone " << zone;
        EXPECT_EQ(ReadFile(got.Path), ReadFile(want.Path)) << "zone " << zone;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, KitRoundTrip,
    testing::Values(TRoundTrip{"SfzEightPads", true, "export/kit.sfz", 8, 35},
                    TRoundTrip{"SfzEighteenPads", true, "kit.sfz", 18, kDefaultVelocitySensitivity},
                    TRoundTrip{"HydrogenEightPads", false, "export/My Kit", 8,
                               kHydrogenVelocitySensitivity},
                    TRoundTrip{"HydrogenEighteenPadsAsXmlPath", false, "drumkit.xml", 18,
                               kHydrogenVelocitySensitivity}),
    [](const testing::TestParamInfo<TRoundTrip>& row) { return row.param.Name; });

// What an export cannot carry is reported; the rest is written.
struct TExportCase {
  std::string Name;
  bool Sfz;
  void (*Change)(TKit&, const TFormatTestFolder&);
  std::vector<std::string> Report;
  std::vector<std::string> Written;  // fragments of the file
  std::vector<std::string> Absent;
};

void PrintTo(const TExportCase& c, std::ostream* out) {
  *out << c.Name;
}

const TExportCase ExportCases[] = {
    {"IncompletePadIsLeftOut",
     true,
     [](TKit& kit, const TFormatTestFolder&) { kit.Pads[3].Zones = 3; },
     {"pad 3 \"snare1\" left out: not every one of its 3 zones holds a sample"},
     {"group_label=kick1"},
     {"snare1"}},
    {"SfzUnknownSampleByItsBareName",
     true,
     [](TKit& kit, const TFormatTestFolder&) { kit.Sounds[1].Path.clear(); },
     {"pad 1 \"kick1\", zone 1: bd01.wav was not found on this machine; written by its bare "
      "name"},
     {"sample=bd01.wav"},
     {}},
    // Hydrogen would play the pad silent: it is left out.
    {"HydrogenLeavesOutAPadWhoseSampleIsMissing",
     false,
     [](TKit& kit, const TFormatTestFolder&) { kit.Sounds[1].Path.clear(); },
     {"pad 1 \"kick1\" left out, its samples cannot be copied: zone 1: bd01.wav is missing: the "
      "editor does not know where the file is"},
     {"<filename>sn_hard.wav</filename>"},
     {"bd01.wav", "kick1"}},
    {"SfzNameWithMarkupIsCleaned",
     true,
     [](TKit& kit, const TFormatTestFolder&) { kit.Pads[1].Name = "kick=1 <a> //x"; },
     {"pad 1 \"kick=1 <a> //x\" is named \"kick 1  a  / x\": SFZ cannot hold its name as it is"},
     {"group_label=kick 1  a  / x key=35"},
     {}},
    {"SfzPathThatReadsAsAnOpcodeIsLeftOut",
     true,
     [](TKit& kit, const TFormatTestFolder& folder) {
       PutSample(kit, 1, 1, folder, "out/samples/bd hivel=1.wav");
     },
     {"pad 1 \"kick1\" left out: the path samples/bd hivel=1.wav holds a blank before a name=, "
      "which SFZ cannot hold"},
     {"group_label=snare1"},
     {"kick1"}},
    {"SfzSharedKeyIsReported",
     true,
     [](TKit& kit, const TFormatTestFolder&) { kit.Pads[7].RootKey = 35; },
     {"pad 7 \"closeHH\" shares key 35 with pad 1: an SFZ player plays both together"},
     {"group_label=closeHH key=35"},
     {}},
    {"HydrogenControlCharactersBecomeBlanks",
     false,
     [](TKit& kit, const TFormatTestFolder&) {
       kit.Pads[1].Name =
           "ki\x01"
           "ck";
     },
     {},
     {"<name>ki ck</name>"},
     {"\x01"}},
    {"SfzWritesTheVelocitySensitivity",
     true,
     [](TKit& kit, const TFormatTestFolder&) { kit.VelocitySensitivity = 35; },
     {},
     {"\n<global> amp_veltrack=35\n"},
     {}},
    // Hydrogen plays velocity as a straight gain, and a kit cannot say otherwise.
    {"HydrogenSaysWhereItsVelocityDiffers",
     false,
     [](TKit& kit, const TFormatTestFolder&) { kit.VelocitySensitivity = 100; },
     {"Velocity: Hydrogen plays a hit in proportion to its velocity and a kit cannot say "
      "otherwise; the kit's velocity sensitivity of 100 % plays otherwise (velocity 96 at -4.9 dB "
      "here, -2.4 dB there; 64 at -11.9 dB here, -6.0 dB there; 32 at -23.9 dB here, -12.0 dB "
      "there)"},
     {},
     {}},
};

class KitExportReport : public testing::TestWithParam<TExportCase> {};

TEST_P(KitExportReport, ReportsWhatCannotBeCarried) {
  const TExportCase& c = GetParam();
  TFormatTestFolder folder;
  TKit kit = WorkedExample(folder);
  // At the velocity Hydrogen holds, so that only the case's own finding is reported.
  if (!c.Sfz) kit.VelocitySensitivity = kHydrogenVelocitySensitivity;
  c.Change(kit, folder);
  const TExportResult result = c.Sfz ? ExportSfz(kit, folder.Path("out/kit.sfz"))
                                     : ExportHydrogenKit(kit, folder.Path("out/kit"));
  EXPECT_EQ(result.Report, c.Report);
  const std::string text = ReadFile(result.Path);
  for (const std::string& fragment : c.Written)
    EXPECT_NE(text.find(fragment), std::string::npos) << fragment << "\nin\n" << text;
  for (const std::string& fragment : c.Absent)
    EXPECT_EQ(text.find(fragment), std::string::npos) << fragment << "\nin\n" << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, KitExportReport, testing::ValuesIn(ExportCases),
                         [](const testing::TestParamInfo<TExportCase>& row) {
                           return row.param.Name;
                         });

// A Hydrogen kit is a folder of its own: whatever the samples' folders, drumkit.xml names files
// beside it, and the folder holds a copy of each.
TEST(HydrogenExport, WritesASelfContainedFolder) {
  TFormatTestFolder folder;
  TKit kit = WorkedExample(folder);
  kit.VelocitySensitivity = kHydrogenVelocitySensitivity;
  // Two samples of one name from different folders, and one already in the kit's folder.
  kit.Pads[4].Zones = 2;
  PutSample(kit, 4, 1, folder, "elsewhere/sn_hard.wav");
  PutSample(kit, 4, 2, folder, "kits/Rock/in place.wav");
  const TExportResult result = ExportHydrogenKit(kit, folder.Path("kits/Rock"));
  EXPECT_FALSE(result.Cancelled);
  EXPECT_EQ(result.Report, (std::vector<std::string>{"pad 4, zone 1: another file is named "
                                                     "\"sn_hard.wav\"; this one is saved as "
                                                     "\"sn_hard (2).wav\""}));
  const std::string xml = ReadFile(folder.Path("kits/Rock/drumkit.xml"));
  const std::vector<std::pair<std::string, std::string>> copies = {
      {"bd01.wav", "out/samples/bd01.wav"},
      {"sn_hard.wav", "out/samples/sn_hard.wav"},
      {"sn_soft.wav", "out/samples/sn_soft.wav"},
      {"hh closed.wav", "shared/hh closed.wav"},
      {"sn_hard (2).wav", "elsewhere/sn_hard.wav"},
      {"in place.wav", "kits/Rock/in place.wav"}};
  for (const auto& [name, source] : copies) {
    EXPECT_NE(xml.find("<filename>" + name + "</filename>"), std::string::npos) << name;
    EXPECT_EQ(ReadFile(folder.Path("kits/Rock/" + name)), ReadFile(folder.Path(source))) << name;
  }
  EXPECT_EQ(xml.find("<filename>.."), std::string::npos) << xml;
  EXPECT_EQ(xml.find("<filename>/"), std::string::npos) << xml;
  // Nothing but the kit: six samples and drumkit.xml.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path("kits/Rock")),
                          std::filesystem::directory_iterator()),
            7);
}

TEST(HydrogenExport, AuthorAndLicenceFromTheCopyrightText) {
  TFormatTestFolder folder;
  const TKit kit = WorkedExample(folder);
  for (const auto& [copyright, author, licence] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"jorin vasko", "jorin vasko", "Copyright jorin vasko"},
           {"\xC2\xA9 2026 Jorin Vasko", "\xC2\xA9 2026 Jorin Vasko", "\xC2\xA9 2026 Jorin Vasko"},
           {"(C) Jorin Vasko & Co", "(C) Jorin Vasko &amp; Co", "(C) Jorin Vasko &amp; Co"},
           {"", "", ""}}) {
    SCOPED_TRACE(copyright);
    THydrogenExportOptions options;
    options.Copyright = copyright;
    const TExportResult result = ExportHydrogenKit(kit, folder.Path("kit"), options);
    const std::string xml = ReadFile(result.Path);
    const auto element = [](const std::string& name, const std::string& text) {
      return "<" + name + ">" + text + "</" + name + ">";
    };
    EXPECT_NE(xml.find(element("author", author)), std::string::npos) << xml;
    EXPECT_NE(xml.find(element("license", licence)), std::string::npos) << xml;
  }
}

// The worked example with levels of each kind: pad 1 silent (an imported layer of gain 0), pad 3
// zone 1 as recorded and zone 2 at -6 dB, pad 7 at three times the amplitude (+9.54 dB).
TKit LevelledExample(const TFormatTestFolder& folder) {
  TKit kit = WorkedExample(folder);
  kit.Sounds[kit.SoundSlot(1, 1)].LevelDb = -std::numeric_limits<double>::infinity();
  kit.Sounds[kit.SoundSlot(3, 2)].LevelDb = -6;
  kit.Sounds[kit.SoundSlot(7, 1)].LevelDb = 20 * std::log10(3.0);
  return kit;
}

// The levels applied to copies, as the export does when the user accepts: every level is 0 then.
TKit LevelsApplied(const TKit& kit, const TFormatTestFolder& folder) {
  const TLevelsApplied applied = ApplyZoneLevels(kit, folder.Path("out/levelled"));
  EXPECT_EQ(applied.Applied, 3);
  return applied.Kit;
}

// A level not applied to the sample is the region's volume (SFZ's floor, -144 dB, for silence);
// a level applied to a copy writes none, so that it never counts twice.
TEST(SfzExport, ALevelNotAppliedIsTheRegionsVolume) {
  TFormatTestFolder folder;
  const TKit kit = LevelledExample(folder);
  const TExportResult result = ExportSfz(kit, folder.Path("out/rock.sfz"));
  EXPECT_EQ(result.Report, std::vector<std::string>{
                               "pad 7 \"closeHH\", zone 1 plays at +9.54 dB: SFZ 1 allows volume= "
                               "up to +6 dB, and a player may hold it there; applying the levels "
                               "to copies keeps it"});
  const std::string text = ReadFile(result.Path);
  for (const char* region : {"<region> lovel=0 hivel=127 volume=-144 sample=samples/bd01.wav\n",
                             "<region> lovel=100 hivel=127 sample=samples/sn_hard.wav\n",
                             "<region> lovel=0 hivel=99 volume=-6 sample=samples/sn_soft.wav\n",
                             "<region> lovel=0 hivel=127 volume=9.54 sample=../shared/hh "
                             "closed.wav\n"})
    EXPECT_NE(text.find(region), std::string::npos) << region << "\nin\n" << text;

  const TExportResult applied = ExportSfz(LevelsApplied(kit, folder), folder.Path("out/rock.sfz"));
  EXPECT_EQ(applied.Report, std::vector<std::string>{});
  const std::string appliedText = ReadFile(applied.Path);
  EXPECT_EQ(appliedText.find("volume="), std::string::npos) << appliedText;
  EXPECT_NE(appliedText.find("sample=levelled/3-2/sn_soft.wav"), std::string::npos) << appliedText;
}

// The <gain> of the layer that plays `file`.
std::string LayerGain(const std::string& xml, const std::string& file) {
  const std::size_t layer = xml.find("<filename>" + file + "</filename>");
  if (layer == std::string::npos) return "no layer plays " + file;
  const std::size_t gain = xml.find("<gain>", layer) + 6;
  return xml.substr(gain, xml.find("</gain>", gain) - gain);
}

// A level not applied to the sample is the layer's gain, a factor; a level applied to a copy
// leaves it 1.
TEST(HydrogenExport, ALevelNotAppliedIsTheLayersGain) {
  TFormatTestFolder folder;
  const TKit kit = LevelledExample(folder);
  const std::string xml = ReadFile(ExportHydrogenKit(kit, folder.Path("kits/Rock")).Path);
  EXPECT_EQ(LayerGain(xml, "bd01.wav"), "0.000000");
  EXPECT_EQ(LayerGain(xml, "sn_hard.wav"), "1");
  EXPECT_EQ(LayerGain(xml, "sn_soft.wav"), "0.501187");
  EXPECT_EQ(LayerGain(xml, "hh closed.wav"), "3.000000");

  const std::string applied =
      ReadFile(ExportHydrogenKit(LevelsApplied(kit, folder), folder.Path("kits/Applied")).Path);
  for (const char* file : {"bd01.wav", "sn_hard.wav", "sn_soft.wav", "hh closed.wav"})
    EXPECT_EQ(LayerGain(applied, file), "1") << file;
}

TEST(KitExportRefused, TargetThatIsAFolder) {
  TFormatTestFolder folder;
  const TKit kit = WorkedExample(folder);
  std::filesystem::create_directories(folder.Path("kit.sfz"));
  EXPECT_THROW(ExportSfz(kit, folder.Path("kit.sfz")), EKitSaveError);
  std::filesystem::create_directories(folder.Path("hydrogen/drumkit.xml"));
  // The export runs through the save with samples, but says it could not export.
  try {
    ExportHydrogenKit(kit, folder.Path("hydrogen"));
    ADD_FAILURE() << "exported over a folder";
  } catch (const EKitSaveError& error) {
    EXPECT_EQ(std::string(error.what()), "Cannot export the kit to \"" +
                                             folder.Path("hydrogen/drumkit.xml") +
                                             "\": Is a directory");
  }
}

}  // namespace
}  // namespace zb6
