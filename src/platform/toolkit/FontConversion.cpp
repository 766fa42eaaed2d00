/*
 * Carries a control's font and colours over to a Qt widget, with ApplyFieldLook building on the
 * two conversions.
 */
#include "platform/toolkit/FontConversion.h"

#include <QComboBox>
#include <QPalette>
#include <QWidget>

#include "platform/graphics/QtFont.h"

namespace zb6 {

// Widgets use the same family mapping as text drawn on bitmaps.
QFont ToQFont(const TFont& font) {
  return QtFontFor(font);
}

QColor ToQColor(TColor color) {
  // A system colour has to be resolved first, since red, green and blue are read from the result.
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void ApplyFieldLook(QWidget& field, const TFont& font, TColor background) {
  field.setFont(ToQFont(font));
  // Starts from the field's present palette, so roles not set here keep their colours.
  QPalette palette = field.palette();
  palette.setColor(QPalette::Text, ToQColor(font.Color));
  palette.setColor(QPalette::Base, ToQColor(background));
  if (qobject_cast<QComboBox*>(&field) != nullptr) {
    palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
    palette.setColor(QPalette::Button, ToQColor(background));
  }
  field.setPalette(palette);
}

}  // namespace zb6
