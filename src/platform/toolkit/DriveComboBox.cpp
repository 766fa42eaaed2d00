#include "platform/toolkit/DriveComboBox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSocketNotifier>
#include <QString>
#include <algorithm>
#include <utility>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {

TVolumeLister& CurrentLister() {
  static TVolumeLister lister = TDriveComboBox::MountedVolumeRoots;
  return lister;
}

// Whether `directory` is `root` or lies below it.
bool Holds(const std::string& root, const std::string& directory) {
  if (root == "/") return !directory.empty() && directory.front() == '/';
  return directory.compare(0, root.size(), root) == 0 &&
         (directory.size() == root.size() || directory[root.size()] == '/');
}

// Linux marks /proc/self/mounts exceptional (POLLPRI) once per change of the mount table.
constexpr const char* kMountTable = "/proc/self/mounts";

}  // namespace

// Lists the volumes again each time the drop-down opens, and opens it wide enough.
class TDriveComboBox::Box : public QComboBox {
 public:
  TDriveComboBox* box = nullptr;

  void showPopup() override {
    if (box != nullptr) {
      RunEventHandler(box, [this] {
        box->RefreshDrives();
        box->WidenDropDown();
      });
    }
    QComboBox::showPopup();
  }
};

TDriveComboBox::TDriveComboBox(TComponent* AOwner)
    : TCustomComboBox(AOwner, std::make_unique<Box>()) {
  static_cast<Box*>(ComboBox())->box = this;
  std::string why;  // the directory list tells the user
  followed_ = StartDirectory(why);
  RefreshDrives();
  QObject::connect(ComboBox(), &QComboBox::activated, ComboBox(), [this](int index) {
    RunEventHandler(this, [this, index] {
      try {
        SetDrive(Items(index));
      } catch (...) {
        SelectSilently(IndexOf(drive_));
        throw;
      }
    });
  });
  mountTable_ = std::make_unique<QFile>(QString::fromLatin1(kMountTable));
  if (mountTable_->open(QIODevice::ReadOnly)) {
    mountTableChanges_ =
        std::make_unique<QSocketNotifier>(mountTable_->handle(), QSocketNotifier::Exception);
    QObject::connect(mountTableChanges_.get(), &QSocketNotifier::activated,
                     mountTableChanges_.get(),
                     [this] { RunEventHandler(this, [this] { RefreshDrives(); }); });
  }
}

TDriveComboBox::~TDriveComboBox() {
  mountTableChanges_.reset();  // before the file it watches closes
  static_cast<Box*>(ComboBox())->box = nullptr;
}

// Read from the mount table rather than asked of each volume (QStorageInfo): the window lists
// them as it is built, and asking every mount for its state took 3 ms before it could appear,
// longer where a network mount answers slowly.
std::vector<std::string> TDriveComboBox::MountedVolumeRoots() {
  QFile table(QString::fromLatin1(kMountTable));
  // The kernel's table reports no size: read to its end.
  if (!table.open(QIODevice::ReadOnly)) return {};
  return VolumeRootsIn(table.readAll().toStdString());
}

std::vector<std::string> TDriveComboBox::VolumeRootsIn(std::string_view mountTable) {
  std::vector<std::string> roots;
  while (!mountTable.empty()) {
    const std::size_t end = std::min(mountTable.find('\n'), mountTable.size());
    const std::string_view line = mountTable.substr(0, end);
    mountTable.remove_prefix(std::min(end + 1, mountTable.size()));
    // "device mount-point type options ...": pseudo file systems (proc, tmpfs, overlays, ...)
    // are not backed by a block device.
    const std::size_t deviceEnd = line.find(' ');
    if (deviceEnd == std::string_view::npos || line.substr(0, 5) != "/dev/") continue;
    const std::string_view rest = line.substr(deviceEnd + 1);
    const std::string_view escaped = rest.substr(0, rest.find(' '));
    // Spaces, tabs, newlines and backslashes in a mount point are written as three octal digits.
    const auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string root;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 3 < escaped.size() && octal(escaped[i + 1]) &&
          octal(escaped[i + 2]) && octal(escaped[i + 3])) {
        root += static_cast<char>((escaped[i + 1] - '0') * 64 + (escaped[i + 2] - '0') * 8 +
                                  (escaped[i + 3] - '0'));
        i += 3;
      } else {
        root += escaped[i];
      }
    }
    if (!root.empty()) roots.push_back(std::move(root));
  }
  return roots;
}

TVolumeLister TDriveComboBox::SetVolumeLister(TVolumeLister lister) {
  if (!lister) lister = MountedVolumeRoots;
  return std::exchange(CurrentLister(), std::move(lister));
}

void TDriveComboBox::RefreshDrives() {
  std::vector<std::string> roots = CurrentLister()();
  roots.emplace_back("/");
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  {
    const QSignalBlocker blocker(ComboBox());
    ComboBox()->clear();
    for (const std::string& root : roots) ComboBox()->addItem(QString::fromStdString(root));
  }
  drive_ = VolumeOf(followed_);
  SelectSilently(IndexOf(drive_));
}

std::string TDriveComboBox::VolumeOf(const std::string& directory) const {
  std::string volume = "/";
  for (int i = 0; i < Count(); ++i) {
    const std::string root = Items(i);
    if (root.size() > volume.size() && Holds(root, directory)) volume = root;
  }
  return volume;
}

void TDriveComboBox::WidenDropDown() {
  QAbstractItemView* view = ComboBox()->view();
  const QFontMetrics metrics(view->font());
  int widest = 0;
  for (int i = 0; i < Count(); ++i) {
    widest = std::max(widest, metrics.horizontalAdvance(ComboBox()->itemText(i)));
  }
  // Room for the item's margins and a scroll bar beside the text.
  const int margins = 4 * metrics.averageCharWidth();
  view->setMinimumWidth(widest + margins + view->verticalScrollBar()->sizeHint().width());
}

int TDriveComboBox::IndexOf(const std::string& root) {
  const QString text = QString::fromStdString(root);
  int index = ComboBox()->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    index = 0;
    while (index < Count() && Items(index) < root) ++index;
    const QSignalBlocker blocker(ComboBox());
    ComboBox()->insertItem(index, text);
  }
  return index;
}

void TDriveComboBox::SetDrive(const std::string& root) {
  if (root == drive_) return;
  if (TDirectoryListBox* dirList = DirList()) {
    dirList->SetDirectory(root);
  } else {
    EnterableDirectory(root, root);
  }
  drive_ = root;
  followed_ = root;
  SelectSilently(IndexOf(drive_));
  if (OnChange) OnChange(this);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
  if (TDirectoryListBox* old = DirList()) old->driveCombo_.Set(nullptr);
  dirList_.Set(dirList);
  if (dirList != nullptr) dirList->driveCombo_.Set(this);
}

void TDriveComboBox::FollowDirectory(const std::string& directory) {
  followed_ = directory;
  drive_ = VolumeOf(directory);
  SelectSilently(IndexOf(drive_));
}

}  // namespace zb6
