#include "kit/SampleSearch.h"

#include <sys/stat.h>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>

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

int FindSamplesOfKitFile(TKit& kit, const std::string& kitFile, std::string_view sampleDirectory,
                         const TSampleMemory& memory) {
  FindRememberedSamples(kit, memory);
  RecallLevels(kit, memory);
  return FindSamples(kit, SampleFolders(kitFile, sampleDirectory));
}

int FindSamplesOfKitFileIn(const std::string& memoryFolder, TKit& kit, const std::string& kitFile,
                           std::string_view sampleDirectory) {
  if (memoryFolder.empty()) return FindSamplesOfKitFile(kit, kitFile, sampleDirectory, TSampleMemory{});
  if (const std::optional<int> percent = RecallVelocitySensitivity(memoryFolder, kitFile))
    kit.VelocitySensitivity = *percent;
  return FindSamplesOfKitFile(kit, kitFile, sampleDirectory, RecallSamples(memoryFolder, kitFile));
}

namespace {

struct TCandidate {
  std::string Path;
  std::string Name;
  std::int64_t Size = 0;
  int Depth = 0;
};

// Whether `a` is the better file for a zone wanting `fileName` of `size` (negative: not known).
bool Better(const TCandidate& a, const TCandidate& b, const std::string& fileName,
            std::int64_t size) {
  const auto rank = [&](const TCandidate& c) {
    return std::make_tuple(size >= 0 && c.Size != size, c.Name != fileName, c.Depth,
                           std::cref(c.Path));
  };
  return rank(a) < rank(b);
}

}  // namespace

TTreeSearchResult FindSamplesInTree(TKit& kit, const std::string& root,
                                    const TTreeSearch& search) {
  // The names wanted, folded, so that each listing is matched in one pass.
  std::map<std::string, std::vector<TCandidate>> wanted;
  for (const TSound& sound : kit.Sounds)
    if (!sound.FileName.empty() && sound.Path.empty() && CanNameAFile(sound.FileName))
      if (const std::optional<std::string> key = Folded(sound.FileName)) wanted[*key];

  TTreeSearchResult result;
  std::set<std::pair<dev_t, ino_t>> seen;
  std::deque<std::pair<fs::path, int>> folders;
  const auto enter = [&](const fs::path& folder, int depth) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return;
    if (seen.emplace(status.st_dev, status.st_ino).second) folders.emplace_back(folder, depth);
  };
  if (!wanted.empty()) enter(fs::path(root), 0);
  // Breadth first, so that a folder near the chosen one is listed before the deep ones.
  while (!folders.empty()) {
    const auto [folder, depth] = folders.front();
    folders.pop_front();
    if (search.Progress && !search.Progress(result.FoldersDone, folder.string())) {
      result.Cancelled = true;
      break;
    }
    ++result.FoldersDone;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
      std::error_code ignored;
      if (entry->is_directory(ignored)) {
        if (depth < search.MaxDepth) enter(entry->path(), depth + 1);
        continue;
      }
      if (!entry->is_regular_file(ignored)) continue;
      const std::string name = entry->path().filename().string();
      const std::optional<std::string> key = Folded(name);
      if (!key) continue;
      const auto found = wanted.find(*key);
      if (found == wanted.end()) continue;
      const std::uintmax_t size = entry->file_size(ignored);
      found->second.push_back(
          {entry->path().string(), name, ignored ? -1 : static_cast<std::int64_t>(size), depth});
    }
  }

  const auto take = [&](TSound& sound, std::int64_t size) {
    if (result.Cancelled || sound.FileName.empty() || !sound.Path.empty()) return;
    const std::optional<std::string> key = Folded(sound.FileName);
    const auto candidates = key ? wanted.find(*key) : wanted.end();
    if (candidates == wanted.end() || candidates->second.empty()) return;
    sound.Path = std::min_element(candidates->second.begin(), candidates->second.end(),
                                  [&](const TCandidate& a, const TCandidate& b) {
                                    return Better(a, b, sound.FileName, size);
                                  })
                     ->Path;
    ++result.Found;
  };
  for (int pad = 1; pad <= PadCount; ++pad)
    for (int zone = 1; zone <= ZonesPerPad; ++zone) {
      const int slot = kit.SoundSlot(pad, zone);
      if (slot < 1 || slot > SoundCount) continue;
      TSound& sound = kit.Sounds[slot];
      std::int64_t size = -1;
      if (search.Memory)
        if (const auto remembered = search.Memory->find({pad, zone});
            remembered != search.Memory->end() && remembered->second.FileName == sound.FileName)
          size = remembered->second.Size;
      take(sound, size);
    }
  // Slots outside every pad's four zones take the best file by name alone.
  for (TSound& sound : kit.Sounds) take(sound, -1);
  for (const TSound& sound : kit.Sounds)
    if (!sound.FileName.empty() && sound.Path.empty()) ++result.Missing;
  return result;
}

}  // namespace zb6
