#pragma once
// The built-in beep's wave image; its definition is generated at build time by
// MakeClickResource.

#include <cstddef>
#include <cstdint>

namespace zb6 {

extern const std::uint8_t kClickResource[];
extern const std::size_t kClickResourceSize;

}  // namespace zb6
