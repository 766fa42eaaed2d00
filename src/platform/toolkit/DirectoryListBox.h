#pragma once
// A directory and its surroundings: its ancestors from the root down, the directory itself,
// then its subdirectories (sorted, hidden ones left out). A double click or Enter on an entry
// opens it; typing the start of a name selects that entry.
//
// The list follows the directory it shows: subdirectories created, removed or renamed there
// show after a short wait (see TFolderWatch), keeping the selected entry selected while it is
// there. When the directory itself disappears, the list moves to the nearest directory above
// it that can be entered, as a write of Directory would, and then fires OnDirectoryLost.

#include <functional>
#include <memory>
#include <string>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomListBox.h"

namespace zb6 {

class TFileListBox;
class TDriveComboBox;
class TFolderWatch;

using TDirectoryLostEvent =
    std::function<void(TObject* Sender, const std::string& Lost, const std::string& Shown)>;

class TDirectoryListBox : public TCustomListBox {
 public:
  explicit TDirectoryListBox(TComponent* AOwner);
  ~TDirectoryListBox() override;

  // A full path; starts where StartDirectory says: the process's current directory when it can
  // be entered. A write of another directory shows it, sets the linked file list's Directory
  // (which reads again) and fires OnChange. Throws EInOutError, changing nothing, for a
  // directory that cannot be entered.
  const std::string& Directory() const { return directory_; }
  void SetDirectory(const std::string& directory);

  // Why the list did not start in the process's current directory, as a sentence for the
  // user; empty when it did.
  const std::string& StartNote() const { return startNote_; }

  // The full path an entry stands for.
  std::string EntryPath(int index) const;
  // What a double click or Enter on the entry does.
  void OpenEntry(int index);

  TFileListBox* FileList() const { return fileList_.Get(); }
  // Gives the file list this list's directory.
  void SetFileList(TFileListBox* fileList);

  // Reads the subdirectories again as after a change in the directory (see above).
  void Refresh();

  TNotifyEvent OnChange;
  // The shown directory disappeared: Lost is where the list was, Shown where it is now.
  TDirectoryLostEvent OnDirectoryLost;

 private:
  class View;
  friend class TDriveComboBox;  // links itself, to follow moves to another volume
  void BuildList();
  void DirectoryChanged();

  std::string directory_;
  std::string startNote_;
  std::unique_ptr<TFolderWatch> watch_;
  TControlLink<TFileListBox> fileList_;
  TControlLink<TDriveComboBox> driveCombo_;
};

}  // namespace zb6
