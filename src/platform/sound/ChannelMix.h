#pragma once
// Fits interleaved frames of one channel count to another: mono is copied to every output
// channel; more channels than the output has are folded onto it (channel c onto c mod out)
// and averaged; an output with more channels than a multi-channel input gets silence there.

#include <cstddef>

namespace zb6 {

void MixChannels(const float* in, int inChannels, float* out, int outChannels, std::size_t frames);

}  // namespace zb6
