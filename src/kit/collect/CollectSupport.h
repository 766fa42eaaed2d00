#pragma once
// Small helpers shared by the plan and the run.

#include <string>
#include <string_view>

#include "kit/KitSaveError.h"

namespace zb6 {

// Built by appending: GCC 12 at -O3 misreads `"\"" + text + "\""` as an overlapping copy.
inline std::string Quoted(std::string_view text) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  return quoted;
}

inline std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

[[noreturn]] inline void FailCollect(const std::string& detail) {
  throw EKitSaveError("Cannot save the kit with its samples: " + detail);
}

}  // namespace zb6
