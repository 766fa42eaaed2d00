#include "platform/toolkit/CustomComboBox.h"

#include <QComboBox>
#include <QPalette>
#include <QSignalBlocker>
#include <memory>

#include "platform/toolkit/FontConversion.h"

namespace zb6 {

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TWinControl(AOwner, std::make_unique<QComboBox>()) {
  SetFont(font_);
  SetColor(clWhite);
}

QComboBox* TCustomComboBox::ComboBox() const {
  return static_cast<QComboBox*>(Widget());
}

void TCustomComboBox::SetFont(const TFont& font) {
  font_ = font;
  ComboBox()->setFont(ToQFont(font));
  QPalette palette = ComboBox()->palette();
  palette.setColor(QPalette::Text, ToQColor(font.Color));
  palette.setColor(QPalette::ButtonText, ToQColor(font.Color));
  ComboBox()->setPalette(palette);
}

void TCustomComboBox::SetColor(TColor color) {
  TWinControl::SetColor(color);
  QPalette palette = ComboBox()->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  palette.setColor(QPalette::Button, ToQColor(color));
  ComboBox()->setPalette(palette);
}

int TCustomComboBox::Count() const {
  return ComboBox()->count();
}

std::string TCustomComboBox::Items(int index) const {
  return ComboBox()->itemText(index).toStdString();
}

int TCustomComboBox::ItemIndex() const {
  return ComboBox()->currentIndex();
}

void TCustomComboBox::SelectSilently(int index) {
  const QSignalBlocker blocker(ComboBox());
  ComboBox()->setCurrentIndex(index);
}

}  // namespace zb6
