// The Hydrogen kit reader on arbitrary bytes: it must give a kit or throw EKitImportError.
#include <cstddef>
#include <cstdint>
#include <string>

#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/KitImportError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zb6::TMemoryImportFiles files;
  files.Texts["/kit/drumkit.xml"] = std::string(reinterpret_cast<const char*>(data), size);
  files.Samples = {"/kit/kick.wav", "/kit/Samples/Snare.wav"};
  try {
    const zb6::TImportResult result = zb6::ImportHydrogenKit("/kit/drumkit.xml", files);
    (void)result;
  } catch (const zb6::EKitImportError&) {
  }
  return 0;
}
