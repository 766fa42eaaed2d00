#include "platform/toolkit/FolderEntries.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {

[[noreturn]] void ThrowUnreadable(const std::string& directory, const std::error_code& error) {
  throw EInOutError("Cannot read the folder \"" + directory + "\": " + error.message() + ".");
}

}  // namespace

QStringList FolderEntries(const std::string& directory, TEntryKind kind) {
  namespace fs = std::filesystem;
  QStringList names;
  std::error_code error;
  fs::directory_iterator entry(directory, error);
  if (error) ThrowUnreadable(directory, error);
  for (; entry != fs::directory_iterator(); entry.increment(error)) {
    if (error) ThrowUnreadable(directory, error);
    const std::string name = entry->path().filename().native();
    if (name.empty() || name.front() == '.') continue;
    // The entry's type comes with the listing; only links (and file systems that do not say)
    // cost a look at the file itself. An entry that cannot be looked at counts as neither kind.
    std::error_code typeError;
    const bool wanted = kind == TEntryKind::File ? entry->is_regular_file(typeError)
                                                 : entry->is_directory(typeError);
    if (wanted && !typeError) names.append(QFile::decodeName(QByteArray::fromStdString(name)));
  }
  if (error) ThrowUnreadable(directory, error);
  return names;
}

void SortWithoutCase(QStringList& names) {
  // Each name is folded once, not at every comparison.
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(static_cast<std::size_t>(names.size()));
  for (QString& name : names) keyed.emplace_back(name.toCaseFolded(), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  for (qsizetype i = 0; i < names.size(); ++i) {
    names[i] = std::move(keyed[static_cast<std::size_t>(i)].second);
  }
}

}  // namespace zb6
