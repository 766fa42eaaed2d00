#pragma once
// A temporary folder in which a test writes a kit of another sampler and its samples, with the
// checks the importer tests share.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kit/Kit.h"
#include "kit/formats/ImportResult.h"

namespace zb6::test {

class TFormatTestFolder {
 public:
  TFormatTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zb6-formats-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    FRoot = pattern;
  }
  ~TFormatTestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FRoot, ignored);
  }
  TFormatTestFolder(const TFormatTestFolder&) = delete;
  TFormatTestFolder& operator=(const TFormatTestFolder&) = delete;

  const std::string& Root() const { return FRoot; }
  std::string Path(const std::string& relative) const { return FRoot + "/" + relative; }

  // "@ROOT@" in `text` stands for Root().
  std::string Rooted(std::string text) const {
    for (std::size_t at = text.find("@ROOT@"); at != std::string::npos;
         at = text.find("@ROOT@", at))
      text.replace(at, 6, FRoot);
    return text;
  }
  std::vector<std::string> Rooted(const std::vector<std::string>& lines) const {
    std::vector<std::string> rooted;
    for (const std::string& line : lines) rooted.push_back(Rooted(line));
    return rooted;
  }

  // Writes a sine at `hertz`, 16-bit mono PCM at 44100 Hz, as a WAV file.
  void WriteWav(const std::string& relative, double hertz, double seconds = 0.1) const {
    constexpr std::uint32_t Rate = 44100;
    const auto frames = static_cast<std::uint32_t>(Rate * seconds);
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    bytes += "RIFF";
    put(36 + 2 * frames, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(Rate, 4);
    put(2 * Rate, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(2 * frames, 4);
    for (std::uint32_t i = 0; i < frames; ++i)
      put(static_cast<std::uint16_t>(static_cast<std::int16_t>(
              16000 * std::sin(2 * 3.14159265358979 * hertz * i / Rate))),
          2);
    Write(relative, bytes);
  }

  // Writes `text` to the relative path, making its folders; "@ROOT@" stands for Root().
  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = Path(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << Rooted(text);
  }

 private:
  std::string FRoot;
};

// The bytes of a file; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A pad as a test expects it. Files are zone 1 first: the sample's path relative to the test
// folder when it is there, or "missing:" and its file name when it is not.
struct TPadWant {
  std::string Name;
  int Key = 0;
  int Group = 0;
  std::vector<std::string> Files;
};

inline void ExpectPads(const TKit& kit, const std::vector<TPadWant>& pads,
                       const TFormatTestFolder& folder) {
  for (int pad = 1; pad <= PadCount; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const TPad& got = kit.Pads[pad];
    EXPECT_EQ(got.FirstSound, 4 * pad - 3);
    if (pad > static_cast<int>(pads.size())) {
      // Beyond the imported pads: the default fill, without samples.
      EXPECT_EQ(got.Name, DefaultPadTable()[pad].Name);
      EXPECT_EQ(got.RootKey, DefaultPadTable()[pad].RootKey);
      EXPECT_EQ(got.Zones, 1);
      for (int zone = 1; zone <= ZonesPerPad; ++zone)
        EXPECT_EQ(kit.Sounds[kit.SoundSlot(pad, zone)].FileName, "");
      continue;
    }
    const TPadWant& want = pads[static_cast<std::size_t>(pad - 1)];
    EXPECT_EQ(got.Name, want.Name);
    EXPECT_EQ(got.RootKey, want.Key);
    EXPECT_EQ(got.Group, want.Group);
    ASSERT_EQ(got.Zones, static_cast<int>(want.Files.size()));
    for (int zone = 1; zone <= ZonesPerPad; ++zone) {
      SCOPED_TRACE("zone " + std::to_string(zone));
      const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
      if (zone > got.Zones) {
        EXPECT_EQ(sound.FileName, "");
        continue;
      }
      const std::string& file = want.Files[static_cast<std::size_t>(zone - 1)];
      if (file.rfind("missing:", 0) == 0) {
        EXPECT_EQ(sound.FileName, file.substr(8));
        EXPECT_EQ(sound.Path, "");
      } else {
        EXPECT_EQ(sound.FileName, std::filesystem::path(file).filename().string());
        EXPECT_EQ(sound.Path, folder.Path(file));
      }
    }
  }
}

// Each of `fragments` appears in one of `lines`.
inline void ExpectReported(const std::vector<std::string>& lines,
                           const std::vector<std::string>& fragments) {
  for (const std::string& fragment : fragments) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.find(fragment) != std::string::npos;
    EXPECT_TRUE(found) << "no report line holds: " << fragment << "\nreport:\n"
                       << testing::PrintToString(lines);
  }
}

// One row of an importer's table: writes `files` (relative path to text) and the empty
// `samples` into a fresh folder, imports `main` there, and checks the pads and the report.
inline void ExpectImported(TImportResult (*import)(const std::string& path),
                           const std::map<std::string, std::string>& files,
                           const std::vector<std::string>& samples, const std::string& main,
                           const std::vector<TPadWant>& pads,
                           const std::vector<std::string>& report) {
  TFormatTestFolder folder;
  for (const auto& [path, text] : files) folder.Write(path, text);
  for (const std::string& sample : samples) folder.Write(sample, "");
  const TImportResult result = import(folder.Path(main));
  ExpectPads(result.Kit, pads, folder);
  ExpectReported(result.NotMapped, folder.Rooted(report));
}

}  // namespace zb6::test
