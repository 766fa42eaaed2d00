#include "platform/toolkit/DriveComboBox.h"

#include <QComboBox>
#include <QDir>
#include <QStorageInfo>
#include <QString>
#include <algorithm>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {
std::string VolumeRootOf(const std::string& directory) {
  const QStorageInfo volume(QString::fromStdString(directory));
  return volume.isValid() ? volume.rootPath().toStdString() : std::string("/");
}
}  // namespace

TDriveComboBox::TDriveComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {
  for (const std::string& root : MountedVolumeRoots())
    ComboBox()->addItem(QString::fromStdString(root));
  drive_ = VolumeRootOf(QDir::currentPath().toStdString());
  SelectSilently(IndexOf(drive_));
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
}

std::vector<std::string> TDriveComboBox::MountedVolumeRoots() {
  std::vector<std::string> roots{"/"};
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    // Pseudo file systems (proc, tmpfs, overlays, ...) are not backed by a block device.
    if (!volume.device().startsWith("/dev/")) continue;
    roots.push_back(volume.rootPath().toStdString());
  }
  std::sort(roots.begin(), roots.end());
  roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
  return roots;
}

int TDriveComboBox::IndexOf(const std::string& root) {
  const QString text = QString::fromStdString(root);
  int index = ComboBox()->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index < 0) {
    index = 0;
    while (index < Count() && Items(index) < root) ++index;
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
  SelectSilently(IndexOf(drive_));
  if (OnChange) OnChange(this);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* dirList) {
  if (TDirectoryListBox* old = DirList()) old->driveCombo_.Set(nullptr);
  dirList_.Set(dirList);
  if (dirList != nullptr) dirList->driveCombo_.Set(this);
}

void TDriveComboBox::FollowDirectory(const std::string& directory) {
  drive_ = VolumeRootOf(directory);
  SelectSilently(IndexOf(drive_));
}

}  // namespace zb6
