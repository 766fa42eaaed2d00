#include "player/HitGain.h"

#include <algorithm>
#include <cmath>

#include "kit/Kit.h"

namespace zb6 {

double VelocityCurve(int velocity, int sensitivityPercent) {
  const double share = std::clamp(velocity, 1, 127) / 127.0;
  const double s =
      std::clamp(sensitivityPercent, kMinVelocitySensitivity, kMaxVelocitySensitivity) / 100.0;
  return (1.0 - s) + s * share * share;
}

float HitGain(float zoneGain, int velocity, int sensitivityPercent, float kitGain) {
  return zoneGain * static_cast<float>(VelocityCurve(velocity, sensitivityPercent)) * kitGain;
}

double HitGainDb(double zoneLevelDb, int velocity, int sensitivityPercent, double kitGainDb) {
  return zoneLevelDb + 20.0 * std::log10(VelocityCurve(velocity, sensitivityPercent)) + kitGainDb;
}

}  // namespace zb6
