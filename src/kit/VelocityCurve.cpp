/*
 * Computes the curve, and inverts it by trying each whole percentage and keeping the least sum of
 * squared dB differences.
 */
#include "kit/VelocityCurve.h"

#include <algorithm>
#include <cmath>

#include "kit/Kit.h"

namespace zb6 {

double VelocityCurve(int velocity, int sensitivityPercent) {
  const double share = std::clamp(velocity, 1, 127) / 127.0;
  const double s =
      std::clamp(sensitivityPercent, kMinVelocitySensitivity, kMaxVelocitySensitivity) / 100.0;
  // At velocity 64 and 50 %, share squared is 0.254, so the factor is 0.5 + 0.127 = 0.627, or -4.1
  // dB.
  return (1.0 - s) + s * share * share;
}

int NearestVelocitySensitivity(const double (&amplitude)[128], double* worstDb) {
  // The softest amplitude counted: a curve down to silence is as near as one to -120 dB.
  const auto db = [](double gain) { return 20.0 * std::log10(std::max(gain, 1e-6)); };
  int best = 0;
  double bestError = 0, bestWorst = 0;
  for (int s = kMinVelocitySensitivity; s <= kMaxVelocitySensitivity; ++s) {
    double error = 0, worst = 0;
    for (int velocity = 1; velocity <= 127; ++velocity) {
      const double difference = std::fabs(db(VelocityCurve(velocity, s)) - db(amplitude[velocity]));
      error += difference * difference;
      worst = std::max(worst, difference);
    }
    // The first pass stores its result whatever the error; after that a tie keeps the lower
    // sensitivity.
    if (s == kMinVelocitySensitivity || error < bestError) {
      best = s;
      bestError = error;
      bestWorst = worst;
    }
  }
  if (worstDb != nullptr) *worstDb = bestWorst;
  return best;
}

}  // namespace zb6
