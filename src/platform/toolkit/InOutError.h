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

// Whether EnterableDirectory(path, path) would succeed, for an absolute path.
bool IsEnterableDirectory(const std::string& path);

// The nearest directory above the absolute `path` that can be entered (the path itself is not
// tried); "/" when none can.
std::string NearestEnterableParent(const std::string& path);

// Where the file controls start: the process's current directory; when that cannot be entered,
// the nearest directory above it that can; when the current directory is gone, the home
// directory (else "/"). `why` gets a sentence for the user when it is not the current directory
// and is emptied when it is.
std::string StartDirectory(std::string& why);

// `directory` and `name` joined by exactly one "/".
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace zb6
