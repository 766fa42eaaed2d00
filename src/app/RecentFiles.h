#pragma once
// The kit files opened or saved last, newest first, kept between runs.

#include <string>
#include <vector>

namespace zb6 {

class TRecentFiles {
 public:
  static constexpr int kMaxFiles = 8;

  // The list as the settings hold it.
  std::vector<std::string> Files() const;
  // Puts `path` first (once) and keeps the newest kMaxFiles.
  void Add(const std::string& path);
  void Remove(const std::string& path);

 private:
  void Store(const std::vector<std::string>& files);
};

}  // namespace zb6
