#pragma once
// Windows BMP file images to and from pixel surfaces.

#include <iosfwd>

#include "platform/graphics/Graphics.h"

namespace zb6 {

class BmpCodec {
 public:
  // Sides above this are refused as hostile rather than allocated.
  static constexpr int kMaxSide = 16384;

  // 24 bits a pixel, bottom-up. An empty surface writes nothing.
  static void Write(const TPixelSurface& surface, std::ostream& out);
  // 16 (5-5-5), 24 or 32 bits a pixel, uncompressed, bottom-up or top-down. Anything else, or
  // a damaged file, throws EInvalidGraphic. Reads no further than the image's own bytes.
  static TPixelSurface Read(std::istream& in);
};

}  // namespace zb6
