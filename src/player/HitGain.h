#pragma once
// How loud a hit sounds: the one law every way of hearing a zone goes through (a pad click, the
// keys, MIDI, the overview, a song, a render, the command line). A hit plays its zone's sample
// multiplied by
//
//   zone gain (its level, 10^(dB/20))  x  VelocityCurve(velocity, sensitivity)  x  kit gain
//
// where the curve is the kit's (see kit/VelocityCurve.h) and the kit gain is the mix's headroom
// (Mixer::Settings::KitGainDb, -6 dB).

namespace zb6 {

// The linear gain of a hit on a zone of gain `zoneGain` (linear) at `velocity`.
float HitGain(float zoneGain, int velocity, int sensitivityPercent, float kitGain);

// The same in dB, for measuring what a zone plays.
double HitGainDb(double zoneLevelDb, int velocity, int sensitivityPercent, double kitGainDb);

}  // namespace zb6
