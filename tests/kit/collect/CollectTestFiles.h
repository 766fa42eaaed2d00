#pragma once
// Files for the collect tests: a temporary folder tree, small samples written with libsndfile,
// a snapshot of a folder's names and bytes, and disk calls that fail on a chosen file.

#include <sys/types.h>
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "kit/DiskWriter.h"

namespace zb6::test {

namespace fs = std::filesystem;

// Names a parameterised test by its case's Label.
struct TLabelName {
  template <typename TCase>
  std::string operator()(const testing::TestParamInfo<TCase>& info) const {
    return info.param.Label;
  }
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TTempTree {
 public:
  TTempTree();
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;
  ~TTempTree();

  const fs::path& Root() const { return FRoot; }
  // Makes the folder `name` (and its parents) under the root and returns its path.
  fs::path Folder(const std::string& name) const;

 private:
  fs::path FRoot;
};

// Writes interleaved integer samples (left-aligned in 32 bits, as libsndfile's int samples are)
// as `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...).
void WriteSample(const fs::path& path, int format, int channels, int rate,
                 const std::vector<int>& samples);

// The same for fractions (full scale at 1.0), for float files.
void WriteFloatSample(const fs::path& path, int format, int channels, int rate,
                      const std::vector<double>& samples);

// A short 16-bit mono WAV at 44100 Hz whose samples follow from `seed`: different seeds, different
// bytes.
void WriteWav(const fs::path& path, int seed);

struct TDecoded {
  int Format = 0;
  int Channels = 0;
  int Rate = 0;
  std::vector<int> Samples;
};
TDecoded ReadSample(const fs::path& path);

std::string ReadBytes(const fs::path& path);
void WriteBytes(const fs::path& path, const std::string& bytes);

// Every entry of a folder tree by its path under the folder, with the size and a hash of the
// bytes of files ("folder" for folders).
std::map<std::string, std::string> Snapshot(const fs::path& folder);

std::set<std::string> NamesIn(const fs::path& folder);

// Disk calls that behave like a disk that is full from the `FullAtFile`th file written on (1 for
// the first), counting files by their identity, not their descriptor number.
class TFillingDisk : public TDiskWriter {
 public:
  explicit TFillingDisk(int fullAtFile) : FFullAtFile(fullAtFile) {}

  ssize_t Write(int fd, const void* data, std::size_t size) override;
  int Sync(int fd) override;

  int FilesSeen() const { return static_cast<int>(FFiles.size()); }

 private:
  int FFullAtFile;
  std::vector<std::pair<dev_t, ino_t>> FFiles;
};

}  // namespace zb6::test
