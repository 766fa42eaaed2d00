#pragma once
// File types to choose from, given as "description|mask|description|mask"; a mask may list
// several patterns joined by ";".

#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/ControlLink.h"
#include "platform/toolkit/CustomComboBox.h"

namespace zb6 {

class TFileListBox;

class TFilterComboBox : public TCustomComboBox {
 public:
  explicit TFilterComboBox(TComponent* AOwner);

  // Shows the descriptions and selects the first entry; the file list is left alone.
  const std::string& Filter() const { return filter_; }
  void SetFilter(const std::string& filter);

  // The selected entry's mask; "*.*" when nothing is selected.
  std::string Mask() const;
  // Selects an entry without firing OnChange or touching the file list.
  void SetItemIndex(int index) { SelectSilently(index); }

  TFileListBox* FileList() const { return fileList_.Get(); }
  void SetFileList(TFileListBox* fileList);

  // Fires after the user chose an entry; the linked file list has taken its mask.
  TNotifyEvent OnChange;

 private:
  std::string filter_;
  std::vector<std::pair<std::string, std::string>> entries_;  // description, mask
  TControlLink<TFileListBox> fileList_;
};

}  // namespace zb6
