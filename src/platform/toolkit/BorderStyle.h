#pragma once

#include <cstdint>

namespace zb6 {

// Whether a control draws a one-pixel border (a panel's frame, a round button's border ellipse).
enum TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };

}  // namespace zb6
