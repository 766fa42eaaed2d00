// The drum-name classifier and the folder grouping on arbitrary names. One line per file: its
// first byte the measured loudness (0: silent, else -80 + byte / 3 LUFS), its second the attack's
// brightness (20 Hz doubling every 24 steps; 0: unknown), its third how long it rings (byte / 32
// seconds), the rest its path below the folder ("Kick/soft.wav"); a fourth byte of '!' marks a
// file the instrument cannot play. Every file must
// end up in exactly one instrument or among those not taken, and the kit built from the proposal
// must have at most 18 pads, keys 1..127 and names that fit the dome.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kit/DrumClass.h"
#include "kit/Kit.h"
#include "kit/formats/FolderKit.h"
#include "kit/formats/ImportChoice.h"
#include "kit/formats/ImportFiles.h"
#include "kit/formats/ImportedKit.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kFolder = "/kit";

std::vector<zb6::TFolderFile> FilesOf(std::string_view input) {
  std::vector<zb6::TFolderFile> files;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.size() < 4) continue;
    zb6::TFolderFile file;
    const auto loudness = static_cast<unsigned char>(line[0]);
    const auto brightness = static_cast<unsigned char>(line[1]);
    file.Lufs = loudness == 0 ? -std::numeric_limits<double>::infinity() : -80 + loudness / 3.0;
    file.BrightnessHz = brightness == 0 ? 0 : 20 * std::exp2(brightness / 24.0);
    file.RingSeconds = static_cast<unsigned char>(line[2]) / 32.0;
    line.remove_prefix(3);
    if (line.front() == '!') {
      file.Problem = "not an audio file";
      line.remove_prefix(1);
    }
    file.Path = std::string(kFolder) + "/" + std::string(line);
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<zb6::TFolderFile> files = FilesOf(input);

  std::vector<zb6::TDrumName> drums;
  for (const zb6::TFolderFile& file : files) {
    const zb6::TDrumName drum = zb6::ClassifyDrum(file.Path.substr(5), file.RingSeconds);
    for (int key : drum.Keys) Require(key >= 35 && key <= 81);
    Require(drum.Pitch >= 0 && drum.Pitch <= 1);
    Require(zb6::DomeTextWidth(drum.ShortName) <= zb6::DomePixels);
    drums.push_back(drum);
  }
  for (int key : zb6::AssignDrumKeys(drums)) Require(key >= 1 && key <= 127);

  const zb6::TFolderKit kit = zb6::ProposeFolderKit(kFolder, files);
  // Every file once: in one instrument, or not taken. Paths may repeat in the input.
  std::map<std::string, int> given;
  for (const zb6::TFolderFile& file : files) ++given[file.Path];
  std::map<std::string, int> placed;
  std::size_t layers = 0;
  for (const zb6::TFolderInstrument& instrument : kit.Instruments) {
    Require(!instrument.Layers.empty());
    for (const zb6::TFolderLayer& layer : instrument.Layers) ++placed[layer.File.Path];
    layers += instrument.Layers.size();
  }
  Require(layers + kit.NotTaken.size() == files.size());
  for (const auto& [path, count] : placed) Require(given.count(path) != 0 && count <= given[path]);

  zb6::TImportChoice choice(zb6::FolderImportSource(kit));
  Require(choice.ChosenCount() <= zb6::PadCount);
  choice.AssignGeneralMidiKeys();
  zb6::TMemoryImportFiles disk;
  for (const zb6::TFolderFile& file : files) disk.Samples.insert(file.Path);
  // Beyond 18 the source goes to the build whole, which leaves the rest out.
  const zb6::TImportResult result = zb6::BuildImportedKit(choice.Chosen(), disk);
  for (const zb6::TPad& pad : result.Kit.Pads) {
    Require(pad.RootKey >= 1 && pad.RootKey <= 127);
    Require(pad.Zones >= 1 && pad.Zones <= zb6::ZonesPerPad);
  }
  for (const zb6::TChoiceRow& row : choice.Rows())
    Require(row.Instrument.Key >= 1 && row.Instrument.Key <= 127);
  return 0;
}
