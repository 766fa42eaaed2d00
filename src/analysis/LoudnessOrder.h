#pragma once
// The order of one pad's zones by loudness, loudest in zone 1: a pure function of the measured
// values, so the window only shows and applies it.

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace zb6 {

// Neighbours whose loudness differs by this much or less are "too close to tell": a listener
// hardly hears 1 LU, and a hit's level varies more than that between takes.
inline constexpr double TooCloseToTellLu = 1.0;

// One zone's sample as measured.
struct TZoneLoudness {
  // LUFS; -inf for silence.
  double Lufs = -std::numeric_limits<double>::infinity();
  // Why the zone could not be measured; empty when it was.
  std::string Problem{};
};

struct TLoudnessOrder {
  // Order[k] is the zone (1-based, as the pad has it now) whose sample goes to zone k + 1.
  std::vector<int> Order{};
  // TooCloseToNext[k]: proposed zones k + 1 and k + 2 lie within TooCloseToTellLu.
  std::vector<bool> TooCloseToNext{};
  // Pairs of zones (as the pad has them now, the upper first) that keep their order although
  // the lower measured louder, since the two are too close to tell.
  std::vector<std::pair<int, int>> LeftInPlace{};
  bool AlreadyInOrder = false;
  // Why the pad cannot be ordered ("zone 2: truncated"); then Order and the rest are empty.
  std::string Problem{};

  bool Orderable() const { return Problem.empty(); }
  friend bool operator==(const TLoudnessOrder&, const TLoudnessOrder&) = default;
};

// `zones[0]` is zone 1. Loudest first, but only where the difference can be heard: a zone moves
// above another only when it is more than TooCloseToTellLu louder, and zones within that of each
// other keep their present order wherever the louder ones allow (a chain of close zones may have
// to give up one pair). Silence (-inf) goes last. A zone with a Problem, or NaN, makes the pad
// unorderable. No zones: already in order.
TLoudnessOrder OrderByLoudness(const std::vector<TZoneLoudness>& zones);

}  // namespace zb6
