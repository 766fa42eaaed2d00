#include "kit/FileReplacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>

#include "kit/KitSaveError.h"

namespace zb6 {

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

[[noreturn]] void Fail(const std::string& path, const std::string& detail) {
  throw EKitSaveError("Cannot save the kit file " + Quoted(path) + ": " + detail);
}

[[noreturn]] void FailErrno(const std::string& path, const std::string& step, int error) {
  Fail(path, (step.empty() ? std::string() : step + ": ") + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A file created next to the target that is removed again unless it was renamed into place.
class TTempFile {
 public:
  // `path` only names the save in messages.
  TTempFile(const std::string& path, const std::string& target) {
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const std::string folder = FolderOf(target);
    // Cut long names so the temporary name stays within the file system's name limit.
    const std::string prefix =
        (folder == "/" ? "" : folder) + "/." + BaseOf(target).substr(0, 100) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = prefix;
      for (int i = 0; i < 8; ++i) candidate += Letters[random() % (sizeof Letters - 1)];
      // 0666 lets the umask decide a new file's permissions, as for any new file.
      FFd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (FFd >= 0) {
        FPath = std::move(candidate);
        return;
      }
      if (errno != EEXIST) break;
    }
    FailErrno(path, "cannot create a file in the folder " + Quoted(folder), errno);
  }

  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  ~TTempFile() {
    if (FFd >= 0) ::close(FFd);
    if (!FPath.empty()) ::unlink(FPath.c_str());
  }

  int Fd() const { return FFd; }
  const std::string& Path() const { return FPath; }

  // Returns 0 or the errno of a failed close; the descriptor is gone either way.
  int Close() {
    const int result = ::close(FFd);
    FFd = -1;
    return result == 0 ? 0 : errno;
  }

  // The file now is the target: nothing to remove.
  void Keep() { FPath.clear(); }

 private:
  int FFd = -1;
  std::string FPath;
};

void WriteAll(const std::string& path, TDiskWriter& disk, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = disk.Write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      FailErrno(path, "writing failed", errno);
    }
    // A regular file that takes no byte without an error would loop forever.
    if (written == 0) FailErrno(path, "writing failed", EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes, TDiskWriter& disk) {
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) FailErrno(path, "following the link failed", errno);
    target = resolved;
    std::free(resolved);
  }

  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) FailErrno(path, "", errno);
  if (exists) {
    if (S_ISDIR(status.st_mode)) FailErrno(path, "", EISDIR);
    if (!S_ISREG(status.st_mode)) Fail(path, "it is not a regular file");
    // Root passes access(W_OK) on a file without write bits; a file whose owner made it
    // read-only is still not ours to replace.
    if ((status.st_mode & 0222) == 0) FailErrno(path, "the file is read-only", EACCES);
    if (::access(target.c_str(), W_OK) != 0) FailErrno(path, "the file is read-only", errno);
  }

  TTempFile temp(path, target);
  if (exists) {
    if (::fchmod(temp.Fd(), status.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0)
      FailErrno(path, "keeping the permissions failed", errno);
    // Only a privileged process may give the file back to another owner; otherwise the
    // saving user owns the new file, as with any editor that saves by renaming.
    [[maybe_unused]] const int ownerKept = ::fchown(temp.Fd(), status.st_uid, status.st_gid);
  }
  WriteAll(path, disk, temp.Fd(), bytes);
  if (disk.Sync(temp.Fd()) != 0) FailErrno(path, "flushing to disk failed", errno);
  if (const int error = temp.Close(); error != 0) FailErrno(path, "closing failed", error);
  if (::rename(temp.Path().c_str(), target.c_str()) != 0)
    FailErrno(path, "replacing the file failed", errno);
  temp.Keep();

  // Make the rename itself durable. The new kit is in place already, so a failure here is not
  // reported as a failed save.
  const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
}

}  // namespace zb6
