#include "platform/sound/RateConverter.h"

#include <algorithm>

namespace zb6 {

RateConverter::RateConverter(int fromRate, int toRate, int channels)
    : from_(static_cast<std::uint64_t>(fromRate)),
      to_(static_cast<std::uint64_t>(toRate)),
      channels_(static_cast<std::size_t>(channels)),
      last_(channels_, 0.0f) {}

void RateConverter::Process(const float* in, std::size_t frames, std::vector<float>& out) {
  if (frames == 0) return;
  const std::uint64_t known = consumed_ + frames;
  // Input frame i, which is either in this chunk or the one frame kept from before it.
  const auto frame = [&](std::uint64_t i) {
    return i < consumed_ ? last_.data() : in + static_cast<std::size_t>(i - consumed_) * channels_;
  };
  for (;;) {
    const std::uint64_t position = next_ * from_;
    const std::uint64_t i = position / to_;
    if (i + 1 >= known) break;
    const float t = static_cast<float>(position % to_) / static_cast<float>(to_);
    const float* a = frame(i);
    const float* b = frame(i + 1);
    for (std::size_t c = 0; c < channels_; ++c) out.push_back(a[c] + t * (b[c] - a[c]));
    ++next_;
  }
  consumed_ = known;
  std::copy_n(in + (frames - 1) * channels_, channels_, last_.begin());
}

}  // namespace zb6
