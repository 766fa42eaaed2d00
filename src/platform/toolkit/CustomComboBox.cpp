/*
 * Implements the shared combo box base: the QComboBox goes to the base class, which owns it, and
 * every font or colour change restyles the field through ApplyFieldLook.
 */
#include "platform/toolkit/CustomComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "platform/toolkit/FontConversion.h"

namespace zb6 {

TCustomComboBox::TCustomComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner, std::make_unique<QComboBox>()) {}

TCustomComboBox::TCustomComboBox(TComponent* AOwner, std::unique_ptr<QComboBox> comboBox)
    : TWinControl(AOwner, std::move(comboBox)) {
  SetFont(font_);
  SetColor(clWhite);
}

QComboBox* TCustomComboBox::ComboBox() const {
  return static_cast<QComboBox*>(Widget());
}

void TCustomComboBox::SetFont(const TFont& font) {
  font_ = font;
  ApplyFieldLook(*ComboBox(), font_, Color());
}

void TCustomComboBox::SetColor(TColor color) {
  // SetFont styles the field with Color(), so the base class has to be told the colour too.
  TWinControl::SetColor(color);
  ApplyFieldLook(*ComboBox(), font_, color);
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
  // The combo box emits no signals while the blocker lives, so connected handlers stay quiet.
  const QSignalBlocker blocker(ComboBox());
  ComboBox()->setCurrentIndex(index);
}

}  // namespace zb6
