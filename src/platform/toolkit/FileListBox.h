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
// Several files may be selected as in any file list: Ctrl-click adds or takes away one,
// Shift-click and Shift+arrows extend from the anchor, Ctrl+A selects all. Of the selected files,
// ItemIndex and FileName are the one last clicked or moved to; FileNames are all of them.
//
// A click on an item that leaves it selected, or a key that moves to another item, fires
// OnClick; then OnChange fires if the selection (the files, or the one last clicked) differs
// from the one at the last OnChange. A double click is handled as a click by its first press,
// then fires OnDblClick.
//
// After the first reading the list follows the directory: files created, removed or renamed
// there show after a short wait, a burst of changes at once (see TFolderWatch). Such a refresh
// keeps the selected name selected while it is there and fires OnRefresh; when the selected
// file has gone, nothing is selected and OnChange fires. A directory that disappears is left
// to the linked directory list, which moves both lists; a list without one moves itself to
// the nearest directory above that can be entered, reading there. A refresh keeps the selected
// files that are still there selected.
//
// Dragging offers the full paths of all selected files as text/uri-list, in the list's order (a
// copy; the list never changes).

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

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
  // The selected files as full paths, in the list's order; empty when nothing is selected.
  std::vector<std::string> FileNames() const;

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
  // The user pressed or moved: OnClick when `clicked` and the item is selected, then OnChange
  // when the selection differs from the last one told.
  void UserSelected(bool clicked);
  void UserDoubleClicked();
  std::vector<std::string> SelectionShown() const;

  std::string directory_;
  std::string mask_ = "*.*";
  bool hasRead_ = false;
  // FileName then FileNames at the last OnChange.
  std::vector<std::string> lastChange_;
  std::unique_ptr<TFolderWatch> watch_;
  TControlLink<TDirectoryListBox> directoryList_;
};

}  // namespace zb6
