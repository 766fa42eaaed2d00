#include "platform/sound/RateConverter.h"

#include <algorithm>
#include <cmath>

namespace zb6 {

RateConverter::RateConverter(int fromRate, int toRate, int channels)
    : step_(static_cast<double>(fromRate) / toRate),
      channels_(channels),
      last_(static_cast<std::size_t>(channels), 0.0f) {}

void RateConverter::Process(const float* in, std::size_t frames, std::vector<float>& out) {
  if (frames == 0) return;
  const auto channels = static_cast<std::size_t>(channels_);
  // Frame i of this chunk, with -1 standing for the last frame of the chunk before.
  const auto frame = [&](long i) {
    return i < 0 ? last_.data() : in + static_cast<std::size_t>(i) * channels;
  };
  const double end = static_cast<double>(frames) - 1;
  while (position_ < end) {
    const double base = std::floor(position_);
    const auto i = static_cast<long>(base);
    const float t = static_cast<float>(position_ - base);
    const float* a = frame(i);
    const float* b = frame(i + 1);
    for (std::size_t c = 0; c < channels; ++c) out.push_back(a[c] + t * (b[c] - a[c]));
    position_ += step_;
  }
  position_ -= static_cast<double>(frames);
  std::copy_n(in + (frames - 1) * channels, channels, last_.begin());
}

}  // namespace zb6
