#pragma once
// The plain files of one directory that match a mask, sorted without regard to case.
//
// A reading (ReadFileNames) lists the files, leaves nothing selected and fires OnChange; the
// process's current directory stays where it is (FileName is a full path). When it happens:
//  - the first reading happens when ReadFileNames is called, or when the list is first shown,
//    whichever comes first; until then Directory and Mask writes only store their value, so a
//    window can set them up and bind its handlers before anything fires;
//  - afterwards every write of a different Directory or Mask reads again.
//
// The user's selection (a click on an item, or a key that moves the selection) fires OnClick,
// then OnChange if the selected item differs from the one at the last OnChange. A double
// click is handled as a click by its first press, then fires OnDblClick.
//
// After the first reading the list follows the directory: files created, removed or renamed
// there show after a short wait, a burst of changes at once (see TFolderWatch). Such a refresh
// keeps the selected name selected while it is there and fires OnRefresh; when the selected
// file has gone, nothing is selected and OnChange fires. A directory that disappears is left
// to the linked directory list, which moves both lists; a list without one moves itself to
// the nearest directory above that can be entered, reading there.
//
// Dragging an item offers its full path as text/uri-list (a copy; the list never changes).

#include <QStringList>
#include <memory>
#include <string>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomListBox.h"

namespace zb6 {

class TDirectoryListBox;
class TFolderWatch;

class TFileListBox : public TCustomListBox {
 public:
  explicit TFileListBox(TComponent* AOwner);
  ~TFileListBox() override;

  // A full path; starts where StartDirectory says. Throws EInOutError for a directory that
  // cannot be entered, keeping the old one.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);

  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);

  // Directory and the selected name joined by one "/", or empty when nothing is selected.
  std::string FileName() const;

  void ReadFileNames();
  bool HasRead() const { return hasRead_; }

  // Reads the directory again as after a change in it (see above); nothing before the first
  // reading. Throws EInOutError when the directory cannot be read.
  void Refresh();
  // A change in the directory has been seen and the list has not followed it yet.
  bool RefreshPending() const;

  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  // Fires after the list has read its directory again following a change in it.
  TNotifyEvent OnRefresh;

 private:
  class View;
  friend class TDirectoryListBox;  // links itself: it follows a directory that disappears
  QStringList ListedNames() const;
  void ShowNames(const QStringList& names);
  void DirectoryChanged();
  void UserSelected();
  void UserDoubleClicked();

  std::string directory_;
  std::string mask_ = "*.*";
  bool hasRead_ = false;
  std::string lastChangeName_;  // the selected name at the last OnChange
  std::unique_ptr<TFolderWatch> watch_;
  TControlLink<TDirectoryListBox> directoryList_;
};

}  // namespace zb6
