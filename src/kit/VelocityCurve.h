#pragma once
// The kit's velocity curve: how much softer a hit sounds within its zone the softer it is played,
// by the kit's velocity sensitivity s (percent, TKit::VelocitySensitivity). It is SFZ's
// amp_veltrack with SFZ's default square-law curve, so that the exports and imports carry it
// exactly:
//
//   amplitude = (1 - s/100) + s/100 * (velocity / 127)^2
//
//   velocity     127    96     64      32      8
//   s = 100 %    0 dB  -4.9   -11.9   -23.9   -48.0
//   s =  50 %    0 dB  -2.1    -4.1    -5.5    -6.0
//   s =   0 %    0 dB   0       0       0       0

namespace zb6 {

// The amplitude factor, 0 < factor <= 1; velocity taken as 1..127, the sensitivity as 0..100.
double VelocityCurve(int velocity, int sensitivityPercent);

// The sensitivity (0..100) whose curve comes nearest, in dB over the velocities 1..127, to
// `amplitude` (the amplitude factor by velocity, at [velocity], index 0 unused); `worstDb` gets
// the largest difference left.
int NearestVelocitySensitivity(const double (&amplitude)[128], double* worstDb = nullptr);

}  // namespace zb6
