#include "kit/TempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zb6 {

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

namespace {

constexpr std::string_view kTempMark = ".zb6edit-";
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 8;

// ".<name>.zb6edit-XXXXXXXX"
bool IsTemporaryName(std::string_view name) {
  if (name.size() < 1 + kTempMark.size() + kRandomLetters || name.front() != '.') return false;
  const std::string_view random = name.substr(name.size() - kRandomLetters);
  return name.substr(name.size() - kRandomLetters - kTempMark.size(), kTempMark.size()) ==
             kTempMark &&
         random.find_first_not_of(kLetters) == std::string_view::npos;
}

}  // namespace

TTempFile::TTempFile(const std::string& target) {
  // One generator per thread: a collect runs on a worker while the window may save a kit.
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Cut long names so the temporary name stays within the file system's name limit.
  const std::string prefix =
      (folder == "/" ? "" : folder) + "/." + base.substr(0, 100) + std::string(kTempMark);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string candidate = prefix;
    for (std::size_t i = 0; i < kRandomLetters; ++i)
      candidate += kLetters[random() % (sizeof kLetters - 1)];
    // 0666 lets the umask decide a new file's permissions, as for any new file.
    FFd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFd < 0) {
      error = errno;
      continue;
    }
    // Another process's sweep may take the lock between the create and ours, and remove the
    // file: then another name.
    struct stat status {};
    if (::flock(FFd, LOCK_EX | LOCK_NB) == 0 && ::fstat(FFd, &status) == 0 && status.st_nlink > 0) {
      FLockFd = ::fcntl(FFd, F_DUPFD_CLOEXEC, 0);
      FPath = std::move(candidate);
      return;
    }
    ::close(FFd);
    FFd = -1;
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
  if (FLockFd >= 0) ::close(FLockFd);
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


namespace {

constexpr std::string_view kTempFolderPrefix = "ZB6edit-";

std::string SystemTempFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder == '/' ? folder : "/tmp";
}

bool ProcessRuns(pid_t pid) {
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string OwnTempFolderTemplate() {
  return SystemTempFolder() + "/" + std::string(kTempFolderPrefix) + std::to_string(::getpid()) +
         "-XXXXXX";
}

int RemoveStaleTempFolders() {
  const std::string folder = SystemTempFolder();
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!name.starts_with(kTempFolderPrefix)) continue;
    const std::string_view rest = name.substr(kTempFolderPrefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) {
      // Named without a pid: only an empty one is known to hold nothing of a running editor.
      if (rest.size() == 6) stale.emplace_back(name);
      continue;
    }
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + dash, pid);
    if (error == std::errc() && end == rest.data() + dash && pid > 0 && rest.size() == dash + 7 &&
        !ProcessRuns(pid))
      stale.emplace_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    const std::string path = folder + "/" + name;
    struct stat status {};
    // Only a folder of this user's, never through a link.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid())
      continue;
    std::error_code ignored;
    if (name.size() == kTempFolderPrefix.size() + 6 ? ::rmdir(path.c_str()) == 0
                                                     : std::filesystem::remove_all(path, ignored) > 0)
      ++removed;
  }
  return removed;
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  int removed = 0;
  const int dirFd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryName(entry->d_name)) continue;
    const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // Only a regular file whose lock nobody holds, and still the one under that name.
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == opened.st_ino && named.st_dev == opened.st_dev &&
        ::unlinkat(dirFd, entry->d_name, 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

}  // namespace zb6
