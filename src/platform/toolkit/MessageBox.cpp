/*
 * Turns messages, questions and error reports into one request type and passes each to the
 * presenter in the shared slot, by default a QMessageBox. Only ConfirmYesNo passes the answer on;
 * the other two calls discard it.
 */
#include "platform/toolkit/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <utility>

#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {

namespace {

bool ShowQtMessageBox(const TMessageRequest& request) {
  const QString title = QApplication::applicationName();
  const QString text = QString::fromStdString(request.Text);
  QWidget* parent = QApplication::activeWindow();
  switch (request.Kind) {
    case TMessageKind::Question:
      // No is the default button, so a stray Return declines. Comparing with Yes makes every other
      // outcome count as false.
      return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                   QMessageBox::No) == QMessageBox::Yes;
    case TMessageKind::Error: QMessageBox::critical(parent, title, text); return true;
    case TMessageKind::Information: break;
  }
  // Information leaves the switch to arrive here; with only OK to press, the answer is true
  // however the box closes.
  QMessageBox::information(parent, title, text);
  return true;
}

TPresenterSlot<TMessagePresenter>& Presenter() {
  static TPresenterSlot<TMessagePresenter> slot(ShowQtMessageBox);
  return slot;
}

bool Present(TMessageKind kind, const std::string& text) {
  return Presenter().Current()(TMessageRequest{kind, text});
}

}  // namespace

TMessagePresenter SetMessagePresenter(TMessagePresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

void ShowMessage(const std::string& text) {
  Present(TMessageKind::Information, text);
}

bool ConfirmYesNo(const std::string& text) {
  return Present(TMessageKind::Question, text);
}

void ShowErrorMessage(const std::string& text) {
  Present(TMessageKind::Error, text);
}

}  // namespace zb6
