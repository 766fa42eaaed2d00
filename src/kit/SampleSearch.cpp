#include "kit/SampleSearch.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "kit/Windows1252.h"

namespace zb6 {

namespace fs = std::filesystem;

namespace {

bool IsFolder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool CanNameAFile(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// A name with its letters in lower case, as Windows compares file names: the comparison is done
// on Windows-1252, the kit file's own character set, which holds every name a kit can hold.
// Nothing for a name outside it, which no kit name can match.
std::optional<std::string> Folded(std::string_view utf8) {
  TWindows1252Result name = Utf8ToWindows1252(utf8);
  if (!name.Ok()) return std::nullopt;
  for (char& c : name.Bytes) {
    const auto byte = static_cast<unsigned char>(c);
    unsigned char lower = byte;
    if (byte >= 'A' && byte <= 'Z') lower = byte + 0x20;
    // Latin-1 capitals À..Þ except the multiplication sign.
    else if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)
      lower = byte + 0x20;
    // Š Œ Ž and Ÿ, whose small letters lie at 0x9A, 0x9C, 0x9E and 0xFF.
    else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
      lower = byte + 0x10;
    else if (byte == 0x9F)
      lower = 0xFF;
    c = static_cast<char>(lower);
  }
  return std::move(name.Bytes);
}

// The regular files of one folder by their folded names, listed once when first needed.
class TFolderListing {
 public:
  explicit TFolderListing(fs::path folder) : FFolder(std::move(folder)) {}

  const fs::path& Folder() const { return FFolder; }

  // The name of a file in the folder that equals `name` but for case, or nothing.
  std::optional<std::string> CaseInsensitiveMatch(std::string_view name) {
    if (!FListed) List();
    const std::optional<std::string> key = Folded(name);
    if (!key) return std::nullopt;
    const auto found = FByFoldedName.find(*key);
    if (found == FByFoldedName.end()) return std::nullopt;
    return found->second;
  }

 private:
  void List() {
    FListed = true;
    std::error_code error;
    for (fs::directory_iterator entry(FFolder, error), end; !error && entry != end;
         entry.increment(error)) {
      std::error_code ignored;
      if (!entry->is_regular_file(ignored)) continue;
      const std::string name = entry->path().filename().string();
      const std::optional<std::string> key = Folded(name);
      if (!key) continue;
      const auto [at, inserted] = FByFoldedName.emplace(*key, name);
      if (!inserted && name < at->second) at->second = name;
    }
  }

  fs::path FFolder;
  bool FListed = false;
  std::map<std::string, std::string> FByFoldedName;
};

}  // namespace

std::string SampleDirectoryLastPart(std::string_view sampleDirectory) {
  const std::size_t end = sampleDirectory.find_last_not_of("\\/");
  if (end == std::string_view::npos) return {};
  const std::string_view trimmed = sampleDirectory.substr(0, end + 1);
  const std::size_t separator = trimmed.find_last_of("\\/");
  const std::string_view last =
      separator == std::string_view::npos ? trimmed : trimmed.substr(separator + 1);
  if (last.ends_with(':') || !CanNameAFile(last)) return {};
  return std::string(last);
}

std::vector<std::string> SampleFolders(const std::string& kitFile,
                                       std::string_view sampleDirectory) {
  std::vector<fs::path> candidates;
  std::error_code error;
  fs::path kitFolder = fs::absolute(fs::path(kitFile), error).parent_path();
  if (!error) {
    candidates.push_back(kitFolder);
    const std::string lastPart = SampleDirectoryLastPart(sampleDirectory);
    if (!lastPart.empty()) candidates.push_back(kitFolder / lastPart);
  }
  // A relative text would be relative to wherever the editor was started, which means nothing
  // for the kit; its last part is tried beside the kit file above.
  if (sampleDirectory.starts_with('/') && sampleDirectory.find('\0') == std::string_view::npos)
    candidates.emplace_back(sampleDirectory);

  std::vector<std::string> folders;
  std::vector<fs::path> taken;
  for (const fs::path& candidate : candidates) {
    if (!IsFolder(candidate)) continue;
    const bool seen = std::any_of(taken.begin(), taken.end(), [&](const fs::path& folder) {
      std::error_code ignored;
      return fs::equivalent(folder, candidate, ignored);
    });
    if (seen) continue;
    taken.push_back(candidate);
    fs::path folder = candidate.lexically_normal();
    // "/samples/rock/" and "/samples/rock" are one folder; paths are joined to the first.
    if (!folder.has_filename() && folder != folder.root_path()) folder = folder.parent_path();
    folders.push_back(folder.string());
  }
  return folders;
}

int FindSamples(TKit& kit, const std::vector<std::string>& folders) {
  std::vector<TFolderListing> listings;
  for (const std::string& folder : folders) listings.emplace_back(folder);
  int missing = 0;
  for (TSound& sound : kit.Sounds) {
    if (sound.FileName.empty() || !sound.Path.empty()) continue;
    if (CanNameAFile(sound.FileName)) {
      for (TFolderListing& listing : listings) {
        const fs::path exact = listing.Folder() / sound.FileName;
        if (IsRegularFile(exact)) {
          sound.Path = exact.string();
          break;
        }
        if (const std::optional<std::string> name = listing.CaseInsensitiveMatch(sound.FileName)) {
          sound.Path = (listing.Folder() / *name).string();
          break;
        }
      }
    }
    if (sound.Path.empty()) ++missing;
  }
  return missing;
}

}  // namespace zb6
