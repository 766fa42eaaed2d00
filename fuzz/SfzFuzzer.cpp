// The SFZ reader on arbitrary text: it must give a kit or throw EKitImportError. A NUL byte
// splits the input into the instrument and a second file it may #include as "inc.sfz"; the
// instrument may include itself, to reach the loop check.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  zb6::TMemoryImportFiles files;
  files.Texts["/kit/main.sfz"] = std::string(input.substr(0, split));
  if (split != std::string_view::npos) files.Texts["/kit/inc.sfz"] = input.substr(split + 1);
  files.Samples = {"/kit/kick.wav", "/kit/Samples/Snare.wav"};
  try {
    const zb6::TImportResult result = zb6::ImportSfz("/kit/main.sfz", files);
    (void)result;
  } catch (const zb6::EKitImportError&) {
  }
  return 0;
}
