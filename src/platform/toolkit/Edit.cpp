#include "platform/toolkit/Edit.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QString>
#include <memory>

#include "platform/toolkit/FontConversion.h"
#include "platform/toolkit/UserEvent.h"

namespace zb6 {

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<QLineEdit>()) {
  // Written texts block the signal and fire OnChange themselves, so what arrives here is the
  // user's editing (typing, pasting, undoing) and an exception from the handler stops here.
  ForwardUserEvent(LineEdit(), &QLineEdit::textChanged, this, &TEdit::OnChange);
  SetColor(clWhite);
  SetFont(font_);
}

QLineEdit* TEdit::LineEdit() const {
  return static_cast<QLineEdit*>(Widget());
}

std::string TEdit::Text() const {
  return LineEdit()->text().toStdString();
}

void TEdit::SetText(const std::string& text) {
  const QString oldText = LineEdit()->text();
  if (QString::fromStdString(text) == oldText) return;  // keeps the cursor and the undo history
  {
    const QSignalBlocker blocker(LineEdit());
    LineEdit()->setText(QString::fromStdString(text));
  }
  // Compared after the write: MaxLength may have cut the text to what was there.
  if (LineEdit()->text() != oldText && OnChange) OnChange(this);
}

void TEdit::SetFont(const TFont& font) {
  font_ = font;
  ApplyFieldLook(*LineEdit(), font_, Color());
}

void TEdit::SetColor(TColor color) {
  TWinControl::SetColor(color);
  ApplyFieldLook(*LineEdit(), font_, color);
}

void TEdit::SetMaxLength(int value) {
  maxLength_ = value;
  LineEdit()->setMaxLength(value > 0 ? value : 32767);
}

}  // namespace zb6
