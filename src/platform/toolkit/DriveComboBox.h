#pragma once
// The mounted volumes, listed by their root paths ("/", "/media/usb", ...): the "drives".
//
// The list is read again each time the drop-down opens and whenever the system's mount table
// changes, so a volume mounted or unmounted while the program runs shows up or goes. The box
// keeps its designed width; its drop-down is as wide as the longest root path.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomComboBox.h"

class QFile;
class QSocketNotifier;

namespace zb6 {

class TDirectoryListBox;

// The root paths of the volumes to list; "/" is listed whatever it answers.
using TVolumeLister = std::function<std::vector<std::string>()>;

class TDriveComboBox : public TCustomComboBox {
 public:
  explicit TDriveComboBox(TComponent* AOwner);
  ~TDriveComboBox() override;

  // The root path of a volume; starts as the volume of the directory the file controls start
  // in. The volume of a directory is the longest listed root that holds it.
  const std::string& Drive() const { return drive_; }
  // Another drive moves the linked directory list to its root, then fires OnChange. A drive
  // that cannot be entered throws EInOutError and stays unselected.
  void SetDrive(const std::string& root);

  TDirectoryListBox* DirList() const { return dirList_.Get(); }
  void SetDirList(TDirectoryListBox* dirList);

  // The directory list moved: show the volume it is on now, without firing anything.
  void FollowDirectory(const std::string& directory);

  // Lists the volumes again and shows the one of the directory last followed, without firing.
  void RefreshDrives();

  // Roots of the mounted real file systems (block devices, and "/"), sorted.
  static std::vector<std::string> MountedVolumeRoots();
  // The same from the text of a mount table (/proc/self/mounts): the mount points, unescaped, of
  // the lines whose device is a block device; unsorted.
  static std::vector<std::string> VolumeRootsIn(std::string_view mountTable);
  // Replaces where every drive box gets its volumes from (MountedVolumeRoots until then); an
  // empty function restores that. Returns the lister it replaces.
  static TVolumeLister SetVolumeLister(TVolumeLister lister);

  TNotifyEvent OnChange;

 private:
  class Box;
  std::string VolumeOf(const std::string& directory) const;
  int IndexOf(const std::string& root);  // adds a root not listed yet
  void WidenDropDown();

  std::string drive_;
  std::string followed_;  // the directory whose volume is shown
  TControlLink<TDirectoryListBox> dirList_;
  std::unique_ptr<QFile> mountTable_;  // open while the notifier watches it
  std::unique_ptr<QSocketNotifier> mountTableChanges_;
};

}  // namespace zb6
