#pragma once

#include <cstdint>

#include "kit/OneBasedArray.h"

namespace zb6 {

// The velocity ranges of a pad's zones, zone 1 loudest. The ranges of one pad are adjacent and
// together cover 0..127.
struct TVelocityZones {
  TOneBasedArray<std::int32_t, 4> ZoneLow;
  TOneBasedArray<std::int32_t, 4> ZoneHigh;
};

// Ranges for a pad with `zones` zones (1..4); entries beyond `zones` are 0. Throws
// std::out_of_range for any other count.
TVelocityZones VelocityZonesFor(int zones);

// The zone (1..zones) of a pad with `zones` zones whose range holds `velocity` (0..127). Throws
// std::out_of_range for a zone count outside 1..4 or a velocity outside 0..127.
int ZoneForVelocity(int zones, int velocity);

}  // namespace zb6
