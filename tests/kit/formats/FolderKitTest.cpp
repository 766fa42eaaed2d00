// A kit proposed from a folder, on made-up measurements: which files make one drum, in what
// order its samples become zones, what the keys and the pads' order are, what is not taken.

#include "kit/formats/FolderKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/Names.h"
#include "kit/formats/ImportChoice.h"

namespace zb6 {
namespace {

TFolderFile File(const std::string& relative, double lufs, double brightness = 1000) {
  TFolderFile file;
  file.Path = "/kits/k/" + relative;
  file.Lufs = lufs;
  file.BrightnessHz = brightness;
  return file;
}

// "Kick: Kick-Hard.wav Kick-Soft.wav | Tom: ...": each drum with its samples, loudest first.
std::string Drums(const TFolderKit& kit) {
  std::string text;
  for (const TFolderInstrument& instrument : kit.Instruments) {
    if (!text.empty()) text += " | ";
    text += instrument.Name + ":";
    for (const TFolderLayer& layer : instrument.Layers) {
      text += ' ';
      text += FileNameOf(layer.File.Path);
    }
  }
  return text;
}

struct TFolderCase {
  const char* Label;
  std::vector<TFolderFile> Files;
  const char* Drums;
};

void PrintTo(const TFolderCase& c, std::ostream* out) {
  *out << c.Label;
}

class FolderKitGrouping : public testing::TestWithParam<TFolderCase> {};

TEST_P(FolderKitGrouping, DrumsAndTheirZoneOrder) {
  EXPECT_EQ(Drums(ProposeFolderKit("/kits/k", GetParam().Files)), GetParam().Drums);
}

INSTANTIATE_TEST_SUITE_P(Folders, FolderKitGrouping, testing::Values(
    // Measured loudness, not the name's alphabet: Hard, Hardest, Med, Soft.
    TFolderCase{"layer words, loudest first",
                {File("Kick-Hard.wav", -14), File("Kick-Hardest.wav", -10),
                 File("Kick-Med.wav", -18), File("Kick-Soft.wav", -24),
                 File("Kick-Softest.wav", -30)},
                "Kick: Kick-Hardest.wav Kick-Hard.wav Kick-Med.wav Kick-Soft.wav Kick-Softest.wav"},
    // Within 1.5 LU the measurement cannot tell: the layer word does; beyond it, the measurement.
    TFolderCase{"a tie broken by the layer word",
                {File("Ride-Hard.wav", -24.2), File("Ride-Hardest.wav", -25.3),
                 File("Ride-Med.wav", -27.3), File("Ride-Soft.wav", -24.0)},
                "Ride: Ride-Hardest.wav Ride-Hard.wav Ride-Soft.wav Ride-Med.wav"},
    TFolderCase{"dynamics marks and round-robin numbers",
                {File("snare_pp_01.wav", -30), File("snare_ff_01.wav", -12),
                 File("snare_mf_01.wav", -20)},
                "snare: snare_ff_01.wav snare_mf_01.wav snare_pp_01.wav"},
    // A number after a hyphen or zero-padded is a layer's, whatever the sound.
    TFolderCase{"numbered layers",
                {File("24Ride-1.wav", -30, 5107), File("24Ride-2.wav", -25.6, 5549),
                 File("24Ride-3.wav", -24.6, 7087), File("24Ride-4.wav", -22.7, 5935),
                 File("24Ride-5.wav", -20, 7122)},
                "24 Ride: 24Ride-5.wav 24Ride-4.wav 24Ride-3.wav 24Ride-2.wav 24Ride-1.wav"},
    // Within 1.5 LU the layer numbers decide, the way the rest of the numbers run with the
    // loudness: upward here (ForzeeStereo's rim shots), downward in the second.
    TFolderCase{"ties broken by numbers that rise with the loudness",
                {File("SnareRim-0.wav", -22.3), File("SnareRim-1.wav", -18.6),
                 File("SnareRim-2.wav", -19.4), File("SnareRim-3.wav", -20.0),
                 File("SnareRim-4.wav", -19.6)},
                "Snare Rim: SnareRim-4.wav SnareRim-3.wav SnareRim-2.wav SnareRim-1.wav "
                "SnareRim-0.wav"},
    TFolderCase{"ties broken by numbers that fall with the loudness",
                {File("hh_01.wav", -12.5), File("hh_02.wav", -12.0), File("hh_03.wav", -20),
                 File("hh_04.wav", -28)},
                "hh: hh_01.wav hh_02.wav hh_03.wav hh_04.wav"},
    // Beyond 1.5 LU the measurement stands against the numbers (Millo's open hat).
    TFolderCase{"numbers do not overrule the measurement",
                {File("ho_01.wav", -38.1), File("ho_02.wav", -33.6), File("ho_03.wav", -35.6)},
                "ho: ho_02.wav ho_03.wav ho_01.wav"},
    // Numbered as layers, but as loud as each other: two drums (HardElectro's closed hats).
    TFolderCase{"layer-style numbers as loud as each other",
                {File("Hard_CHH_01.wav", -16.4, 4679), File("Hard_CHH_02.wav", -16.2, 3771)},
                "Hard CHH 1: Hard_CHH_01.wav | Hard CHH 2: Hard_CHH_02.wav"},
    // Other numbers are variants unless the sound says layers: as loud as each other here.
    TFolderCase{"variants as loud as each other",
                {File("VP Kick 1.wav", -19.0, 71), File("VP Kick 2.wav", -13.8, 91),
                 File("VP Kick 3.wav", -15.1, 54)},
                "VP Kick 1: VP Kick 1.wav | VP Kick 2: VP Kick 2.wav | VP Kick 3: VP Kick 3.wav"},
    // Written onto the word, a number is a variant's, however alike the sound.
    TFolderCase{"glued numbers",
                {File("ride1.wav", -28.2, 7578), File("ride2.wav", -20.7, 7159)},
                "ride 1: ride1.wav | ride 2: ride2.wav"},
    TFolderCase{"variants of another timbre",
                {File("Conga_1.wav", -20.2, 620), File("Conga_2.wav", -10.0, 300)},
                "Conga 1: Conga_1.wav | Conga 2: Conga_2.wav"},
    TFolderCase{"layers by their sound: apart in loudness, alike in timbre",
                {File("Tom_1.wav", -30, 200), File("Tom_2.wav", -24, 220),
                 File("Tom_3.wav", -18, 250)},
                "Tom: Tom_3.wav Tom_2.wav Tom_1.wav"},
    // A kick and a hat numbered alike: no drum's layers span that much timbre.
    TFolderCase{"a layer-style number across drums",
                {File("beats-01.wav", -20, 80), File("beats-02.wav", -18, 12000)},
                "beats 1: beats-01.wav | beats 2: beats-02.wav"},
    // One level word is no layer: "Clap Hard" is a second clap.
    TFolderCase{"a level word alone names a drum",
                {File("EE_Clap.wav", -27.6), File("EE_Clap_Hard.wav", -19)},
                "EE Clap: EE_Clap.wav | EE Clap Hard: EE_Clap_Hard.wav"},
    // "Tom1-Soft": the number before the layer word is the drum's.
    TFolderCase{"numbered drums with layer words",
                {File("Tom1-Soft.wav", -25), File("Tom1-Hard.wav", -15),
                 File("Tom2-Soft.wav", -26), File("Tom2-Hard.wav", -16)},
                "Tom 1: Tom1-Hard.wav Tom1-Soft.wav | Tom 2: Tom2-Hard.wav Tom2-Soft.wav"},
    // The folder names the drum when the files only tell the layer.
    TFolderCase{"subfolders",
                {File("Kick/soft.wav", -25), File("Kick/hard.wav", -12),
                 File("Snare/01.wav", -20), File("Snare/02.wav", -14)},
                "Kick: hard.wav soft.wav | Snare: 02.wav 01.wav"},
    // Pads by preference: kick, snare, hats, toms, cymbals, then percussion and the unknown.
    TFolderCase{"the pads' order",
                {File("Agogo.wav", -20), File("Crash.wav", -20), File("Noise.wav", -20),
                 File("TomHi.wav", -20), File("HatOpen.wav", -20), File("Snare.wav", -20),
                 File("Kick.wav", -20)},
                "Kick: Kick.wav | Snare: Snare.wav | Hat Open: HatOpen.wav | Tom Hi: TomHi.wav | "
                "Crash: Crash.wav | Agogo: Agogo.wav | Noise: Noise.wav"}));

TEST(FolderKit, FilesThatAreNotSoundAreListedWithWhy) {
  TFolderFile text = File("readme.txt", 0);
  text.Problem = "not an audio file";
  TFolderFile broken = File("Snare/cut.wav", 0);
  broken.Problem = "truncated";
  const TFolderKit kit = ProposeFolderKit("/kits/k", {text, File("Kick.wav", -12), broken});
  EXPECT_EQ(Drums(kit), "Kick: Kick.wav");
  EXPECT_EQ(kit.NotTaken,
            (std::vector<std::string>{"Snare/cut.wav: truncated", "readme.txt: not an audio file"}));
  const TImportSource source = FolderImportSource(kit);
  ASSERT_EQ(source.NotMapped.size(), 1u);
  EXPECT_EQ(source.NotMapped[0],
            "Files not taken: Snare/cut.wav: truncated, readme.txt: not an audio file");
}

// What the import gets: the keys the classifier gives, layers loudest first with the highest
// range, the measured loudness beside each; of six layers the loudest, the softest and two
// evenly between become zones.
TEST(FolderKit, TheImportSourceHoldsKeysLayersAndLoudness) {
  std::vector<TFolderFile> files;
  for (int i = 1; i <= 6; ++i) {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
    // string.
    std::string name = "Snare_0";
    name += std::to_string(i);
    name += ".wav";
    files.push_back(File(name, -36 + 4 * i));
  }
  files.push_back(File("HatClosed.wav", -20));
  files.push_back(File("HatOpen.wav", -20));
  files.push_back(File("Kick.wav", -20));
  const TImportSource source = FolderImportSource(ProposeFolderKit("/kits/k", files));
  ASSERT_EQ(source.Instruments.size(), 4u);
  std::vector<int> keys;
  for (const TImportedInstrument& instrument : source.Instruments) keys.push_back(instrument.Key);
  EXPECT_EQ(keys, (std::vector<int>{36, 38, 42, 46}));
  const TImportedInstrument& snare = source.Instruments[1];
  ASSERT_EQ(snare.Layers.size(), 6u);
  EXPECT_EQ(FileNameOf(snare.Layers[0].Sample), "Snare_06.wav");
  EXPECT_EQ(snare.Layers[0].MeasuredLufs, -12);
  EXPECT_EQ(FileNameOf(snare.Layers[5].Sample), "Snare_01.wav");
  EXPECT_GT(snare.Layers[0].High, snare.Layers[1].High);
  EXPECT_EQ(DefaultLayerChoice(snare.Layers),
            (std::vector<bool>{true, false, true, true, false, true}));
  EXPECT_EQ(snare.Layers[0].VelocityHigh, 127);
  EXPECT_EQ(snare.Layers[5].VelocityLow, 0);
}

// "CB" that rings on like a cymbal in most of its layers is a crash, on the crash's key; the
// "CB 2" beside it, whose hits die quickly, keeps the cowbell's.
TEST(FolderKit, TheLayersRingDecidesWhatCbIs) {
  const auto ringing = [](TFolderFile file, double seconds) {
    file.RingSeconds = seconds;
    return file;
  };
  const TImportSource source = FolderImportSource(ProposeFolderKit(
      "/kits/k", {ringing(File("CB_01.aiff", -19.6), 2.7), ringing(File("CB_02.aiff", -18.8), 2.5),
                  ringing(File("CB_03.aiff", -13.8), 0.4), ringing(File("CB2_01.aiff", -20), 0.2),
                  ringing(File("CB2_02.aiff", -15), 0.3)}));
  ASSERT_EQ(source.Instruments.size(), 2u);
  EXPECT_EQ(source.Instruments[0].Name, "CB");
  EXPECT_EQ(source.Instruments[0].Origin, "3 samples, Crash");
  EXPECT_EQ(source.Instruments[0].Key, 49);
  EXPECT_EQ(source.Instruments[1].Origin, "2 samples, Cowbell");
  EXPECT_EQ(source.Instruments[1].Key, 56);

  // The dialog's "Assign General MIDI drum keys" reads them as the proposal did.
  TImportChoice choice(source);
  choice.AssignGeneralMidiKeys();
  EXPECT_EQ(choice.Rows()[0].Instrument.Key, 49);
  EXPECT_EQ(choice.Rows()[1].Instrument.Key, 56);
}

struct TStemCase {
  const char* Stem;
  const char* Base;
  double Level;  // 0: none
  int Number;    // -1: none
};

TEST(FolderKit, StemsSplitIntoDrumLevelAndNumber) {
  for (const TStemCase& c : std::vector<TStemCase>{
           {"Kick-Hardest", "Kick", 7, -1},
           {"HatSemiOpen-Softest", "HatSemiOpen", 1, -1},
           {"bassdrum-4mics-br-stereo-soft4", "bassdrum-4mics-br-stereo", 2, 4},
           {"24Ride-3", "24Ride", 0, 3},
           {"bd_01", "bd", 0, 1},
           {"VP Hat 1 Cl", "VP Hat 1 Cl", 0, -1},
           {"hh_p", "hh_p", 0, -1},
           {"Tom1-Soft", "Tom1", 2, -1},
           {"microsoft", "microsoft", 0, -1},
           {"soft", "", 2, -1},
       }) {
    SCOPED_TRACE(c.Stem);
    const TStemParts parts = SplitStem(c.Stem);
    EXPECT_EQ(parts.Base, c.Base);
    EXPECT_EQ(parts.NamedLevel.value_or(0), c.Level);
    EXPECT_EQ(parts.Number.value_or(-1), c.Number);
  }
}

}  // namespace
}  // namespace zb6
