#include "kit/FileReplacer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include "kit/KitSaveError.h"
#include "kit/TempFile.h"

namespace zb6 {

namespace {

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

// The errors of one save, naming what is saved and where.
struct TFailure {
  const std::string& Path;
  std::string_view What;

  [[noreturn]] void operator()(const std::string& detail) const {
    throw EKitSaveError("Cannot save " + std::string(What) + " " + Quoted(Path) + ": " + detail);
  }
  [[noreturn]] void Errno(const std::string& step, int error) const {
    (*this)((step.empty() ? std::string() : step + ": ") + std::strerror(error));
  }
};

}  // namespace

void ReplaceFile(const std::string& path, std::string_view bytes, TDiskWriter& disk,
                 std::string_view what) {
  const TFailure fail{path, what};
  std::string target = path;
  struct stat status {};
  if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) fail.Errno("following the link failed", errno);
    target = resolved;
    std::free(resolved);
  }

  const bool exists = ::stat(target.c_str(), &status) == 0;
  if (!exists && errno != ENOENT) fail.Errno("", errno);
  if (exists) {
    if (S_ISDIR(status.st_mode)) fail.Errno("", EISDIR);
    if (!S_ISREG(status.st_mode)) fail("it is not a regular file");
    // Root passes access(W_OK) on a file without write bits; a file whose owner made it
    // read-only is still not ours to replace.
    if ((status.st_mode & 0222) == 0) fail.Errno("the file is read-only", EACCES);
    if (::access(target.c_str(), W_OK) != 0) fail.Errno("the file is read-only", errno);
  }

  std::optional<TTempFile> temp;
  try {
    temp.emplace(target);
  } catch (const std::system_error& error) {
    fail.Errno("cannot create a file in the folder " + Quoted(FolderOf(target)),
              error.code().value());
  }
  if (exists) {
    if (::fchmod(temp->Fd(), status.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0)
      fail.Errno("keeping the permissions failed", errno);
    // Only a privileged process may give the file back to another owner; otherwise the
    // saving user owns the new file, as with any editor that saves by renaming.
    [[maybe_unused]] const int ownerKept = ::fchown(temp->Fd(), status.st_uid, status.st_gid);
  }
  if (const int error = temp->WriteAll(disk, bytes); error != 0)
    fail.Errno("writing failed", error);
  if (disk.Sync(temp->Fd()) != 0) fail.Errno("flushing to disk failed", errno);
  if (const int error = temp->Close(); error != 0) fail.Errno("closing failed", error);
  if (::rename(temp->Path().c_str(), target.c_str()) != 0)
    fail.Errno("replacing the file failed", errno);
  temp->Keep();

  SyncFolderOf(target);
  // What a save killed before left beside the file goes with the next save there.
  RemoveStaleTemporaries(FolderOf(target));
}

}  // namespace zb6
