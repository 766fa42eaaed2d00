/*
 * Builds a modal list dialog from a request and reports whether the user accepted it.
 * ShowListDialog hands the request to whichever presenter the shared slot holds, which is the Qt
 * dialog unless SetListDialogPresenter has put another in its place.
 */
#include "platform/toolkit/ListDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>
#include <utility>

#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {
namespace {

bool ShowQtListDialog(const TListDialogRequest& request) {
  // The dialog lives on the stack and, through its layout, becomes the parent of the widgets
  // created below, so they are destroyed with it on return.
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(
      request.Title.empty() ? QApplication::applicationName().toStdString() : request.Title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* text = new QLabel(QString::fromStdString(request.Text));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* list = new QListWidget;
  for (const std::string& item : request.Items) list->addItem(QString::fromStdString(item));
  list->setMinimumWidth(480);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox;
  QPushButton* accept =
      buttons->addButton(QString::fromStdString(request.AcceptText), QDialogButtonBox::AcceptRole);
  if (!request.RejectText.empty()) {
    QPushButton* reject = buttons->addButton(QString::fromStdString(request.RejectText),
                                             QDialogButtonBox::RejectRole);
    // A stray Return must not take the riskier choice.
    reject->setDefault(true);
  } else {
    // With no refusing button to prefer, Return accepts.
    accept->setDefault(true);
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Blocks until the dialog ends. Escape or the window's close button yields Rejected, hence
  // false, even when only the accepting button is shown.
  return dialog.exec() == QDialog::Accepted;
}

TPresenterSlot<TListDialogPresenter>& Presenter() {
  // Created on first use, so it is ready even for a call made during static initialization.
  static TPresenterSlot<TListDialogPresenter> slot(ShowQtListDialog);
  return slot;
}

}  // namespace

TListDialogPresenter SetListDialogPresenter(TListDialogPresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

bool ShowListDialog(const TListDialogRequest& request) {
  return Presenter().Current()(request);
}

}  // namespace zb6
