#include "platform/toolkit/ChoiceDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <utility>
#include <vector>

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
  TChoiceAnswer answer{static_cast<int>(buttons.size()) - 1, false};
  for (std::size_t i = 0; i < buttons.size(); ++i)
    if (box.clickedButton() == buttons[i]) answer.Choice = static_cast<int>(i);
  answer.ForAll = forAll != nullptr && forAll->isChecked();
  return answer;
}

TChoicePresenter& CurrentPresenter() {
  static TChoicePresenter presenter = ShowQtChoice;
  return presenter;
}

}  // namespace

TChoicePresenter SetChoicePresenter(TChoicePresenter presenter) {
  if (!presenter) presenter = ShowQtChoice;
  return std::exchange(CurrentPresenter(), std::move(presenter));
}

TChoiceAnswer AskChoice(const TChoiceRequest& request) {
  // A copy, so a presenter may replace itself while it runs.
  const TChoicePresenter presenter = CurrentPresenter();
  return presenter(request);
}

}  // namespace zb6
