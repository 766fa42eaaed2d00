#pragma once
// A kit proposed from a folder of one-shot samples: the files grouped into instruments by name,
// each instrument's samples ordered loudest first, classified for keys. A pure function of the
// files and their measurements (see analysis/FolderReading.h), so that it is tested on made-up
// figures; the import's choice then shows it and builds the kit.
//
// Names: the stem without its layer word ("Kick-Hardest", "Snare_pp", "HatOpen-Soft") and
// without a trailing number ("24Ride-3", "bd_01", "VP Kick 2") names the instrument. Samples that
// differ only by a layer word are layers of one instrument. Samples that differ only by a number
// are layers when they sound alike at different loudness, and separate instruments (the number
// a variant: "VP Kick 1", "VP Kick 2") when their timbre differs. The way the number is written
// weighs first: a zero-padded number or one after a hyphen ("bd_01", "24Ride-3") is a layer's,
// unless the brightness spans more than DrumsApartOctaves (a kick and a hat numbered alike) or
// the samples all lie within NameBreaksTiesLu of each other (two closed hats "_01", "_02").
// A number written onto the word ("ride2", "snare1") is a variant's. Other numbers ("VP Kick 2",
// "EE_Snare_3") are variants' unless the sound says layers: the numbers run without a gap, the
// loudest and the softest lie LayersApartLu apart or more, the attacks' brightness within
// LayerTimbreOctaves, and (of three or more) the numbers follow the loudness one way or the
// other (rank correlation NumbersFollowLoudness or more).

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "kit/DrumClass.h"
#include "kit/formats/ImportedKit.h"

namespace zb6 {

struct TFolderFile {
  // Absolute, "/" separators.
  std::string Path;
  // Why the instrument cannot play it ("not an audio file", "truncated"); empty when it can.
  std::string Problem;
  // The hit's loudness: the loudest momentary loudness, LUFS; -inf for silence.
  double Lufs = -std::numeric_limits<double>::infinity();
  // The attack's brightness: its RMS frequency in Hz (see AttackBrightness); 0 when unknown.
  double BrightnessHz = 0;
  // How long the hit rings: seconds from the start until it stays 30 dB below its peak (see
  // RingSeconds); 0 when unknown.
  double RingSeconds = 0;
};

// Layers are recorded to differ in loudness; the Debian kits' layered drums span 3 LU and more.
inline constexpr double LayersApartLu = 3.0;
// Separate drums differ in timbre more than the layers of one do in these kits' hats, cymbals
// and kicks (up to about half an octave of brightness).
inline constexpr double LayerTimbreOctaves = 0.5;
inline constexpr double NumbersFollowLoudness = 0.9;
// Layers of one drum numbered alike span up to about 1.5 octaves of brightness (soft to hard).
inline constexpr double DrumsApartOctaves = 2.5;
// Samples this close in loudness are too close to order by measurement alone: their layer
// words decide, else their layer numbers, in the direction the numbers of the instrument's
// samples further apart follow the loudness (the louder the higher, or the louder the lower). About the 1 LU a listener hardly hears, widened a little since hits of one
// take vary by that much.
inline constexpr double NameBreaksTiesLu = 1.5;

struct TFolderLayer {
  TFolderFile File;
  // What the name says of its loudness (softest 1 .. hardest 5, ppp .. fff 1..8); none.
  std::optional<double> NamedLevel;
  // The layer's number ("Snare-3", "bd_02"), where the instrument's samples differ by it.
  std::optional<int> Number;
};

struct TFolderInstrument {
  // "Kick", "VP Kick 1", "Hat Semi Open": the stem in words.
  std::string Name;
  // The name's class, the middle of its layers' rings deciding what an abbreviation leaves
  // open (see ClassifyDrum).
  TDrumName Drum;
  double RingSeconds = 0;
  // Loudest first.
  std::vector<TFolderLayer> Layers;
};

struct TFolderKit {
  // By PadPreference (kick, snare, hats, toms, cymbals, then percussion and the unknown), then
  // by name.
  std::vector<TFolderInstrument> Instruments;
  // "readme.txt: not an audio file": the files not taken, with why.
  std::vector<std::string> NotTaken;
};

// `folder` is where the files were read, for names relative to it.
TFolderKit ProposeFolderKit(const std::string& folder, std::vector<TFolderFile> files);

// The proposal as the import takes it: one instrument per drum, its layers loudest first (zones
// as DefaultLayerChoice picks: the loudest, the softest and evenly between), each layer's level
// the measured loudness, keys from AssignDrumKeys, and the files not taken in NotMapped.
TImportSource FolderImportSource(const TFolderKit& kit);

// The stem of a sample's name split into the instrument's part and what tells the layer: the
// named level and a trailing number. "Kick-Hardest" -> "Kick", 5; "24Ride-3" -> "24Ride", 3.
struct TStemParts {
  std::string Base;
  std::optional<double> NamedLevel;
  std::optional<int> Number;
  // The number written as layers are: zero-padded ("01") or after a hyphen ("-3").
  bool LayerStyleNumber = false;
  // Written onto the word ("ride2", "snare1"): a variant's.
  bool GluedNumber = false;
};
TStemParts SplitStem(const std::string& stem);

}  // namespace zb6
