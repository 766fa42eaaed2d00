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

// Converts Windows-1252 to UTF-8: the exact inverse of Utf8ToWindows1252 over every byte it
// produces. The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) fail with a
// Problem, as their would-be characters U+0081... fail the other way, so that every text this
// accepts can be written back unchanged. Bytes holds the UTF-8 text on success.
TWindows1252Result Windows1252ToUtf8(std::string_view bytes);

}  // namespace zb6
