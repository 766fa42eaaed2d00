#include "editor_window/StatusMessage.h"

#include <QFontMetrics>
#include <QSizePolicy>

namespace zb6 {

TStatusMessage::TStatusMessage(QWidget* parent) : QLabel(parent) {
  // The line lays it out in what is left; a long message never widens the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  setMinimumWidth(0);
  setTextFormat(Qt::PlainText);
  // Covers what the status bar itself would draw of the same message underneath.
  setAutoFillBackground(true);
}

void TStatusMessage::SetMessage(const QString& message) {
  message_ = message;
  Elide();
}

void TStatusMessage::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void TStatusMessage::Elide() {
  const QString shown = fontMetrics().elidedText(message_, Qt::ElideRight, contentsRect().width());
  setText(shown);
  setToolTip(shown == message_ ? QString() : message_);
}

}  // namespace zb6
