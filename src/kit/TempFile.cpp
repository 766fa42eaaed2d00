#include "kit/TempFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <random>
#include <string>
#include <system_error>

namespace zb6 {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

TTempFile::TTempFile(const std::string& target) {
  // One generator per thread: a collect runs on a worker while the window may save a kit.
  thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Cut long names so the temporary name stays within the file system's name limit.
  const std::string prefix = (folder == "/" ? "" : folder) + "/." + base.substr(0, 100) + ".";
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string candidate = prefix;
    for (int i = 0; i < 8; ++i) candidate += Letters[random() % (sizeof Letters - 1)];
    // 0666 lets the umask decide a new file's permissions, as for any new file.
    FFd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd >= 0) {
      FPath = std::move(candidate);
      return;
    }
    error = errno;
  }
  throw std::system_error(error, std::generic_category());
}

std::unique_ptr<TTempFile> TTempFile::Unnamed(const std::string& folder,
                                              const std::string& fallbackPath) {
  std::unique_ptr<TTempFile> file(new TTempFile);
  file->FFd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (file->FFd >= 0) return file;
  // EISDIR or EOPNOTSUPP: a kernel or file system without unnamed files.
  if (errno != EISDIR && errno != EOPNOTSUPP && errno != EINVAL)
    throw std::system_error(errno, std::generic_category());
  file->FFd = ::open(fallbackPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file->FFd < 0) throw std::system_error(errno, std::generic_category());
  file->FPath = fallbackPath;
  return file;
}

int TTempFile::LinkAs(const std::string& path) {
  if (!FPath.empty()) return FPath == path ? 0 : EEXIST;
  const std::string self = "/proc/self/fd/" + std::to_string(FFd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
      // Without /proc, a privileged process may still name the descriptor itself.
      (errno != ENOENT ||
       ::linkat(FFd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0))
    return errno;
  FPath = path;
  return 0;
}

TTempFile::~TTempFile() {
  if (FFd >= 0) ::close(FFd);
  if (!FPath.empty()) ::unlink(FPath.c_str());
}

int TTempFile::WriteAll(TDiskWriter& disk, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = disk.Write(FFd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A regular file that takes no byte without an error would loop forever.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int TTempFile::Close() {
  const int result = ::close(FFd);
  FFd = -1;
  return result == 0 ? 0 : errno;
}

void SyncFolderOf(const std::string& path) {
  const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace zb6
