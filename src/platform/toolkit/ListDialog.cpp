/*
 * Sends every list dialog request through one replaceable presenter and supplies the Qt dialog
 * used as the standard one. Showing a dialog and replacing the presenter share a single slot, so a
 * replacement counts from the next request on. The Qt presenter builds its dialog anew from each
 * request and blocks until the user answers.
 */
#include "platform/toolkit/ListDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "platform/toolkit/DialogSize.h"
#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {
namespace {

bool ShowQtListDialog(const TListDialogRequest& request) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QString::fromStdString(
      request.Title.empty() ? QApplication::applicationName().toStdString() : request.Title));
  auto* layout = new QVBoxLayout(&dialog);
  // Made without a parent: adding a widget to the dialog's layout makes it the dialog's child,
  // deleted with it on return.
  auto* text = new QLabel(QString::fromStdString(request.Text));
  text->setWordWrap(true);
  layout->addWidget(text);
  auto* list = new QListWidget;
  for (const std::string& item : request.Items) list->addItem(QString::fromStdString(item));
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
    accept->setDefault(true);
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  // Every line whole, one under another, as far as the screen allows; the list scrolls beyond.
  const int lineHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height());
  // Two items still get the height of 4 rows; 100 items get 40 and scroll.
  const int rows = std::clamp(list->count(), 4, 40);
  const QMargins margins = layout->contentsMargins();
  // Reserves the scroll bar's width, so that its appearance does not cut into the longest line.
  const int listWidth =
      std::max(480, list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
  // Swaps the list's own height hint for that of the rows: 10 rows of 20 pixels with a frame of 1
  // take 202.
  const QSize wanted(listWidth + margins.left() + margins.right(),
                     dialog.sizeHint().height() - list->sizeHint().height() + rows * lineHeight +
                         2 * list->frameWidth());
  dialog.resize(SizeWithinScreen(dialog, wanted));
  // Escape or the window's close button rejects, so both return false even when only the accepting
  // button is there.
  return dialog.exec() == QDialog::Accepted;
}

TPresenterSlot<TListDialogPresenter>& Presenter() {
  // Built on first use, so a presenter can be set before any dialog has been shown.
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
