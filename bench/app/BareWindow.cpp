// The floor the editor's start-up is measured against: a bare Qt window of the editor's size
// with a list and 18 push buttons, nothing drawn by the project.

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle("bare window");
  window.setFixedSize(597, 403);
  auto* list = new QListWidget(&window);
  list->setGeometry(8, 136, 249, 81);
  for (int i = 0; i < 18; ++i) {
    auto* button = new QPushButton(QString::number(i + 1), &window);
    button->setGeometry(8 + 64 * (i % 9), 280 + 40 * (i / 9), 60, 36);
  }
  window.show();
  return QApplication::exec();
}
