#pragma once
// The plain files of one directory that match a mask, sorted without regard to case.
//
// A reading (ReadFileNames) lists the files, leaves nothing selected, makes the directory the
// process's current directory and fires OnChange. When it happens:
//  - the first reading happens when ReadFileNames is called, or when the list is first shown,
//    whichever comes first; until then Directory and Mask writes only store their value, so a
//    window can set them up and bind its handlers before anything fires;
//  - afterwards every write of a different Directory or Mask reads again.
//
// The user's selection (a click on an item, or a key that moves the selection) fires OnClick,
// then OnChange if the selected item differs from the one at the last OnChange. A double
// click is handled as a click by its first press, then fires OnDblClick.

#include <string>

#include "platform/toolkit/CustomListBox.h"

namespace zb6 {

class TFileListBox : public TCustomListBox {
 public:
  explicit TFileListBox(TComponent* AOwner);
  ~TFileListBox() override;

  // A full path; starts as the process's current directory. Throws EInOutError for a
  // directory that cannot be entered, keeping the old one.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);

  const std::string& Mask() const { return mask_; }
  void SetMask(const std::string& mask);

  // Directory and the selected name joined by one "/", or empty when nothing is selected.
  std::string FileName() const;

  void ReadFileNames();
  bool HasRead() const { return hasRead_; }

  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;

 private:
  class View;
  void UserSelected();
  void UserDoubleClicked();

  std::string directory_;
  std::string mask_ = "*.*";
  bool hasRead_ = false;
  int lastChangeIndex_ = -1;
};

}  // namespace zb6
