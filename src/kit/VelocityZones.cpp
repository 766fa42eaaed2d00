/*
 * Looks up the velocity ranges of a pad in a fixed table, and finds the zone of a velocity by
 * walking down those same ranges, so the two answers agree.
 */
#include "kit/VelocityZones.h"

#include <stdexcept>
#include <string>

namespace zb6 {

namespace {

// Rows by zone count, zone 1 first. The 4-zone split is deliberately uneven: 7, 25, 30 and 66
// velocity values from the top.
struct TZoneRow {
  std::int32_t Low[4];
  std::int32_t High[4];
};

constexpr TZoneRow ZoneRows[4] = {
    {{0, 0, 0, 0}, {127, 0, 0, 0}},
    {{100, 0, 0, 0}, {127, 99, 0, 0}},
    {{110, 91, 0, 0}, {127, 109, 90, 0}},
    {{121, 96, 66, 0}, {127, 120, 95, 65}},
};

}  // namespace

TVelocityZones VelocityZonesFor(int zones) {
  if (zones < 1 || zones > 4)
    throw std::out_of_range("zone count " + std::to_string(zones) + " outside 1..4");
  TVelocityZones result;
  const TZoneRow& row = ZoneRows[zones - 1];
  for (int zone = 1; zone <= zones; ++zone) {
    result.ZoneLow[zone] = row.Low[zone - 1];
    result.ZoneHigh[zone] = row.High[zone - 1];
  }
  return result;
}

int ZoneForVelocity(int zones, int velocity) {
  if (velocity < 0 || velocity > 127)
    throw std::out_of_range("velocity " + std::to_string(velocity) + " outside 0..127");
  const TVelocityZones ranges = VelocityZonesFor(zones);
  // The walk needs no upper bound: the last zone starts at 0 and velocity is at least 0. With 3
  // zones, 95 is below 110 but not below 91, which gives zone 2.
  int zone = 1;
  while (velocity < ranges.ZoneLow[zone]) ++zone;
  return zone;
}

}  // namespace zb6
