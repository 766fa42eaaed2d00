/*
 * Puts a question with several buttons to the user and returns the index of the button pressed,
 * with the state of an optional check box. AskChoice calls whichever presenter the shared slot
 * holds; the slot starts with the one that builds a Qt message box, and SetChoicePresenter swaps
 * it. Text too large for the screen is moved into a scroll area before the box is shown.
 */
#include "platform/toolkit/ChoiceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QStyle>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/toolkit/DialogSize.h"
#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {
namespace {

// A question naming many samples keeps them one under another: its text scrolls within the
// screen rather than growing the box off it. The box's room for the buttons and the icon is kept.
void ScrollText(QMessageBox& box) {
  // The label is found by the object name Qt gives it inside the box. If it or the grid is not
  // found, the text stays as Qt laid it out.
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (label == nullptr || grid == nullptr) return;
  const QSize text = label->sizeHint();
  const int spare = 160;  // the buttons, the icon and the frame around the text
  const QSize whole = SizeWithinScreen(box, text + QSize(spare, spare));
  if (whole == text + QSize(spare, spare)) return;  // fits as it is
  int row = 0, column = 0, rows = 0, columns = 0;
  // The label's cell must be read before the label leaves the grid, because the scroll area takes
  // over that place.
  grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
  grid->removeWidget(label);
  label->setWordWrap(false);
  auto* scroll = new QScrollArea;
  scroll->setObjectName("choiceTextScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area now owns the label, and the grid's parent in turn owns the scroll area.
  scroll->setWidget(label);
  const int bar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The bar's width is added so that a scroll bar in one direction does not force one in the
  // other. If a text 300 high asks for 460 and gets 400, the area is 240 high.
  scroll->setFixedSize(std::min(text.width() + bar + 4, whole.width() - spare),
                       std::min(text.height() + bar + 4, whole.height() - spare));
  grid->addWidget(scroll, row, column, rows, columns);
}

TChoiceAnswer ShowQtChoice(const TChoiceRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QString::fromStdString(
      request.Title.empty() ? QApplication::applicationName().toStdString() : request.Title));
  box.setText(QString::fromStdString(request.Text));
  std::vector<QPushButton*> buttons;
  for (const std::string& choice : request.Choices)
    buttons.push_back(box.addButton(QString::fromStdString(choice), QMessageBox::ActionRole));
  // With no choices nothing is shown and the answer is index 0, unticked; buttons.back() below
  // needs at least one button.
  if (buttons.empty()) return {};
  box.setEscapeButton(buttons.back());
  if (request.DefaultChoice >= 0 && request.DefaultChoice < static_cast<int>(buttons.size()))
    box.setDefaultButton(buttons[static_cast<std::size_t>(request.DefaultChoice)]);
  QCheckBox* forAll = nullptr;
  if (!request.ForAllText.empty()) {
    forAll = new QCheckBox(QString::fromStdString(request.ForAllText));
    box.setCheckBox(forAll);  // the box owns it
  }
  // The text must be set by now, since its size decides whether to scroll, and the layout must
  // change before the box runs.
  ScrollText(box);
  box.exec();
  // The answer starts at the last choice, so with three buttons it is 2 unless another one was
  // clicked.
  TChoiceAnswer answer{static_cast<int>(buttons.size()) - 1, false};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) answer.Choice = static_cast<int>(i);
  answer.ForAll = forAll != nullptr && forAll->isChecked();
  return answer;
}

// The slot is made on first use, so it is ready even for a caller that runs during static
// initialisation.
TPresenterSlot<TChoicePresenter>& Presenter() {
  static TPresenterSlot<TChoicePresenter> slot(ShowQtChoice);
  return slot;
}

}  // namespace

TChoicePresenter SetChoicePresenter(TChoicePresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

TChoiceAnswer AskChoice(const TChoiceRequest& request) {
  // The local presenter stays alive through the call, even if the slot is given another one
  // meanwhile.
  const TChoicePresenter presenter = Presenter().Current();
  return presenter(request);
}

}  // namespace zb6
