#include "platform/toolkit/DirectoryListBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QStringList>
#include <algorithm>
#include <array>
#include <memory>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/DriveComboBox.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FolderEntries.h"
#include "platform/toolkit/FolderWatch.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {
constexpr int kPathRole = Qt::UserRole;
constexpr int kIndentPerLevel = 2;  // spaces before an entry per level below the root

// The blue 16-pixel folders the list has always shown, drawn here pixel by pixel: the style
// would look them up in the desktop's icon theme first and decode them from image files, which
// took 10 ms before the window could appear. An open folder (the path's) shows a white sheet
// behind its front.
QIcon FolderIcon(bool open) {
  constexpr QRgb kEdge = 0xff0064c8;
  constexpr QRgb kSoftEdge = 0x6f0065c8;
  constexpr QRgb kWhite = 0xffffffff;
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  const auto row = [&image](int y, int from, int to, QRgb colour) {
    for (int x = from; x <= to; ++x) image.setPixel(x, y, colour);
  };
  // The tab, the folder's top and its bottom.
  row(1, 1, 7, kEdge);
  row(1, 1, 1, 0x180060ca);
  row(1, 7, 7, 0x180060ca);
  row(1, 2, 2, 0xd60064c8);
  row(1, 6, 6, 0xd60064c8);
  row(2, 0, 15, kEdge);
  row(2, 2, 6, 0xff7aace2);
  row(2, 3, 5, 0xffcddef4);
  row(3, 0, 15, kEdge);
  row(3, 1, 14, 0xff679fe2);
  row(3, 1, 1, 0xff5a98df);
  row(3, 14, 14, 0xff5a98df);
  row(14, 0, 15, kEdge);
  for (const int y : {2, 14}) {
    row(y, 0, 0, kSoftEdge);
    row(y, 15, 15, kSoftEdge);
  }
  // The body from top to bottom, lightening downwards: each row's edge colour and fill.
  struct TBand {
    QRgb edge, fill;
  };
  constexpr std::array<TBand, 10> kClosed{{{kEdge, kWhite},
                                           {kEdge, 0xff2d76cf},
                                           {kEdge, 0xff367dd3},
                                           {kEdge, 0xff488bdc},
                                           {kEdge, 0xff5a99e5},
                                           {kEdge, 0xff72a7e7},
                                           {kEdge, 0xff88b5e9},
                                           {kEdge, 0xff9cc0ec},
                                           {kEdge, 0xffadcbee},
                                           {kEdge, 0xffbdd4f0}}};
  constexpr std::array<TBand, 10> kOpen{{{kEdge, kWhite},
                                         {kEdge, kWhite},
                                         {kEdge, kWhite},
                                         {0xff1f60ab, 0xff245fa7},
                                         {0xff256cbe, 0xff3574bf},
                                         {0xff2679d4, 0xff5192de},
                                         {0xff267ad5, 0xff70a6e7},
                                         {0xff2076d1, 0xff8db7ea},
                                         {0xff136fcd, 0xffa6c6ed},
                                         {0xff0366c9, 0xffbbd2f0}}};
  const std::array<TBand, 10>& bands = open ? kOpen : kClosed;
  for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
    row(4 + i, 0, 15, bands[i].edge);
    row(4 + i, 1, 14, bands[i].fill);
  }
  // The shading at the ends of the closed front's first and last rows.
  if (!open) {
    row(5, 1, 1, 0xff4a89d6);
    row(5, 14, 14, 0xff4a89d6);
  }
  const QRgb lastEnd = open ? 0xffb3ceee : 0xffb4ceee;
  row(13, 1, 1, lastEnd);
  row(13, 14, 14, lastEnd);
  return QIcon(QPixmap::fromImage(image));
}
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

  // Typing selects the next entry whose name starts with what was typed, as in the file list;
  // Qt's own search would compare the indenting spaces too. A pause longer than the
  // application's keyboard interval starts a new search; one letter typed again goes on to the
  // next entry with that letter.
  void keyboardSearch(const QString& search) override {
    if (search.isEmpty() || count() == 0) return;
    if (!typing_.isValid() || typing_.elapsed() >= QApplication::keyboardInputInterval())
      typed_.clear();
    typing_.start();
    const bool again = typed_.size() == 1 && search == typed_;
    if (!again) typed_ += search;
    const int from = std::max(0, currentRow()) + (typed_.size() == 1 ? 1 : 0);
    for (int step = 0; step < count(); ++step) {
      const int row = (from + step) % count();
      if (item(row)->text().trimmed().startsWith(typed_, Qt::CaseInsensitive)) {
        setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        scrollToItem(item(row));
        return;
      }
    }
  }

 private:
  QString typed_;
  QElapsedTimer typing_;
};

TDirectoryListBox::TDirectoryListBox(TComponent* AOwner)
    : TCustomListBox(AOwner, std::make_unique<View>()),
      watch_(std::make_unique<TFolderWatch>(
          [this] { RunEventHandler(this, [this] { DirectoryChanged(); }); })) {
  static_cast<View*>(ListWidget())->box = this;
  directory_ = StartDirectory(startNote_);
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
  if (TFileListBox* old = FileList()) old->directoryList_.Set(nullptr);
  fileList_.Set(fileList);
  if (fileList == nullptr) return;
  fileList->directoryList_.Set(this);
  fileList->SetDirectory(directory_);
}

std::string TDirectoryListBox::EntryPath(int index) const {
  const QListWidgetItem* item = ListWidget()->item(index);
  return item != nullptr ? item->data(kPathRole).toString().toStdString() : std::string();
}

void TDirectoryListBox::OpenEntry(int index) {
  if (index < 0 || index >= Count()) return;
  SetDirectory(EntryPath(index));
}

void TDirectoryListBox::Refresh() {
  const std::string selected = ItemIndex() >= 0 ? EntryPath(ItemIndex()) : std::string();
  BuildList();
  for (int row = 0; row < Count(); ++row) {
    if (EntryPath(row) == selected) SetItemIndex(row);
  }
}

void TDirectoryListBox::DirectoryChanged() {
  if (IsEnterableDirectory(directory_)) {
    Refresh();
    return;
  }
  const std::string lost = directory_;
  SetDirectory(NearestEnterableParent(lost));
  if (OnDirectoryLost) OnDirectoryLost(this, lost, directory_);
}

void TDirectoryListBox::BuildList() {
  QListWidget* view = ListWidget();
  view->clear();
  const QIcon openIcon = FolderIcon(true);
  const QIcon closedIcon = FolderIcon(false);

  // Ancestors from the root down to the directory itself, by the path's text: an ancestor
  // that cannot be read is shown all the same.
  QStringList chain;
  for (QString path = QString::fromStdString(directory_);; path = QFileInfo(path).absolutePath()) {
    chain.prepend(path);
    if (QDir(path).isRoot()) break;
  }
  int level = 0;
  for (const QString& path : chain) {
    const QString name = level == 0 ? path : QFileInfo(path).fileName();
    auto* item = new QListWidgetItem(openIcon, QString(level * kIndentPerLevel, u' ') + name, view);
    item->setData(kPathRole, path);
    ++level;
  }
  const int current = view->count() - 1;

  QStringList subfolders;
  try {
    subfolders = FolderEntries(directory_, TEntryKind::Folder);
  } catch (const EInOutError&) {
    // Gone or unreadable since it was entered: no subdirectories to show; the watch reports it.
  }
  SortWithoutCase(subfolders);
  const QDir dir(QString::fromStdString(directory_));
  for (const QString& sub : subfolders) {
    auto* item =
        new QListWidgetItem(closedIcon, QString(level * kIndentPerLevel, u' ') + sub, view);
    item->setData(kPathRole, dir.absoluteFilePath(sub));
  }
  SetItemIndex(current);
  watch_->Watch(directory_);
}

}  // namespace zb6
