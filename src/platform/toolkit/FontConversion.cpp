#include "platform/toolkit/FontConversion.h"

#include "platform/graphics/QtFont.h"

namespace zb6 {

// Widgets use the same family mapping as text drawn on bitmaps.
QFont ToQFont(const TFont& font) {
  return QtFontFor(font);
}

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

}  // namespace zb6
