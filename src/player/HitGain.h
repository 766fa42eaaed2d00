#pragma once
// How loud a hit sounds: the one law every way of hearing a zone goes through (a pad click, the
// keys, MIDI, the overview, a song, a render, the command line). A hit plays its zone's sample
// multiplied by
//
//   zone gain (its level, 10^(dB/20))  x  VelocityCurve(velocity, sensitivity)  x  kit gain
//
// where the kit gain is the mix's headroom (Mixer::Settings::KitGainDb). The curve is SFZ's
// amp_veltrack with its default square-law curve, so that a kit exported to SFZ plays alike:
//
//   curve = (1 - s) + s * (velocity / 127)^2,   s = sensitivity / 100
//
// At 0 % every velocity of a zone plays alike; at 100 % a hit at velocity 64 is 11.9 dB softer
// than one at 127. Velocities are taken as 1..127 (below clamped to 1, above to 127).

namespace zb6 {

// The amplitude factor of the curve, 0 < factor <= 1.
double VelocityCurve(int velocity, int sensitivityPercent);

// The linear gain of a hit on a zone of gain `zoneGain` (linear) at `velocity`.
float HitGain(float zoneGain, int velocity, int sensitivityPercent, float kitGain);

// The same in dB, for measuring what a zone plays (the loudness order, the clip warning).
double HitGainDb(double zoneLevelDb, int velocity, int sensitivityPercent, double kitGainDb);

}  // namespace zb6
