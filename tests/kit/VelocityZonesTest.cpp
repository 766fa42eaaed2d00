/*
 * Checks how the velocities 0 to 127 are split among one to four zones, in both directions: from a
 * zone count to the ranges, and from a velocity to its zone. Zone 1 is the loudest, and the last
 * zone reaches down to 0. The expected four-zone ranges and edges come from a shared test header,
 * while the other counts are spelled out here.
 */
#include "kit/VelocityZones.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "common/FourZoneTable.h"

namespace zb6 {
namespace {

// Low and High list zone 1 first and need at least Zones entries, since the test indexes them
// unchecked.
struct TZoneCase {
  int Zones;
  std::vector<int> Low;
  std::vector<int> High;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TZoneCase& c, std::ostream* out) {
  *out << c.Zones << " zones";
}

class VelocityZones : public testing::TestWithParam<TZoneCase> {};

TEST_P(VelocityZones, RangesOfEachZoneCount) {
  const TZoneCase& c = GetParam();
  const TVelocityZones zones = VelocityZonesFor(c.Zones);
  for (int zone = 1; zone <= c.Zones; ++zone) {
    // Zones count from 1 in the result but from 0 in the row's vectors, hence the zone - 1 below.
    SCOPED_TRACE("zone " + std::to_string(zone));
    EXPECT_EQ(zones.ZoneLow[zone], c.Low[zone - 1]);
    EXPECT_EQ(zones.ZoneHigh[zone], c.High[zone - 1]);
  }
  // Adjacent, from 127 at zone 1 down to 0 at the last zone.
  EXPECT_EQ(zones.ZoneHigh[1], 127);
  EXPECT_EQ(zones.ZoneLow[c.Zones], 0);
  // With both ends fixed, this rules out gaps and overlaps: for three zones, 110 - 1 = 109 and 91
  // - 1 = 90.
  for (int zone = 2; zone <= c.Zones; ++zone)
    EXPECT_EQ(zones.ZoneHigh[zone], zones.ZoneLow[zone - 1] - 1) << "zone " << zone;
}

INSTANTIATE_TEST_SUITE_P(Tables, VelocityZones,
                         testing::Values(TZoneCase{1, {0}, {127}},
                                         TZoneCase{2, {100, 0}, {127, 99}},
                                         TZoneCase{3, {110, 91, 0}, {127, 109, 90}},
                                         TZoneCase{4,
                                                   {std::begin(test::kFourZoneLow),
                                                    std::end(test::kFourZoneLow)},
                                                   {std::begin(test::kFourZoneHigh),
                                                    std::end(test::kFourZoneHigh)}}),
                         [](const testing::TestParamInfo<TZoneCase>& row) {
                           return std::to_string(row.param.Zones) + "Zones";
                         });

TEST(VelocityZonesRefused, CountsOutsideOneToFour) {
  for (int zones : {0, 5, 9, -1}) EXPECT_THROW(VelocityZonesFor(zones), std::out_of_range) << zones;
}

// The zone each of these velocities selects, by zone count.
constexpr int Velocities[] = {0, 65, 66, 95, 96, 120, 121, 127};
// Rows are zone count - 1, columns follow Velocities. Three zones at velocity 95 read row 2,
// column 3, giving zone 2 (91-109).
constexpr int SelectedZone[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},  // 1 zone: 0-127
    {2, 2, 2, 2, 2, 1, 1, 1},  // 2 zones: 100-127, 0-99
    {3, 3, 3, 2, 2, 1, 1, 1},  // 3 zones: 110-127, 91-109, 0-90
    {4, 4, 3, 3, 2, 2, 1, 1},  // 4 zones: 121-127, 96-120, 66-95, 0-65
};

TEST(ZoneForVelocity, ZoneWhoseRangeHoldsTheVelocity) {
  for (int zones = 1; zones <= 4; ++zones)
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(ZoneForVelocity(zones, Velocities[i]), SelectedZone[zones - 1][i])
          << zones << " zones, velocity " << Velocities[i];
}

TEST(ZoneForVelocity, EdgesOfTheFourZoneRanges) {
  for (const test::TVelocityZone& edge : test::kFourZoneEdges)
    EXPECT_EQ(ZoneForVelocity(4, edge.Velocity), edge.Zone) << "velocity " << edge.Velocity;
}

// The velocities above straddle only the four-zone borders, so the borders 99/100, 90/91 and
// 109/110 are tried here from both sides.
TEST(ZoneForVelocity, EdgesOfTheTwoAndThreeZoneRanges) {
  struct TCase {
    int Zones, Velocity, Zone;
  };
  // Each element names TCase because a range-for cannot deduce a type from bare nested braces.
  for (const TCase& c : {TCase{2, 99, 2}, TCase{2, 100, 1}, TCase{3, 90, 3}, TCase{3, 91, 2},
                         TCase{3, 109, 2}, TCase{3, 110, 1}})
    EXPECT_EQ(ZoneForVelocity(c.Zones, c.Velocity), c.Zone)
        << c.Zones << " zones, velocity " << c.Velocity;
}

TEST(ZoneForVelocity, RefusesVelocitiesAndZoneCountsOutsideTheirRanges) {
  // The other argument stays valid in both loops, so the exception can only come from the one
  // being tried.
  for (int velocity : {-1, 128}) EXPECT_THROW(ZoneForVelocity(4, velocity), std::out_of_range);
  for (int zones : {0, 5}) EXPECT_THROW(ZoneForVelocity(zones, 64), std::out_of_range);
}

}  // namespace
}  // namespace zb6
