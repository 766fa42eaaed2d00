/*
 * Makes the files the tests work on and reads them back: samples go through libsndfile, plain
 * bytes through streams. Each tree lives in a uniquely named temporary folder that goes when its
 * object does. A snapshot turns a tree into a sorted map of relative path to fingerprint, so
 * comparing two maps shows an added, lost or altered entry. The filling disk passes writes to the
 * system until a chosen file is reached, then fails them as a full disk would.
 */
#include "CollectTestFiles.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sndfile.hh>
#include <stdexcept>

namespace zb6::test {

TTempTree::TTempTree() {
  std::string pattern = (fs::temp_directory_path() / "zb6-collect-XXXXXX").string();
  // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
  // buffer, and `pattern` holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  FRoot = pattern;
}

TTempTree::~TTempTree() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ignored;
  fs::remove_all(FRoot, ignored);
}

fs::path TTempTree::Folder(const std::string& name) const {
  const fs::path folder = FRoot / name;
  fs::create_directories(folder);
  return folder;
}

namespace {

template <class TSample>
void WriteFrames(const fs::path& path, int format, int channels, int rate,
                 const std::vector<TSample>& samples) {
  SndfileHandle file(path.string(), SFM_WRITE, format, channels, rate);
  if (file.rawHandle() == nullptr)
    throw std::runtime_error("cannot write " + path.string() + ": " + file.strError());
  // A frame is one sample per channel: four samples in two channels are two frames.
  const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
  if (file.writef(samples.data(), frames) != frames)
    throw std::runtime_error("cannot write " + path.string() + ": " + file.strError());
}

}  // namespace

void WriteSample(const fs::path& path, int format, int channels, int rate,
                 const std::vector<int>& samples) {
  WriteFrames(path, format, channels, rate, samples);
}

void WriteFloatSample(const fs::path& path, int format, int channels, int rate,
                      const std::vector<double>& samples) {
  WriteFrames(path, format, channels, rate, samples);
}

void WriteWav(const fs::path& path, int seed) {
  std::vector<int> samples;
  // For seed 1 and i 0 this is 977 % 4001 - 2000 = -1023. The shift puts it in the upper 16 bits,
  // so the 16-bit file keeps it exactly.
  for (int i = 0; i < 64; ++i) samples.push_back(((seed * 977 + i * 131) % 4001 - 2000) << 16);
  WriteSample(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, samples);
}

TDecoded ReadSample(const fs::path& path) {
  SndfileHandle file(path.string());
  if (file.rawHandle() == nullptr)
    throw std::runtime_error("cannot read " + path.string() + ": " + file.strError());
  TDecoded decoded{file.format(), file.channels(), file.samplerate(), {}};
  decoded.Samples.resize(static_cast<std::size_t>(file.frames() * file.channels()));
  // Shrinks the buffer to the frames really read, so a short read leaves no zeros at the end that
  // look like samples.
  decoded.Samples.resize(static_cast<std::size_t>(
      file.readf(decoded.Samples.data(), file.frames()) * file.channels()));
  return decoded;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

namespace {

// FNV-1a, 64 bits: enough to tell a test's files apart, and short in a failure's listing.
std::string Fingerprint(const std::string& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : bytes) {
    // Without the cast, a byte above 127 could be sign-extended and change the upper bits of the
    // hash too.
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%zu bytes, %016llx", bytes.size(),
                static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    entries[fs::relative(entry.path(), folder).string()] =
        entry.is_directory() ? "folder" : Fingerprint(ReadBytes(entry.path()));
  return entries;
}

std::set<std::string> NamesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

ssize_t TFillingDisk::Write(int fd, const void* data, std::size_t size) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return -1;
  const std::pair<dev_t, ino_t> file{status.st_dev, status.st_ino};
  auto seen = std::find(FFiles.begin(), FFiles.end(), file);
  if (seen == FFiles.end()) seen = FFiles.insert(FFiles.end(), file);
  // The file is recorded before this check, so a refused file counts in FilesSeen too. With
  // FFullAtFile 3, files one and two can still be written after the third has failed.
  if (seen - FFiles.begin() + 1 >= FFullAtFile) {
    errno = ENOSPC;
    return -1;
  }
  return ::write(fd, data, size);
}

int TFillingDisk::Sync(int fd) {
  return ::fsync(fd);
}

}  // namespace zb6::test
