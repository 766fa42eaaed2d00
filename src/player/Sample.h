#pragma once
// A sound decoded whole at the mixer's rate, mono or in the mixer's channel count, ready to be
// mixed by any number of voices at once. Shared and never changed once made, so a voice may hold
// it while the cache lets it go.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zb6 {

class SoundSource;

struct TSample {
  int Channels = 2;
  int Rate = 44100;
  std::vector<float> Frames;  // interleaved

  std::size_t FrameCount() const {
    return Frames.size() / static_cast<std::size_t>(Channels);
  }
  std::size_t Bytes() const { return Frames.size() * sizeof(float); }
};

// Decodes the rest of `source` at `rate` (converted by libsoxr): a mono source stays mono, others
// are folded or spread to `channels` as the sound call does. Null with `error` set when the
// source fails to decode or the converter cannot be made.
std::shared_ptr<const TSample> DecodeSample(SoundSource& source, int rate, int channels,
                                            std::string& error);

}  // namespace zb6
