#pragma once

#include <cstddef>
#include <string_view>

namespace zb6 {

// Offset of the first byte of `text` that does not start a well-formed UTF-8 sequence (overlong
// forms, surrogates, code points above U+10FFFF and truncated sequences count as malformed), or
// npos when the whole text is well formed.
std::size_t FirstInvalidUtf8(std::string_view text);

}  // namespace zb6
