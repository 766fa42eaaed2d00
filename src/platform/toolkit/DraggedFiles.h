#pragma once
// What a drag of files carries, for every window that takes dropped files.

#include <string>
#include <vector>

class QMimeData;

namespace zb6 {

// The local files a drag carries (text/uri-list), as full paths; empty when it carries anything
// else too, or nothing.
std::vector<std::string> DraggedLocalFiles(const QMimeData* data);

}  // namespace zb6
