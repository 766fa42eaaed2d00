#pragma once
// Enumerations of the hemisphere button's look, shared by the button and its renderer.

#include <cstdint>

namespace zb6 {

// Which way a bevel ring slopes; hbNone means the ring is absent.
enum THemisphereBevel : std::uint8_t { hbNone = 0, hbLowered = 1, hbRaised = 2 };

// bsSingle draws a one-pixel border ellipse at the face's edge.
enum TBorderStyle : std::uint8_t { bsNone = 0, bsSingle = 1 };

}  // namespace zb6
