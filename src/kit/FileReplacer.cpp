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

[[noreturn]] void Fail(const std::string& path, const std::string& detail) {
  throw EKitSaveError("Cannot save the kit file " + Quoted(path) + ": " + detail);
}

[[noreturn]] void FailErrno(const std::string& path, const std::string& step, int error) {
  Fail(path, (step.empty() ? std::string() : step + ": ") + std::strerror(error));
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

  std::optional<TTempFile> temp;
  try {
    temp.emplace(target);
  } catch (const std::system_error& error) {
    FailErrno(path, "cannot create a file in the folder " + Quoted(FolderOf(target)),
              error.code().value());
  }
  if (exists) {
    if (::fchmod(temp->Fd(), status.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID)) != 0)
      FailErrno(path, "keeping the permissions failed", errno);
    // Only a privileged process may give the file back to another owner; otherwise the
    // saving user owns the new file, as with any editor that saves by renaming.
    [[maybe_unused]] const int ownerKept = ::fchown(temp->Fd(), status.st_uid, status.st_gid);
  }
  if (const int error = temp->WriteAll(disk, bytes); error != 0)
    FailErrno(path, "writing failed", error);
  if (disk.Sync(temp->Fd()) != 0) FailErrno(path, "flushing to disk failed", errno);
  if (const int error = temp->Close(); error != 0) FailErrno(path, "closing failed", error);
  if (::rename(temp->Path().c_str(), target.c_str()) != 0)
    FailErrno(path, "replacing the file failed", errno);
  temp->Keep();

  SyncFolderOf(target);
}

}  // namespace zb6
