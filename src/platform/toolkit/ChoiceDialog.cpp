/*
 * Puts a question with buttons named by the caller to the user and returns the index of the one
 * pressed, with the state of an optional check box. AskChoice takes the current presenter from a
 * shared slot and calls it; SetChoicePresenter swaps that presenter. The slot is built with the Qt
 * message box.
 */
#include "platform/toolkit/ChoiceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <utility>
#include <vector>

#include "platform/toolkit/PresenterSlot.h"

namespace zb6 {
namespace {

TChoiceAnswer ShowQtChoice(const TChoiceRequest& request) {
  QMessageBox box(QApplication::activeWindow());
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QString::fromStdString(
      request.Title.empty() ? QApplication::applicationName().toStdString() : request.Title));
  box.setText(QString::fromStdString(request.Text));
  std::vector<QPushButton*> buttons;
  for (const std::string& choice : request.Choices)
    buttons.push_back(box.addButton(QString::fromStdString(choice), QMessageBox::ActionRole));
  // With no choices the box is never shown: the answer is index 0 with ForAll false.
  if (buttons.empty()) return {};
  box.setEscapeButton(buttons.back());
  if (request.DefaultChoice >= 0 && request.DefaultChoice < static_cast<int>(buttons.size()))
    box.setDefaultButton(buttons[static_cast<std::size_t>(request.DefaultChoice)]);
  QCheckBox* forAll = nullptr;
  if (!request.ForAllText.empty()) {
    forAll = new QCheckBox(QString::fromStdString(request.ForAllText));
    box.setCheckBox(forAll);  // the box owns it
  }
  box.exec();
  // Starting from the last index makes a click that matches no button count as the escape answer.
  // With three choices the answer starts at 2, and pressing the first button turns it into 0.
  TChoiceAnswer answer{static_cast<int>(buttons.size()) - 1, false};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) answer.Choice = static_cast<int>(i);
  answer.ForAll = forAll != nullptr && forAll->isChecked();
  return answer;
}

TPresenterSlot<TChoicePresenter>& Presenter() {
  static TPresenterSlot<TChoicePresenter> slot(ShowQtChoice);
  return slot;
}

}  // namespace

TChoicePresenter SetChoicePresenter(TChoicePresenter presenter) {
  return Presenter().Replace(std::move(presenter));
}

TChoiceAnswer AskChoice(const TChoiceRequest& request) {
  const TChoicePresenter presenter = Presenter().Current();
  return presenter(request);
}

}  // namespace zb6
