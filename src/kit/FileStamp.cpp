/*
 * Reduces one stat call to a comparable stamp, and detects a change by taking a fresh stamp and
 * comparing every field.
 */
#include "kit/FileStamp.h"

#include <sys/stat.h>

namespace zb6 {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

TFileStamp FileStampOf(const std::string& path) {
  struct stat status {};
  // Any stat failure gives the default stamp, so a path that fails both times counts as unchanged.
  if (::stat(path.c_str(), &status) != 0) return {};
  return {true,
          static_cast<std::int64_t>(status.st_size),
          Nanoseconds(status.st_mtim),
          Nanoseconds(status.st_ctim),
          static_cast<std::uint64_t>(status.st_dev),
          static_cast<std::uint64_t>(status.st_ino)};
}

bool ChangedSince(const std::string& path, const TFileStamp& seen) {
  return FileStampOf(path) != seen;
}

}  // namespace zb6
