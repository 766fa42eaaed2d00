/*
 * Copies equal channel counts straight through and spreads mono; other shapes are summed frame by
 * frame, then averaged. The caller provides room for frames * outChannels floats.
 */
#include "platform/sound/ChannelMix.h"

#include <algorithm>
#include <vector>

namespace zb6 {

void MixChannels(const float* in, int inChannels, float* out, int outChannels, std::size_t frames) {
  const auto inCount = static_cast<std::size_t>(inChannels);
  const auto outCount = static_cast<std::size_t>(outChannels);
  if (inCount == outCount) {
    std::copy_n(in, frames * inCount, out);
    return;
  }
  if (inCount == 1) {
    for (std::size_t f = 0; f < frames; ++f) std::fill_n(out + f * outCount, outCount, in[f]);
    return;
  }
  // How many input channels land on each output channel, for the average.
  std::vector<float> sources(outCount, 0.0f);
  // Three channels onto two count 2 and 1: output 0 becomes (in0 + in2) / 2, output 1 is in1
  // unchanged.
  for (std::size_t c = 0; c < inCount; ++c) sources[c % outCount] += 1.0f;
  for (std::size_t f = 0; f < frames; ++f) {
    const float* from = in + f * inCount;
    float* to = out + f * outCount;
    std::fill_n(to, outCount, 0.0f);
    for (std::size_t c = 0; c < inCount; ++c) to[c % outCount] += from[c];
    // Two channels onto four count 1, 1, 0, 0; the test keeps the silent ones from being divided
    // by zero.
    for (std::size_t c = 0; c < outCount; ++c)
      if (sources[c] > 1.0f) to[c] /= sources[c];
  }
}

}  // namespace zb6
