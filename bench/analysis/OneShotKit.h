#pragma once
// The 72 one-shots of a full kit (18 pads x 4 zones) for the benchmarks: drum-like hits 0.5 to
// 2 s long, 44.1 kHz stereo 16-bit, made in a temporary folder that goes with the object.

#include <string>
#include <vector>

namespace zb6 {

class TOneShotKit {
 public:
  static constexpr int Samples = 72;

  TOneShotKit();
  ~TOneShotKit();
  TOneShotKit(const TOneShotKit&) = delete;
  TOneShotKit& operator=(const TOneShotKit&) = delete;

  // False when a file could not be written; Paths() then holds those that were.
  bool Ok() const { return paths_.size() == Samples; }
  // Shortest first.
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string folder_;
  std::vector<std::string> paths_;
};

}  // namespace zb6
