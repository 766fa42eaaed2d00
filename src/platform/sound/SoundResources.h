#pragma once
// Sounds compiled into the program, found by name (case-insensitive, like the platform's
// resource names). The program carries one built-in resource, "CLICK": a short 1 kHz beep.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zb6 {

// The name of the built-in beep: 50 ms of 1 kHz, 16-bit mono at 22 050 Hz, as a WAVE image.
inline constexpr const char* kClickResourceName = "CLICK";

// The wave image of the named resource; empty when there is none. The bytes live as long as
// the process.
std::span<const std::uint8_t> FindSoundResource(const std::string& name);

// Adds a resource (or replaces one of the same name) so that a program or a test can ship
// further sounds; the registry keeps its own copy. The built-in name cannot be taken over.
void RegisterSoundResource(const std::string& name, std::vector<std::uint8_t> image);

}  // namespace zb6
