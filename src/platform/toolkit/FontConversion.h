#pragma once
// Fonts and colours of the controls' properties as Qt values for widgets.

#include <QColor>
#include <QFont>

class QWidget;

#include "platform/graphics/Graphics.h"

namespace zb6 {

// "Tahoma" and "MS Sans Serif" resolve to the metric-compatible faces the raster text uses.
// A negative Height is the character height in pixels, a positive one the cell height.
QFont ToQFont(const TFont& font);
// System colours resolved; the top byte ignored.
QColor ToQColor(TColor color);

// The look of a control's input field: the font, the text in the font's colour, `background`
// behind the text. A closed combo box draws its face with the button roles, so there the two
// colours go to those as well.
void ApplyFieldLook(QWidget& field, const TFont& font, TColor background);

}  // namespace zb6
