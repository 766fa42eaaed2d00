/*
 * Orders zones by repeatedly picking the first remaining one that no other clearly exceeds, then
 * derives the notes about close neighbours and pairs left in place from the finished order. One
 * unmeasurable zone ends the work before any ordering.
 */
#include "analysis/LoudnessOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zb6 {

namespace {

bool TooClose(double a, double b) {
  // Subtracting two equal infinities would give NaN, and the comparison below would then be false.
  if (std::isinf(a) || std::isinf(b)) return a == b;  // two silences are alike; one is not
  return std::fabs(a - b) <= TooCloseToTellLu;
}

}  // namespace

TLoudnessOrder OrderByLoudness(const std::vector<TZoneLoudness>& zones) {
  TLoudnessOrder result;
  for (std::size_t i = 0; i < zones.size(); ++i) {
    const std::string zone = "zone " + std::to_string(i + 1) + ": ";
    if (!zones[i].Problem.empty())
      result.Problem = zone + zones[i].Problem;
    else if (std::isnan(zones[i].Lufs))
      result.Problem = zone + "loudness cannot be measured";
    if (!result.Problem.empty()) return result;
  }

  const auto lufs = [&zones](int zone) { return zones[static_cast<std::size_t>(zone - 1)].Lufs; };
  // Measurably louder zones first; of the zones free to go next, the one highest now.
  std::vector<int> remaining(zones.size());
  std::iota(remaining.begin(), remaining.end(), 1);
  while (!remaining.empty()) {
    // With -12, -11.2 and -10.4 LUFS, zone 3 blocks zone 1 but not zone 2, so 2 goes first, then
    // 3, then 1. The loudest remaining zone is never blocked, so a match always exists.
    const auto next = std::find_if(remaining.begin(), remaining.end(), [&](int zone) {
      return std::none_of(remaining.begin(), remaining.end(), [&](int other) {
        return lufs(other) > lufs(zone) && !TooClose(lufs(other), lufs(zone));
      });
    });
    result.Order.push_back(*next);
    // Erasing keeps the rest in zone order, which lets close zones stay as they were.
    remaining.erase(next);
  }
  result.AlreadyInOrder = std::is_sorted(result.Order.begin(), result.Order.end());
  for (std::size_t k = 0; k + 1 < result.Order.size(); ++k)
    result.TooCloseToNext.push_back(TooClose(lufs(result.Order[k]), lufs(result.Order[k + 1])));
  for (std::size_t upper = 0; upper < result.Order.size(); ++upper)
    for (std::size_t lower = upper + 1; lower < result.Order.size(); ++lower) {
      const int a = result.Order[upper];
      const int b = result.Order[lower];
      // In that example only zones 2 and 3 are recorded: 3 is louder but still follows 2.
      if (a < b && lufs(b) > lufs(a)) result.LeftInPlace.emplace_back(a, b);
    }
  return result;
}

}  // namespace zb6
