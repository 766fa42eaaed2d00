#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

namespace zb6 {

// The files an importer reads: the kit's own text files, and whether its samples are there.
// The importers reach the disk only through this, so that a test or a fuzzer can hand them a set
// of files in memory. Paths are absolute and use "/".
class TImportFiles {
 public:
  virtual ~TImportFiles() = default;
  // The bytes of the text file at `path`. Throws EKitImportError naming the path when it is
  // missing, not a regular file, unreadable, or longer than `maxBytes`.
  virtual std::string ReadText(const std::string& path, std::size_t maxBytes) = 0;
  // Where the sample expected at `path` is: `path` itself when it is a file, else a file whose
  // path differs from it only in the case of letters (kits made on systems that ignore case
  // name their samples carelessly); empty when there is none.
  virtual std::string FindSample(const std::string& path) = 0;
};

class TDiskImportFiles final : public TImportFiles {
 public:
  std::string ReadText(const std::string& path, std::size_t maxBytes) override;
  std::string FindSample(const std::string& path) override;
};

// Files held in memory by path: texts, and the paths of the sample files that exist.
class TMemoryImportFiles final : public TImportFiles {
 public:
  std::map<std::string, std::string> Texts;
  std::set<std::string> Samples;

  std::string ReadText(const std::string& path, std::size_t maxBytes) override;
  std::string FindSample(const std::string& path) override;
};

}  // namespace zb6
