#pragma once
// Fonts and colours of the controls' properties as Qt values for widgets.

#include <QColor>
#include <QFont>

#include "platform/graphics/Graphics.h"

namespace zb6 {

// "Tahoma" and "MS Sans Serif" resolve to the metric-compatible faces the raster text uses.
// A negative Height is the character height in pixels, a positive one the cell height.
QFont ToQFont(const TFont& font);
// System colours resolved; the top byte ignored.
QColor ToQColor(TColor color);

}  // namespace zb6
