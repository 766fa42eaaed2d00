#include "platform/toolkit/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/toolkit/InOutError.h"

namespace zb6 {

namespace {

[[noreturn]] void ThrowUnreadable(const std::string& directory, int error) {
  throw EInOutError("Cannot read the folder \"" + directory +
                    "\": " + std::generic_category().message(error) + ".");
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

}  // namespace

// Straight readdir: std::filesystem's iterator builds a path per entry, which doubles the cost.
QStringList FolderEntries(const std::string& directory, TEntryKind kind) {
  const std::unique_ptr<DIR, DirectoryCloser> handle(opendir(directory.c_str()));
  if (!handle) ThrowUnreadable(directory, errno);
  const unsigned char wantedType = kind == TEntryKind::File ? DT_REG : DT_DIR;
  QStringList names;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(handle.get());
    if (entry == nullptr) {
      if (errno != 0) ThrowUnreadable(directory, errno);
      break;
    }
    if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
    bool wanted = entry->d_type == wantedType;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      // The listing does not say what it is: look at what the name leads to. A name that
      // leads nowhere counts as neither kind.
      struct stat info {};
      wanted = fstatat(dirfd(handle.get()), entry->d_name, &info, 0) == 0 &&
               (kind == TEntryKind::File ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode));
    }
    if (wanted) names.append(QFile::decodeName(entry->d_name));
  }
  return names;
}

void SortWithoutCase(QStringList& names) {
  // Each name is folded once, not at every comparison.
  std::vector<std::pair<QString, QString>> keyed;
  keyed.reserve(static_cast<std::size_t>(names.size()));
  for (QString& name : names) keyed.emplace_back(name.toCaseFolded(), std::move(name));
  std::sort(keyed.begin(), keyed.end());
  // Fresh copies, made in the new order, lie in memory in the order a list walks them: a
  // search through 20,000 names that hop about the heap runs several times slower.
  for (qsizetype i = 0; i < names.size(); ++i) {
    const QString& name = keyed[static_cast<std::size_t>(i)].second;
    names[i] = QString(name.constData(), name.size());
  }
}

}  // namespace zb6
