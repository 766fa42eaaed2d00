#pragma once
// The error of a file system operation the controls could not carry out.

#include <stdexcept>
#include <string>

namespace zb6 {

class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The absolute, cleaned form of `path` (relative paths count from `base`), checked to be a
// directory that can be listed and entered; throws EInOutError with a readable message if not.
std::string EnterableDirectory(const std::string& base, const std::string& path);

// `directory` and `name` joined by exactly one "/".
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace zb6
