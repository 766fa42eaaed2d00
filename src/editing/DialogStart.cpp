#include "editing/DialogStart.h"

#include <filesystem>

#include "document/KitDocument.h"
#include "editing/EditorState.h"

namespace zb6 {

std::string DialogStart(const TKitDocument& document, const std::string& name) {
  namespace fs = std::filesystem;
  if (fs::path(name).is_absolute()) return name;
  const std::string folder = document.FileName().empty()
                                 ? SampleDirectory
                                 : fs::path(document.FileName()).parent_path().string();
  if (folder.empty()) return name;
  // A trailing separator: the dialog opens in the folder with no name offered.
  return name.empty() ? (fs::path(folder) / "").string() : (fs::path(folder) / name).string();
}

}  // namespace zb6
