/*
 * Turns a drag's URLs into local paths, all or nothing, keeping their order.
 */
#include "platform/toolkit/DraggedFiles.h"

#include <QMimeData>
#include <QUrl>

namespace zb6 {

std::vector<std::string> DraggedLocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    // One web link after two files discards both paths already gathered.
    if (!url.isLocalFile()) return {};
    paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

}  // namespace zb6
