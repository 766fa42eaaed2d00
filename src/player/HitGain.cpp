/*
 * Combines zone level, velocity curve and kit gain, as a linear product or a dB sum.
 */
#include "player/HitGain.h"

#include <cmath>

#include "kit/VelocityCurve.h"

namespace zb6 {

float HitGain(float zoneGain, int velocity, int sensitivityPercent, float kitGain) {
  return zoneGain * static_cast<float>(VelocityCurve(velocity, sensitivityPercent)) * kitGain;
}

// A curve value of 0.5 adds about -6.02 dB; 0 would give minus infinity.
double HitGainDb(double zoneLevelDb, int velocity, int sensitivityPercent, double kitGainDb) {
  return zoneLevelDb + 20.0 * std::log10(VelocityCurve(velocity, sensitivityPercent)) + kitGainDb;
}

}  // namespace zb6
