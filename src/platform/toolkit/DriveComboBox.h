#pragma once
// The mounted volumes, listed by their root paths ("/", "/media/usb", ...): the "drives".

#include <string>
#include <vector>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomComboBox.h"

namespace zb6 {

class TDirectoryListBox;

class TDriveComboBox : public TCustomComboBox {
 public:
  explicit TDriveComboBox(TComponent* AOwner);

  // The root path of a volume; starts as the volume of the process's current directory.
  const std::string& Drive() const { return drive_; }
  // Another drive moves the linked directory list to its root, then fires OnChange. A drive
  // that cannot be entered throws EInOutError and stays unselected.
  void SetDrive(const std::string& root);

  TDirectoryListBox* DirList() const { return dirList_.Get(); }
  void SetDirList(TDirectoryListBox* dirList);

  // The directory list moved: show the volume it is on now, without firing anything.
  void FollowDirectory(const std::string& directory);

  // Roots of the mounted real file systems (block devices, and "/"), sorted.
  static std::vector<std::string> MountedVolumeRoots();

  TNotifyEvent OnChange;

 private:
  int IndexOf(const std::string& root);  // adds a root not listed yet

  std::string drive_;
  TControlLink<TDirectoryListBox> dirList_;
};

}  // namespace zb6
