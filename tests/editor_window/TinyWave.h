#pragma once
// Tiny wave files the tests make themselves: a RIFF header and a few silent 16-bit samples.
// The editor never opens them; they only have to be real files with real names.

#include <cstdint>
#include <fstream>
#include <string>

namespace zb6::test {

inline void WriteTinyWave(const std::string& path) {
  constexpr std::uint32_t kRate = 8000;
  constexpr std::uint32_t kFrames = 16;
  constexpr std::uint32_t kDataBytes = kFrames * 2;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  out.write("RIFF", 4);
  u32(36 + kDataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(kDataBytes);
  for (std::uint32_t i = 0; i < kFrames; ++i) u16(0);
}

}  // namespace zb6::test
