// The BMP reader on arbitrary bytes: it must either give a surface or throw EInvalidGraphic.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/graphics/BmpCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  try {
    const zb6::TPixelSurface surface = zb6::BmpCodec::Read(in);
    (void)surface;
  } catch (const zb6::EInvalidGraphic&) {
  }
  return 0;
}
