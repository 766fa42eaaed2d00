#pragma once

#include <stdexcept>
#include <string>

namespace zb6 {

// A kit file that cannot be opened or that the kit cannot hold. The message is meant for the user
// as it stands ("line 7: the record has 12 fields; a record has 14").
class EKitReadError : public std::runtime_error {
 public:
  explicit EKitReadError(const std::string& message, int line = 0)
      : std::runtime_error(message), FLine(line) {}

  // The line the message names, counted from 1; 0 when the problem is not in one line.
  int Line() const { return FLine; }

 private:
  int FLine;
};

}  // namespace zb6
