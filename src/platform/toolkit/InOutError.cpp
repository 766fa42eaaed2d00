#include "platform/toolkit/InOutError.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace zb6 {

std::string EnterableDirectory(const std::string& base, const std::string& path) {
  const QString absolute = QDir::cleanPath(
      QDir(QString::fromStdString(base)).absoluteFilePath(QString::fromStdString(path)));
  const QFileInfo info(absolute);
  const std::string shown = absolute.toStdString();
  if (!info.exists())
    throw EInOutError("Cannot open the folder \"" + shown + "\": it does not exist.");
  if (!info.isDir())
    throw EInOutError("Cannot open the folder \"" + shown + "\": it is not a folder.");
  if (!info.isReadable() || !info.isExecutable()) {
    throw EInOutError("Cannot open the folder \"" + shown + "\": access denied.");
  }
  return shown;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace zb6
