#include "kit/VelocityZones.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

namespace zb6 {
namespace {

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
    SCOPED_TRACE("zone " + std::to_string(zone));
    EXPECT_EQ(zones.ZoneLow[zone], c.Low[zone - 1]);
    EXPECT_EQ(zones.ZoneHigh[zone], c.High[zone - 1]);
  }
  // Adjacent, from 127 at zone 1 down to 0 at the last zone.
  EXPECT_EQ(zones.ZoneHigh[1], 127);
  EXPECT_EQ(zones.ZoneLow[c.Zones], 0);
  for (int zone = 2; zone <= c.Zones; ++zone)
    EXPECT_EQ(zones.ZoneHigh[zone], zones.ZoneLow[zone - 1] - 1) << "zone " << zone;
}

INSTANTIATE_TEST_SUITE_P(Tables, VelocityZones,
                         testing::Values(TZoneCase{1, {0}, {127}},
                                         TZoneCase{2, {100, 0}, {127, 99}},
                                         TZoneCase{3, {110, 91, 0}, {127, 109, 90}},
                                         TZoneCase{4, {121, 96, 66, 0}, {127, 120, 95, 65}}),
                         [](const testing::TestParamInfo<TZoneCase>& row) {
                           return std::to_string(row.param.Zones) + "Zones";
                         });

TEST(VelocityZonesRefused, CountsOutsideOneToFour) {
  for (int zones : {0, 5, 9, -1}) EXPECT_THROW(VelocityZonesFor(zones), std::out_of_range) << zones;
}

}  // namespace
}  // namespace zb6
