#pragma once

#include <stdexcept>

namespace zb6 {

// Any failure to save a kit: a text that would break the file's layout or cannot be encoded, or a
// file-system failure. The message is meant for the user as it stands.
class EKitSaveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace zb6
