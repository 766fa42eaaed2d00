/*
 * Gives importers the text of a kit file and the real path of a sample, either from the disk
 * through POSIX calls or from containers in memory. Both ReadText versions return the whole text
 * or throw through Refuse, with the same wording for a file over the limit; both FindSample
 * versions try the exact path first and then compare without regard to case. A sample that is not
 * found is an empty string, not an error, so the caller can report it and go on.
 */
#include "kit/formats/ImportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kit/formats/KitImportError.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw EKitImportError("Cannot import \"" + path + "\": " + why);
}

std::string TooLarge(std::size_t maxBytes) {
  return "the file is larger than " + std::to_string(maxBytes / (1024 * 1024)) +
         " MiB, far beyond any kit";
}

// Owns the descriptor, so it is closed also when Refuse throws in the middle of ReadText. Copying
// is deleted because two owners would close the same number twice.
class TFileDescriptor {
 public:
  explicit TFileDescriptor(int fd) : FFd(fd) {}
  ~TFileDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileDescriptor(const TFileDescriptor&) = delete;
  TFileDescriptor& operator=(const TFileDescriptor&) = delete;
  int Get() const { return FFd; }

 private:
  int FFd;
};

char Lower(char c) {
  // Folds A to Z only and ignores the locale; other bytes must match exactly.
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool IsRegularFile(const fs::path& path) {
  // With an error code, a path that cannot be examined counts as no file instead of throwing.
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

std::string TDiskImportFiles::ReadText(const std::string& path, std::size_t maxBytes) {
  // Non-blocking, so that a FIFO named like a kit cannot stall the import in open().
  TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) Refuse(path, std::strerror(errno));
  // Examines the open descriptor rather than the path, so the file checked is the file read even
  // if the path is replaced meanwhile.
  struct stat status {};
  if (::fstat(fd.Get(), &status) != 0) Refuse(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) Refuse(path, "not a regular file");
  if (static_cast<std::size_t>(status.st_size) > maxBytes) Refuse(path, TooLarge(maxBytes));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
    if (got < 0) {
      // A signal interrupted the read before any data came; the read is simply repeated.
      if (errno == EINTR) continue;
      Refuse(path, std::strerror(errno));
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) Refuse(path, TooLarge(maxBytes));
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

std::string TDiskImportFiles::FindSample(const std::string& path) {
  if (IsRegularFile(path)) return path;
  // Walk down from the root, taking at each level the entry whose name matches without regard
  // to case when the exact one is not there.
  const fs::path wanted(path);
  fs::path found = wanted.root_path();
  for (const fs::path& part : wanted.relative_path()) {
    std::error_code error;
    if (fs::exists(found / part, error)) {
      found /= part;
      continue;
    }
    bool matched = false;
    fs::directory_iterator entries(found, error);
    // Also reached when `found` is a file or a folder that may not be listed.
    if (error) return {};
    for (const fs::directory_entry& entry : entries) {
      if (SameIgnoringCase(entry.path().filename().string(), part.string())) {
        found = entry.path();
        matched = true;
        break;
      }
    }
    if (!matched) return {};
  }
  // The last part may have matched a folder, which is no sample.
  return IsRegularFile(found) ? found.string() : std::string();
}

std::string TMemoryImportFiles::ReadText(const std::string& path, std::size_t maxBytes) {
  const auto text = Texts.find(path);
  if (text == Texts.end()) Refuse(path, "No such file or directory");
  if (text->second.size() > maxBytes) Refuse(path, TooLarge(maxBytes));
  return text->second;
}

std::string TMemoryImportFiles::FindSample(const std::string& path) {
  if (Samples.count(path) != 0) return path;
  // The set is sorted, so of several paths differing only in case the first in byte order wins.
  for (const std::string& candidate : Samples)
    if (SameIgnoringCase(candidate, path)) return candidate;
  return {};
}

}  // namespace zb6
