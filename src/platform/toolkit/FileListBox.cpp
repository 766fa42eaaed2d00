#include "platform/toolkit/FileListBox.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/FileMask.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

// Turns Qt's mouse and key handling into the list's user events.
class TFileListBox::View : public QListWidget {
 public:
  TFileListBox* box = nullptr;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    QListWidget::mousePressEvent(event);
    if (box != nullptr && event->button() == Qt::LeftButton &&
        indexAt(event->position().toPoint()).isValid()) {
      RunEventHandler(box, [this] { box->UserSelected(); });
    }
  }

  // The first press of the double click has done the click's work already.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QListWidget::mouseDoubleClickEvent(event);
    if (box != nullptr && event->button() == Qt::LeftButton &&
        indexAt(event->position().toPoint()).isValid()) {
      RunEventHandler(box, [this] { box->UserDoubleClicked(); });
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (box == nullptr) {
      QListWidget::keyPressEvent(event);
      return;
    }
    const int before = box->ItemIndex();
    // With nothing selected, the first move selects the first item (Qt would start from the
    // current row it sets on focus).
    if (before < 0) selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QListWidget::keyPressEvent(event);
    if (box->ItemIndex() != before && box->ItemIndex() >= 0)
      RunEventHandler(box, [this] { box->UserSelected(); });
  }

  void showEvent(QShowEvent* event) override {
    QListWidget::showEvent(event);
    if (box != nullptr && !box->HasRead()) RunEventHandler(box, [this] { box->ReadFileNames(); });
  }
};

TFileListBox::TFileListBox(TComponent* AOwner)
    : TCustomListBox(AOwner, std::make_unique<View>()),
      directory_(QDir::currentPath().toStdString()) {
  static_cast<View*>(ListWidget())->box = this;
}

TFileListBox::~TFileListBox() {
  static_cast<View*>(ListWidget())->box = nullptr;
}

void TFileListBox::SetDirectory(const std::string& directory) {
  const std::string entered = EnterableDirectory(directory_, directory);
  if (entered == directory_) return;
  directory_ = entered;
  if (hasRead_) ReadFileNames();
}

void TFileListBox::SetMask(const std::string& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  if (hasRead_) ReadFileNames();
}

void TFileListBox::ReadFileNames() {
  // Checked again: the directory may have gone since it was set.
  EnterableDirectory(directory_, directory_);
  const TFileMask mask(mask_);
  const QStringList files = QDir(QString::fromStdString(directory_))
                                .entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
  QListWidget* view = ListWidget();
  view->clear();
  for (const QString& file : files) {
    if (mask.Matches(file.toStdString())) view->addItem(file);
  }
  SetItemIndex(-1);
  hasRead_ = true;
  lastChangeIndex_ = -1;
  if (!QDir::setCurrent(QString::fromStdString(directory_))) {
    throw EInOutError("Cannot make \"" + directory_ + "\" the current folder.");
  }
  if (OnChange) OnChange(this);
}

std::string TFileListBox::FileName() const {
  const int index = ItemIndex();
  return index < 0 ? std::string() : JoinPath(directory_, Items(index));
}

void TFileListBox::UserSelected() {
  if (OnClick) OnClick(this);
  const int index = ItemIndex();
  if (index == lastChangeIndex_) return;
  lastChangeIndex_ = index;
  if (OnChange) OnChange(this);
}

void TFileListBox::UserDoubleClicked() {
  if (OnDblClick) OnDblClick(this);
}

}  // namespace zb6
