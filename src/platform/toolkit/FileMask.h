#pragma once
// File name masks as the file controls use them: "*" and "?" wildcards, several masks joined
// by ";" ("*.aif;*.aiff"), letters compared without regard to case.

#include <QString>
#include <string>
#include <vector>

namespace zb6 {

class TFileMask {
 public:
  // An empty mask, and "*.*", match every name.
  explicit TFileMask(const std::string& mask);

  bool Matches(const std::string& fileName) const;

 private:
  std::vector<QString> patterns_;  // case-folded, one per ";" part
};

}  // namespace zb6
