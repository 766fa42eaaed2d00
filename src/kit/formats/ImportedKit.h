#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/formats/ImportFiles.h"
#include "kit/formats/ImportResult.h"

namespace zb6 {

// What both readers make of a kit before it becomes a TKit: instruments in pad order, each with
// its layers as the source has them. The rules that turn them into pads live in one place.

struct TImportedLayer {
  // Where the source says the sample is: absolute, normalised, "/" separators.
  std::string Sample;
  // Velocity range in the source's own unit (0..127, or 0..1); only their order matters.
  double Low = 0;
  double High = 0;
  // Among layers with the same range, the one of lowest rank is kept (the first of a round
  // robin); ties keep the first written.
  double Rank = 0;
  // Where the layer is written, for the report: "line 14", "layer 3".
  std::string Origin;
  // The MIDI velocities (0..127) the source plays it at, for the report.
  int VelocityLow = 0;
  int VelocityHigh = 127;
  // How the source plays it, with the settings of its instrument folded in: the level relative
  // to the sample as recorded (dB, -inf for silence), the pitch shift in semitones and the pan
  // from -1 (left) to 1 (right).
  double GainDb = 0;
  double Pitch = 0;
  double Pan = 0;
  // The sample's loudness as measured (LUFS), where the source is a folder of samples; NaN
  // where the source gives levels instead.
  double MeasuredLufs = std::numeric_limits<double>::quiet_NaN();
  // Chosen by the user before the import: Keep and Drop override the rules of which layers
  // become zones; Auto leaves it to them.
  enum class TPick { Auto, Keep, Drop } Pick = TPick::Auto;
};

struct TImportedInstrument {
  // Empty: the pad is named after its zone-1 sample.
  std::string Name;
  // 0..127; the builder lifts 0 to 1, the lowest root key a pad holds.
  int Key = 0;
  // Where the instrument is written, for the report: "key 36", "instrument 4".
  std::string Origin;
  // Instruments with the same value cut each other off.
  std::optional<std::int64_t> ChokeSet;
  // The group index such a set keeps when it is 1..127 and no other set has taken it.
  std::int64_t PreferredGroup = 0;
  // The middle of its layers' rings where the source is a folder of samples (0: unknown), so
  // that keys assigned again read an abbreviation as the proposal did (see ClassifyDrum).
  double RingSeconds = 0;
  std::vector<TImportedLayer> Layers;
};

// What a reader found in a kit of another sampler, before any of it becomes pads: its
// instruments in the source's order, and what it already could not carry over.
struct TImportSource {
  std::vector<TImportedInstrument> Instruments;
  std::vector<std::string> NotMapped;
  // How the source plays velocity, as the kit's velocity sensitivity; none: the kit's default.
  std::optional<int> VelocitySensitivity;
};

// Loudest first (the highest velocity range); equal ranges by rank, then as written. The order
// every list of layers shows them in, whatever order the source wrote them in.
void SortLoudestFirst(std::vector<TImportedLayer>& layers);

// Which of `layers` (in their order) the rules below make zones: of identical ranges the first,
// of more than 4 the loudest, the softest and two evenly between.
std::vector<bool> DefaultLayerChoice(const std::vector<TImportedLayer>& layers);

// Builds the kit: the default fill first, then pads 1..n from the first 18 instruments that have
// layers. Each pad keeps at most 4 layers, loudest first: of layers with identical ranges only the
// first (round robins and stacked samples), and of more than 4 the highest, the lowest and two
// evenly between. Names become what the kit file holds (the safe form of sample names). Choke
// sets get one group index above 0 each. Samples are looked up through `files`; a missing one
// keeps its file name with an empty Path. Each zone's level is its sample's LevelDb. `notMapped`
// holds what the reader already found it could not carry over and goes to the front of the
// report; after it, pad by pad, what changes the sound (velocity split, levels, pan, tuning,
// layers left out, names changed), then keys shared by several pads.
// Layers picked Keep or Drop (an instrument whose layers the user chose) are kept or left out
// as picked, the kept ones still loudest first.
TImportResult BuildImportedKit(std::vector<TImportedInstrument> instruments, TImportFiles& files,
                               std::vector<std::string> notMapped);
// The source's velocity sensitivity becomes the kit's.
TImportResult BuildImportedKit(TImportSource source, TImportFiles& files);

// The full path of a sample written as `written` in a kit file of `folder` (absolute): "\" taken
// for "/", relative paths joined to `folder`, "." and ".." resolved without touching the disk.
std::string SamplePathFrom(const std::string& folder, std::string written);

// Numbers as kit files write them, in the C locale whatever the process's: an optional "-" and
// digits; a decimal with optional fraction and exponent. Empty for anything else, including
// surrounding text and values beyond the type.
std::optional<std::int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

// A list of items for one report line: the first `shown`, then "and N more".
std::string ListForReport(const std::vector<std::string>& items, std::size_t shown = 8);

}  // namespace zb6
