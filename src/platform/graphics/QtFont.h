#pragma once
// The Qt font for a TFont: family, style bits and pixel size, nothing about how it is
// rasterised. "Tahoma" and "MS Sans Serif" find the metric-compatible faces registered on
// first use. Needs a QGuiApplication.

#include <QFont>

#include "platform/graphics/Graphics.h"

namespace zb6 {

// A negative Height is the character height in pixels; a positive one is the whole cell,
// approximated by shrinking the character height until the cell fits; 0 keeps Qt's default.
QFont QtFontFor(const TFont& font);

}  // namespace zb6
