#pragma once
// The instrument's velocity table for a pad of four zones, as its manual gives it: zone 1 plays
// 121-127, zone 2 96-120, zone 3 66-95, zone 4 0-65. Written out once for every test that hits
// a pad of four zones.

namespace zb6::test {

// Lowest and highest velocity of zones 1..4.
inline constexpr int kFourZoneLow[4] = {121, 96, 66, 0};
inline constexpr int kFourZoneHigh[4] = {127, 120, 95, 65};

// Both edges of every zone with the zone they play; the lowest is 1, since a note-on of
// velocity 0 is a note-off.
struct TVelocityZone {
  int Velocity;
  int Zone;
};
inline constexpr TVelocityZone kFourZoneEdges[8] = {{127, 1}, {121, 1}, {120, 2}, {96, 2},
                                                    {95, 3},  {66, 3},  {65, 4},  {1, 4}};

}  // namespace zb6::test
