#include "platform/toolkit/DirectoryListBox.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStringList>
#include <QStyle>
#include <memory>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentPerLevel = 2;  // spaces before an entry per level below the root
}  // namespace

class TDirectoryListBox::View : public QListWidget {
 public:
  TDirectoryListBox* box = nullptr;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QListWidget::mouseDoubleClickEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (box != nullptr && event->button() == Qt::LeftButton && index.isValid()) {
      RunEventHandler(box, [this, row = index.row()] { box->OpenEntry(row); });
    }
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (box != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
      RunEventHandler(box, [this] { box->OpenEntry(currentRow()); });
      return;
    }
    QListWidget::keyPressEvent(event);
  }
};

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner)
    : TCustomListBox(AOwner, std::make_unique<View>()),
      directory_(QDir::currentPath().toStdString()) {
  static_cast<View*>(ListWidget())->box = this;
  BuildList();
}

TDirectoryListBox::~TDirectoryListBox() {
  static_cast<View*>(ListWidget())->box = nullptr;
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  const std::string entered = EnterableDirectory(directory_, directory);
  if (entered == directory_) return;
  directory_ = entered;
  BuildList();
  if (TDriveComboBox* drives = driveCombo_.Get()) drives->FollowDirectory(directory_);
  // After this list has moved: the file list's OnChange handler reads this Directory.
  if (TFileListBox* fileList = fileList_.Get()) fileList->SetDirectory(directory_);
  if (OnChange) OnChange(this);
}

void TDirectoryListBox::SetFileList(TFileListBox* fileList) {
  fileList_.Set(fileList);
  if (fileList != nullptr) fileList->SetDirectory(directory_);
}

std::string TDirectoryListBox::EntryPath(int index) const {
  const QListWidgetItem* item = ListWidget()->item(index);
  return item != nullptr ? item->data(kPathRole).toString().toStdString() : std::string();
}

void TDirectoryListBox::OpenEntry(int index) {
  if (index < 0 || index >= Count()) return;
  SetDirectory(EntryPath(index));
}

void TDirectoryListBox::BuildList() {
  QListWidget* view = ListWidget();
  view->clear();
  const QIcon openIcon = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closedIcon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);

  // Ancestors from the root down to the directory itself.
  QStringList chain;
  for (QDir dir(QString::fromStdString(directory_));; dir.cdUp()) {
    chain.prepend(dir.absolutePath());
    if (dir.isRoot()) break;
  }
  int level = 0;
  for (const QString& path : chain) {
    const QString name = level == 0 ? path : QDir(path).dirName();
    auto* item = new QListWidgetItem(openIcon, QString(level * kIndentPerLevel, u' ') + name, view);
    item->setData(kPathRole, path);
    ++level;
  }
  const int current = view->count() - 1;

  const QDir dir(QString::fromStdString(directory_));
  for (const QString& sub :
       dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
    auto* item =
        new QListWidgetItem(closedIcon, QString(level * kIndentPerLevel, u' ') + sub, view);
    item->setData(kPathRole, dir.absoluteFilePath(sub));
  }
  SetItemIndex(current);
}

}  // namespace zb6
