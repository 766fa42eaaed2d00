#pragma once

#include <stdexcept>

namespace zb6 {

// A kit of another sampler that cannot be imported: the file is malformed, too large, loops in
// its includes, or cannot be read. The message names the file and, where it has one, the line;
// it is meant for the user as it stands. Nothing is imported when it is thrown.
class EKitImportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zb6
