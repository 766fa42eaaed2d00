#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kit/DiskWriter.h"

namespace zb6 {

// The folder part of `path`: "." without one, "/" for a file in the root.
std::string FolderOf(const std::string& path);

// A file created beside a target under a hidden, unique name, ".<target name>.zb6edit-XXXXXXXX"
// (exclusive create, never through a link), removed again unless Keep() says it was renamed into
// place. It is locked (flock) while this object lives, so that a process killed while writing
// leaves one whose lock nobody holds: RemoveStaleTemporaries removes it. Safe to use on several
// threads at once.
class TTempFile {
 public:
  // Throws std::system_error with the errno of the failed create.
  explicit TTempFile(const std::string& target);

  // A file in `folder` that has no name until LinkAs gives it one (O_TMPFILE), so that a process
  // killed while writing it leaves nothing behind; where the file system has no such files, one
  // created at `fallbackPath` (exclusive create). Throws std::system_error as above.
  static std::unique_ptr<TTempFile> Unnamed(const std::string& folder,
                                            const std::string& fallbackPath);
  // Gives the file the name `path`, which must not exist yet (a file made at that name by
  // Unnamed has it already). Returns 0 or the errno of the failure.
  int LinkAs(const std::string& path);

  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;
  ~TTempFile();

  int Fd() const { return FFd; }
  const std::string& Path() const { return FPath; }

  // Writes all of `bytes` through `disk`, carrying on after short writes. Returns 0 or the errno
  // of the failure.
  int WriteAll(TDiskWriter& disk, std::string_view bytes);

  // Returns 0 or the errno of a failed close; the descriptor is gone either way.
  int Close();

  // The file now is the target, or was moved elsewhere: nothing to remove.
  void Keep() { FPath.clear(); }

 private:
  TTempFile() = default;

  int FFd = -1;
  int FLockFd = -1;  // holds the lock after Close, until the file is in place or gone
  std::string FPath;
};

// The template (for QTemporaryDir, mkdtemp) of this process's folders in the system's temporary
// folder: "<tmp>/ZB6edit-<pid>-XXXXXX", so that a later start can tell those of a process that is
// gone.
std::string OwnTempFolderTemplate();
// Removes the folders of OwnTempFolderTemplate whose process is gone, and the empty ones of the
// editors that named them without a pid. Returns how many went.
int RemoveStaleTempFolders();

// Removes from `folder` the temporaries of TTempFile whose lock nobody holds: left by a process
// that was killed or crashed while writing. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder);

// Makes renames in the folder of `path` durable. A failure is not reported: the files are in
// place already.
void SyncFolderOf(const std::string& path);

}  // namespace zb6
