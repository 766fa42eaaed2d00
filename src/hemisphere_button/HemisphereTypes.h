#pragma once
// Enumerations of the hemisphere button's look, shared by the button and its renderer.

#include <cstdint>

#include "platform/toolkit/BorderStyle.h"

namespace zb6 {

// Which way a bevel ring slopes; hbNone means the ring is absent.
enum THemisphereBevel : std::uint8_t { hbNone = 0, hbLowered = 1, hbRaised = 2 };

}  // namespace zb6
