#pragma once
// Sample-rate conversion for sounds whose rate the output does not play, by libsoxr at its high
// quality (20-bit precision, linear phase: the passband runs flat to 91 % of the lower Nyquist
// frequency, and what lies above it is attenuated far below hearing instead of folding back as
// an alias). Streams: each call continues where the previous chunk ended, the result does not
// depend on how the input is cut into chunks, and Flush gives the frames the filter still holds
// at the end of the sound.

#include <cstddef>
#include <memory>
#include <vector>

struct soxr;

namespace zb6 {

class RateConverter {
 public:
  // Throws std::runtime_error when the converter cannot be made (a rate of 0, no memory).
  RateConverter(int fromRate, int toRate, int channels);
  ~RateConverter();
  RateConverter(const RateConverter&) = delete;
  RateConverter& operator=(const RateConverter&) = delete;

  // Appends to `out` the interleaved output frames that `frames` more input frames complete.
  void Process(const float* in, std::size_t frames, std::vector<float>& out);
  // Appends the rest: the input ends here. No Process may follow.
  void Flush(std::vector<float>& out);

 private:
  void Run(const float* in, std::size_t frames, std::vector<float>& out);

  struct Deleter {
    void operator()(soxr* converter) const;
  };
  std::unique_ptr<soxr, Deleter> converter_;
  double ratio_;
  std::size_t channels_;
};

}  // namespace zb6
