#pragma once
// Sample-rate conversion by linear interpolation, for the rare device that refuses a sound's
// own rate. Streams: each call continues where the previous chunk ended, and the result does
// not depend on how the input is cut into chunks.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zb6 {

class RateConverter {
 public:
  RateConverter(int fromRate, int toRate, int channels);

  // Appends to `out` the interleaved output frames that `frames` more input frames complete.
  void Process(const float* in, std::size_t frames, std::vector<float>& out);

 private:
  // Output frame k lies at input position k * from / to, kept as exact integers so that no
  // rounding accumulates over a long sound.
  std::uint64_t from_;
  std::uint64_t to_;
  std::uint64_t next_ = 0;      // the next output frame
  std::uint64_t consumed_ = 0;  // input frames in earlier chunks
  std::size_t channels_;
  std::vector<float> last_;  // the last frame of the earlier chunks
};

}  // namespace zb6
