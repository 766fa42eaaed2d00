/*
 * Keeps a small text note per kit file, so that reopening a kit can restore where its samples lay,
 * their levels and the velocity sensitivity. The kit file's canonical path is hashed into the
 * note's name and also written inside it, and a note is believed only when that path matches.
 * Writing goes through RememberSamples, which first reads the old note back and then replaces it
 * whole. Reading gives a map by pad and zone, which FindRememberedSamples and RecallLevels then
 * apply to a kit in memory. Accepted warnings follow the same scheme in a second file. Nothing is
 * held between calls, so each one resolves the path and opens the note anew.
 */
#include "kit/SampleMemory.h"

#include <sys/stat.h>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "kit/DiskWriter.h"
#include "kit/FileReplacer.h"
#include "kit/KitSaveError.h"

namespace zb6 {

namespace fs = std::filesystem;

namespace {

// The memory's layout, one line each, fields apart by tabs (%-escaped):
//   ZB6edit sample memory 3
//   <the kit file's canonical path>
//   velocity sensitivity <tab> <percent>
//   <pad> <zone> <file name> <path> <size> <modified ns> <level dB>      (one per zone)
// Version 2 had no velocity sensitivity line (read as the default), version 1 no levels either
// (read as 0).
constexpr std::string_view Header = "ZB6edit sample memory 3";
constexpr std::string_view HeaderWithoutSettings = "ZB6edit sample memory 2";
constexpr std::string_view HeaderWithoutLevels = "ZB6edit sample memory 1";
// Then the kit file's canonical path, then one accepted warning a line, all escaped.
constexpr std::string_view AcceptedHeader = "ZB6edit accepted warnings 1";
constexpr std::string_view SensitivityField = "velocity sensitivity";

// Shortest text that reads back to the same value, in the C locale; "-inf" for silence.
std::string LevelText(double level) {
  char text[64];
  // to_chars writes no closing NUL, so the text is built from the range it reports and not from
  // the buffer as a C string.
  const auto [end, error] = std::to_chars(text, text + sizeof text, level);
  return error == std::errc() ? std::string(text, end) : "0";
}

// Takes the whole field or nothing: "-6.5" gives -6.5, while "-6.5dB" is refused because parsing
// stops before the end. "-inf" passes, being what LevelText writes for silence; NaN, plus infinity
// and numbers too large for a double do not.
std::optional<double> ParseLevel(const std::string& text) {
  double level = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || std::isnan(level) ||
      level == std::numeric_limits<double>::infinity())
    return std::nullopt;
  return level;
}

// FNV-1a: stable between builds and machines, unlike std::hash; the file also holds the path, so
// a collision reads as nothing remembered rather than as another kit's samples.
std::string HashName(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    // Without the cast a UTF-8 byte would be sign-extended where char is signed, and the same path
    // would get another name there.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Sixteen digits, ".txt" and the closing NUL take 21 bytes.
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.txt", static_cast<unsigned long long>(hash));
  return name;
}

// Paths may hold tabs and line ends; the memory's lines may not.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // The percent sign is escaped too, so that a path that really contains "%09" is written as
    // "%2509" and does not come back as a tab.
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

// Accepts capitals only, since Escaped writes its codes with them; -1 marks anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes Escaped in one pass: for "%09" high is 0 and low is 9, which gives a tab, and the index
// skips the two digits. A percent sign without two valid digits after it is copied as it stands.
std::string Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length is tested first, so a percent sign near the end of the text never reads past it.
    const int high = i + 2 < text.size() && text[i] == '%' ? HexDigit(text[i + 1]) : -1;
    const int low = high >= 0 ? HexDigit(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Resolves symbolic links and relative parts, so that every route to one kit file leads to the
// same note. The file must exist; an empty result tells the callers there is no note to name.
std::string CanonicalKitPath(const std::string& kitFile) {
  std::error_code error;
  const fs::path canonical = fs::canonical(kitFile, error);
  return error ? std::string() : canonical.string();
}

struct TFileTimes {
  bool Regular = false;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
};

TFileTimes TimesOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  // Seconds are widened to 64 bits before they are multiplied, as the product does not fit in 32:
  // 2 s and 5 ns give 2000000005.
  return {true, static_cast<std::int64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
              status.st_mtim.tv_nsec};
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    // Splitting comes before unescaping, so an escaped tab stays inside its field. For the last
    // field tab is npos, and substr cuts the excessive length to what is left.
    fields.push_back(Unescaped(line.substr(start, tab - start)));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

}  // namespace

std::string SampleMemoryFile(const std::string& memoryFolder, const std::string& kitFile) {
  const std::string canonical = CanonicalKitPath(kitFile);
  if (canonical.empty()) return {};
  return (fs::path(memoryFolder) / HashName(canonical)).string();
}

namespace {

// A default-made one stands for "nothing remembered"; each refusal in RecallText returns that and
// never a half-filled one.
struct TRecalled {
  TSampleMemory Samples;
  std::optional<int> VelocitySensitivity;
};

// Not a memory this editor wrote, or of another kit: nothing remembered.
TRecalled RecallText(const std::string& text, const std::string& canonical) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) ||
      (line != Header && line != HeaderWithoutSettings && line != HeaderWithoutLevels))
    return {};
  // The version is worked out here because the next getline overwrites the header held in line.
  const bool withSettings = line == Header;
  const std::size_t fieldCount = line == HeaderWithoutLevels ? 6 : 7;
  if (!std::getline(in, line) || Unescaped(line) != canonical) return {};
  TRecalled recalled;
  // stoi and stoll throw invalid_argument or out_of_range, both logic errors, so one unreadable
  // number drops the whole note.
  try {
    if (withSettings) {
      if (!std::getline(in, line)) return {};
      const std::vector<std::string> fields = Fields(line);
      if (fields.size() != 2 || fields[0] != SensitivityField) return {};
      const int percent = std::stoi(fields[1]);
      if (percent < kMinVelocitySensitivity || percent > kMaxVelocitySensitivity) return {};
      recalled.VelocitySensitivity = percent;
    }
    while (std::getline(in, line)) {
      const std::vector<std::string> fields = Fields(line);
      if (fields.size() != fieldCount) return {};
      const int pad = std::stoi(fields[0]);
      const int zone = std::stoi(fields[1]);
      if (pad < 1 || pad > PadCount || zone < 1 || zone > ZonesPerPad) return {};
      // A note without levels gets 0 here, so an empty optional can only mean a level that did not
      // parse.
      const std::optional<double> level = fieldCount == 7 ? ParseLevel(fields[6]) : 0.0;
      if (!level) return {};
      recalled.Samples[{pad, zone}] = {fields[2], fields[3], std::stoll(fields[4]),
                                       std::stoll(fields[5]), *level};
    }
  } catch (const std::logic_error&) {
    return {};
  }
  return recalled;
}

TRecalled Recall(const std::string& memoryFolder, const std::string& kitFile) {
  const std::string canonical = CanonicalKitPath(kitFile);
  if (canonical.empty()) return {};
  // A note that cannot be opened yields empty text, which RecallText refuses for want of a header.
  std::ifstream in(fs::path(memoryFolder) / HashName(canonical), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return RecallText(text.str(), canonical);
}

}  // namespace

TSampleMemory ReadSampleMemoryText(const std::string& text, const std::string& canonicalKitPath) {
  return RecallText(text, canonicalKitPath).Samples;
}

TSampleMemory RecallSamples(const std::string& memoryFolder, const std::string& kitFile) {
  return Recall(memoryFolder, kitFile).Samples;
}

std::optional<int> RecallVelocitySensitivity(const std::string& memoryFolder,
                                             const std::string& kitFile) {
  return Recall(memoryFolder, kitFile).VelocitySensitivity;
}

std::string RememberSamples(const std::string& memoryFolder, const std::string& kitFile,
                            const TKit& kit) {
  const std::string canonical = CanonicalKitPath(kitFile);
  if (canonical.empty())
    return "cannot remember where the samples of " + kitFile + " are: it does not exist";
  // Must be read before the file is replaced below: it is the only source for zones whose sample
  // cannot be reached now.
  const TSampleMemory before = RecallSamples(memoryFolder, kitFile);
  std::ostringstream out;
  out << Header << '\n' << Escaped(canonical) << '\n'
      << SensitivityField << '\t' << kit.VelocitySensitivity << '\n';
  for (int pad = 1; pad <= PadCount; ++pad)
    for (int zone = 1; zone <= ZonesPerPad; ++zone) {
      const int slot = kit.SoundSlot(pad, zone);
      if (slot < 1 || slot > SoundCount) continue;
      const TSound& sound = kit.Sounds[slot];
      if (sound.FileName.empty()) continue;
      TRememberedSample sample;
      const TFileTimes times = sound.Path.empty() ? TFileTimes{} : TimesOf(sound.Path);
      // Three sources are tried in order: the file as it is now, the old record if it names the
      // same file, then a bare level. With bd01.wav on an unmounted drive the old path and size
      // are kept; if it was never found but has a level of -3, the record has an empty path and
      // size -1.
      const auto old = before.find({pad, zone});
      if (times.Regular)
        sample = {sound.FileName, sound.Path, times.Size, times.ModifiedNs};
      else if (old != before.end() && old->second.FileName == sound.FileName)
        sample = old->second;
      else if (sound.LevelDb != 0)
        sample = {sound.FileName, {}, -1, 0};  // a level without a place or size
      else
        continue;
      // Set after the choice above, so the kit's present level replaces the one in an old record,
      // also when it has gone back to 0.
      sample.LevelDb = sound.LevelDb;
      out << pad << '\t' << zone << '\t' << Escaped(sample.FileName) << '\t'
          << Escaped(sample.Path) << '\t' << sample.Size << '\t' << sample.ModifiedNs << '\t'
          << LevelText(sample.LevelDb) << '\n';
    }
  try {
    std::error_code error;
    fs::create_directories(memoryFolder, error);
    if (error) throw EKitSaveError(memoryFolder + ": " + error.message());
    TPosixDiskWriter disk;
    ReplaceFile((fs::path(memoryFolder) / HashName(canonical)).string(), out.str(), disk,
                "the note");
  } catch (const EKitSaveError& error) {
    std::string why = error.what();
    // Lower case because the reason follows a colon; the inner cast is there because tolower does
    // not accept negative char values.
    why.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(why.front())));
    return "cannot remember where the samples of " + kitFile + " are: " + why;
  }
  return {};
}

std::set<std::string> AcceptedWarnings(const std::string& memoryFolder,
                                       const std::string& kitFile) {
  const std::string canonical = CanonicalKitPath(kitFile);
  if (canonical.empty()) return {};
  // The suffix is added to the full note name, ".txt" included, so the two files of a kit never
  // share a name.
  std::ifstream in(fs::path(memoryFolder) / (HashName(canonical) + ".accepted"), std::ios::binary);
  std::string line;
  if (!std::getline(in, line) || line != AcceptedHeader || !std::getline(in, line) ||
      Unescaped(line) != canonical)
    return {};
  std::set<std::string> warnings;
  while (std::getline(in, line)) warnings.insert(Unescaped(line));
  return warnings;
}

std::string RememberAcceptedWarnings(const std::string& memoryFolder, const std::string& kitFile,
                                     const std::set<std::string>& warnings) {
  const std::string canonical = CanonicalKitPath(kitFile);
  if (canonical.empty())
    return "cannot remember the accepted warnings of " + kitFile + ": it does not exist";
  const fs::path file = fs::path(memoryFolder) / (HashName(canonical) + ".accepted");
  // An empty set leaves no file, which AcceptedWarnings reads back as an empty set.
  if (warnings.empty()) {
    std::error_code ignored;
    fs::remove(file, ignored);
    return {};
  }
  std::string text = std::string(AcceptedHeader) + '\n' + Escaped(canonical) + '\n';
  for (const std::string& warning : warnings) text += Escaped(warning) + '\n';
  try {
    std::error_code error;
    fs::create_directories(memoryFolder, error);
    if (error) throw EKitSaveError(memoryFolder + ": " + error.message());
    TPosixDiskWriter disk;
    ReplaceFile(file.string(), text, disk, "the note");
  } catch (const EKitSaveError& error) {
    return "cannot remember the accepted warnings of " + kitFile + ": " + error.what();
  }
  return {};
}

// Fills only empty paths, so a sample already located is left alone.
int FindRememberedSamples(TKit& kit, const TSampleMemory& memory) {
  int found = 0;
  for (const auto& [where, sample] : memory) {
    const int slot = kit.SoundSlot(where.first, where.second);
    if (slot < 1 || slot > SoundCount) continue;
    TSound& sound = kit.Sounds[slot];
    if (sound.FileName.empty() || !sound.Path.empty() || sound.FileName != sample.FileName)
      continue;
    const TFileTimes times = TimesOf(sample.Path);
    // A file replaced or edited since it was noted differs in size or time and is passed over, its
    // Path staying empty. Records with only a level end here too, as their empty path is no
    // regular file.
    if (!times.Regular || times.Size != sample.Size || times.ModifiedNs != sample.ModifiedNs)
      continue;
    sound.Path = sample.Path;
    ++found;
  }
  return found;
}

// Goes by file name alone and does not need the sample to have been found.
int RecallLevels(TKit& kit, const TSampleMemory& memory) {
  int levelled = 0;
  for (const auto& [where, sample] : memory) {
    const int slot = kit.SoundSlot(where.first, where.second);
    if (slot < 1 || slot > SoundCount) continue;
    TSound& sound = kit.Sounds[slot];
    if (sound.FileName.empty() || sound.FileName != sample.FileName) continue;
    // A remembered 0 is written as well, but not counted: levels of -3, 0 and -inf set three zones
    // and return 2.
    sound.LevelDb = sample.LevelDb;
    if (sample.LevelDb != 0) ++levelled;
  }
  return levelled;
}

}  // namespace zb6
