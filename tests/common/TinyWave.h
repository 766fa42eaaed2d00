#pragma once
// Tiny wave files the tests make themselves: a RIFF header and a few silent PCM frames. The
// editor checks that a sample plays before it lets it into the kit, so they are real wave files.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace zb6::test {

struct TTinyWaveFormat {
  std::uint32_t Rate = 8000;
  std::uint16_t Channels = 1;
  std::uint16_t Bits = 16;  // 8, 16 or 24
  std::uint32_t Frames = 16;
};

inline void WriteTinyWave(const std::string& path, const TTinyWaveFormat& format = {}) {
  const std::uint32_t frameBytes = format.Channels * (format.Bits / 8u);
  const std::uint32_t dataBytes = format.Frames * frameBytes;
  std::ofstream out(path, std::ios::binary);
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
  };
  out.write("RIFF", 4);
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(format.Channels);
  u32(format.Rate);
  u32(format.Rate * frameBytes);
  u16(static_cast<std::uint16_t>(frameBytes));
  u16(format.Bits);
  out.write("data", 4);
  u32(dataBytes);
  // Silence: 8-bit PCM is unsigned, its silence is 128.
  const char silence = format.Bits == 8 ? static_cast<char>(0x80) : 0;
  for (std::uint32_t i = 0; i < dataBytes; ++i) out.put(silence);
}

// A mono 16-bit wave of the given samples, at 8000 Hz.
inline void WriteWave16(const std::string& path, const std::vector<std::int16_t>& samples) {
  WriteTinyWave(path, {.Frames = 0});
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  const auto u32At = [&](std::streamoff at, std::uint32_t v) {
    out.seekp(at);
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
  u32At(4, 36 + bytes);
  u32At(40, bytes);
  out.seekp(44);
  for (const std::int16_t sample : samples) {
    const auto bits = static_cast<std::uint16_t>(sample);
    out.put(static_cast<char>(bits & 0xFF));
    out.put(static_cast<char>(bits >> 8));
  }
}

}  // namespace zb6::test
