#include "analysis/LoudnessOrder.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace zb6 {

namespace {

bool TooClose(double a, double b) {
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

  result.Order.resize(zones.size());
  std::iota(result.Order.begin(), result.Order.end(), 1);
  std::stable_sort(result.Order.begin(), result.Order.end(), [&zones](int a, int b) {
    return zones[static_cast<std::size_t>(a - 1)].Lufs >
           zones[static_cast<std::size_t>(b - 1)].Lufs;
  });
  result.AlreadyInOrder = std::is_sorted(result.Order.begin(), result.Order.end());
  for (std::size_t k = 0; k + 1 < result.Order.size(); ++k)
    result.TooCloseToNext.push_back(
        TooClose(zones[static_cast<std::size_t>(result.Order[k] - 1)].Lufs,
                 zones[static_cast<std::size_t>(result.Order[k + 1] - 1)].Lufs));
  return result;
}

}  // namespace zb6
