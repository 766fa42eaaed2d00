/*
 * Keeps the list in the settings alone, with no copy in the object: Add and Remove each read it,
 * change it and write it back whole.
 */
#include "app/RecentFiles.h"

#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/settings/SettingsStore.h"

namespace zb6 {
namespace {
const char* const kKey = "recentKits";
}

std::vector<std::string> TRecentFiles::Files() const {
  std::vector<std::string> files;
  for (const QString& file : ReadSetting(kKey).toStringList()) {
    // Empty entries are skipped without using up a place, and a stored list longer than kMaxFiles
    // is cut here too.
    if (!file.isEmpty() && static_cast<int>(files.size()) < kMaxFiles)
      files.push_back(file.toStdString());
  }
  return files;
}

void TRecentFiles::Add(const std::string& path) {
  std::vector<std::string> files = Files();
  // Erased before it is inserted, so a path never appears twice: adding b to a, b, c gives b, a,
  // c. Paths are compared as plain text.
  std::erase(files, path);
  files.insert(files.begin(), path);
  if (static_cast<int>(files.size()) > kMaxFiles) files.resize(kMaxFiles);
  Store(files);
}

void TRecentFiles::Remove(const std::string& path) {
  std::vector<std::string> files = Files();
  std::erase(files, path);
  Store(files);
}

void TRecentFiles::Store(const std::vector<std::string>& files) {
  QStringList list;
  for (const std::string& file : files) list.append(QString::fromStdString(file));
  // A failure is kept for the rest of the run and told by the shell (UntoldSettingsProblem).
  WriteSetting(kKey, list);
}

}  // namespace zb6
