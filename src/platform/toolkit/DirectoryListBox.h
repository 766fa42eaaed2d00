#pragma once
// A directory and its surroundings: its ancestors from the root down, the directory itself,
// then its subdirectories (sorted, hidden ones left out). A double click or Enter on an entry
// opens it.

#include <string>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomListBox.h"

namespace zb6 {

class TFileListBox;
class TDriveComboBox;

class TDirectoryListBox : public TCustomListBox {
 public:
  explicit TDirectoryListBox(TComponent* AOwner);
  ~TDirectoryListBox() override;

  // A full path; starts as the process's current directory. A write of another directory
  // shows it, sets the linked file list's Directory (which reads again) and fires OnChange.
  // Throws EInOutError, changing nothing, for a directory that cannot be entered.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);

  // The full path an entry stands for.
  std::string EntryPath(int index) const;
  // What a double click or Enter on the entry does.
  void OpenEntry(int index);

  TFileListBox* FileList() const { return fileList_.Get(); }
  // Gives the file list this list's directory.
  void SetFileList(TFileListBox* fileList);

  TNotifyEvent OnChange;

 private:
  class View;
  friend class TDriveComboBox;  // links itself, to follow moves to another volume
  void BuildList();

  std::string directory_;
  TControlLink<TFileListBox> fileList_;
  TControlLink<TDriveComboBox> driveCombo_;
};

}  // namespace zb6
