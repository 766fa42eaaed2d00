// The import choice on arbitrary input: the bytes before the first NUL are an SFZ instrument,
// each pair after it one step of the user in the choice dialog (tick or untick a row or a layer,
// move a row, set a key, give General MIDI keys). Whatever is ticked, the import builds a kit the
// editor can hold or refuses with EKitImportError; nothing else may come out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kit/formats/ImportChoice.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  zb6::TMemoryImportFiles files;
  files.Texts["/kit/main.sfz"] = std::string(input.substr(0, split));
  files.Samples = {"/kit/kick.wav", "/kit/snare.wav"};
  zb6::TImportSource source;
  try {
    source = zb6::ReadSfz("/kit/main.sfz", files);
  } catch (const zb6::EKitImportError&) {
    return 0;
  }
  zb6::TImportChoice choice(std::move(source));
  const std::string_view steps = split == std::string_view::npos ? "" : input.substr(split + 1);
  for (std::size_t i = 0; i + 1 < steps.size(); i += 2) {
    const auto step = static_cast<unsigned char>(steps[i]);
    const auto value = static_cast<unsigned char>(steps[i + 1]);
    const std::size_t rows = choice.Rows().size();
    if (rows == 0) break;
    const std::size_t row = (step >> 3) % rows;
    switch (step & 7) {
      case 0:
      case 1:
        choice.Choose(row, (step & 1) != 0);
        break;
      case 2:
      case 3: {
        const std::size_t layers = choice.Rows()[row].LayerChosen.size();
        if (layers > 0) choice.ChooseLayer(row, value % layers, (step & 1) != 0);
        break;
      }
      case 4:
        choice.Move(row, value % rows);
        break;
      case 5:
        choice.MoveBefore(row, value % (rows + 1));
        break;
      case 6:
        choice.SetKey(row, value);
        break;
      default:
        choice.AssignGeneralMidiKeys();
        break;
    }
    Require(choice.ChosenCount() <= zb6::PadCount);
  }
  try {
    const zb6::TImportResult result = zb6::BuildImportedKit(choice.Chosen(), files);
    for (int pad = 1; pad <= zb6::PadCount; ++pad) {
      const zb6::TPad& record = result.Kit.Pads[pad];
      Require(record.Zones >= 1 && record.Zones <= zb6::ZonesPerPad);
      Require(record.RootKey >= 1 && record.RootKey <= 127);
    }
  } catch (const zb6::EKitImportError&) {
  }
  return 0;
}
