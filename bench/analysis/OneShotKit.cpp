/*
 * Synthesises the hits one by one into a fresh temporary folder, listing each path once its file
 * is written. The first failure ends construction, leaving the list short. Seeds come from the
 * index, so the noise repeats between runs.
 */
#include "OneShotKit.h"

#include <sndfile.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <numbers>

namespace zb6 {

namespace {

constexpr int kRate = 44100;

// A falling tone plus noise, decaying exponentially.
bool WriteOneShot(const std::string& path, double seconds, std::uint32_t seed) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> samples(frames * 2);
  double phase = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / kRate;
    // Pitch falls from 200 Hz towards 60 Hz; accumulating the phase avoids jumps as it changes.
    phase += 2 * std::numbers::pi * (60 + 140 * std::exp(-t * 30)) / kRate;
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / double(1 << 24) * 2 - 1;
    // The magnitude stays within 0.6 + 0.3 = 0.9, so 16-bit output cannot clip.
    const double v = std::exp(-t * 4) * (0.6 * std::sin(phase) + 0.3 * noise);
    samples[2 * f] = static_cast<float>(v);
    samples[2 * f + 1] = static_cast<float>(0.9 * v);
  }
  const auto written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return written == static_cast<sf_count_t>(frames);
}

}  // namespace

TOneShotKit::TOneShotKit() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zb6-bench-kit-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return;
  // Set before any file is written, so the destructor also removes an incomplete kit.
  folder_ = pattern;
  for (int i = 0; i < Samples; ++i) {
    const std::string path = folder_ + "/hit" + std::to_string(i) + ".wav";
    // Floating-point throughout: i = 0 gives 0.5 s, i = 71 gives 2 s.
    const double seconds = 0.5 + 1.5 * i / (Samples - 1);
    if (!WriteOneShot(path, seconds, static_cast<std::uint32_t>(i + 1))) return;
    paths_.push_back(path);
  }
}

TOneShotKit::~TOneShotKit() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace zb6
