#pragma once
// Sample-rate conversion by linear interpolation, for the rare device that refuses a sound's
// own rate. Streams: each call continues where the previous chunk ended.

#include <cstddef>
#include <vector>

namespace zb6 {

class RateConverter {
 public:
  RateConverter(int fromRate, int toRate, int channels);

  // Appends to `out` the interleaved output frames that `frames` more input frames complete.
  void Process(const float* in, std::size_t frames, std::vector<float>& out);

 private:
  double step_;           // input frames per output frame
  double position_ = 0;   // input position of the next output frame; -1 is the previous last frame
  int channels_;
  std::vector<float> last_;  // the previous chunk's last frame (silence before the first)
};

}  // namespace zb6
