/*
 * Shows static text through a QLabel and copies the stored font and colours to it whenever one of
 * them changes. With autosizing on, SetBounds measures the caption in the widget's own font, so
 * UpdateLook has to run before AdjustSize, as it does in SetFont.
 */
#include "platform/toolkit/Label.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QString>
#include <memory>

#include "platform/toolkit/FontConversion.h"

namespace zb6 {

namespace {
std::unique_ptr<QWidget> MakeLabelWidget() {
  auto label = std::make_unique<QLabel>();
  // Captions are shown as typed: no markup, no wrapping, from the top left corner.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(0);
  label->setIndent(0);
  label->setWordWrap(false);
  return label;
}
}  // namespace

TLabel::TLabel(TComponent* AOwner) : TControl(AOwner, MakeLabelWidget()) {
  UpdateLook();
}

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  static_cast<QLabel*>(Widget())->setText(QString::fromStdString(caption_));
  AdjustSize();
}

void TLabel::SetFont(const TFont& font) {
  font_ = font;
  UpdateLook();
  AdjustSize();
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  transparent_ = false;
  UpdateLook();
}

void TLabel::SetTransparent(bool value) {
  transparent_ = value;
  UpdateLook();
}

void TLabel::SetAutoSize(bool value) {
  autoSize_ = value;
  AdjustSize();
}

void TLabel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The requested width and height are dropped here and only the position counts. An empty caption
  // gives width 0 but still the height of one line.
  if (autoSize_) {
    const QFontMetrics metrics(Widget()->font());
    AWidth = metrics.horizontalAdvance(QString::fromStdString(caption_));
    AHeight = metrics.height();
  }
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TLabel::AdjustSize() {
  // The current size passed here is only a placeholder that SetBounds replaces; with autosizing
  // off the label keeps its last size.
  if (autoSize_) SetBounds(Left(), Top(), Width(), Height());
}

void TLabel::UpdateLook() {
  QWidget* widget = Widget();
  widget->setFont(ToQFont(font_));
  // Starting from the widget's present palette leaves the other colour roles untouched.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ToQColor(font_.Color));
  palette.setColor(QPalette::Window, ToQColor(color_));
  widget->setPalette(palette);
  widget->setAutoFillBackground(!transparent_);
  widget->update();
}

}  // namespace zb6
