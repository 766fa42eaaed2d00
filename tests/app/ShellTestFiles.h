#pragma once
// Helpers for the shell's tests of saving with samples, importing and exporting: sample folders
// made by the test and the whole of a folder read back.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace zb6::test {

// Every file under `folder` by its path relative to it ("gig/drumkit.xml"), with its bytes.
inline std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[std::filesystem::relative(entry.path(), folder).generic_string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace zb6::test
