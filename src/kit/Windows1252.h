#pragma once

#include <string>
#include <string_view>

namespace zb6 {

struct TWindows1252Result {
  std::string Bytes;
  // Empty on success; otherwise why the text cannot be converted, phrased to follow the
  // name of the text ("the pad name" + " contains ...").
  std::string Problem;

  bool Ok() const { return Problem.empty(); }
};

// Converts UTF-8 to Windows-1252. Invalid UTF-8 (overlong forms, surrogates, truncated sequences)
// and characters Windows-1252 has no byte for fail with a Problem; nothing is replaced.
TWindows1252Result Utf8ToWindows1252(std::string_view utf8);

}  // namespace zb6
