#pragma once
// The numeric rules that the bevel rings and the dome's face share. Every pixel value of the
// button depends on them, so they are exact: the light constant is the ten-digit decimal (not
// 1/sqrt(3)), rounding sends halves to the even neighbour, and ceilings and floors truncate
// toward zero first and then adjust.

#include <cmath>

#include "platform/graphics/Graphics.h"

namespace zb6 {

// The light comes from (-kLight, -kLight, +kLight): the upper left and the front.
inline constexpr double kLight = 0.5773502692;

// (-k*nx) + (-k*ny) + k*nz, summed in that order; the normal need not be normalised.
inline double LightingTerm(double nx, double ny, double nz) {
  return (-kLight * nx) + (-kLight * ny) + kLight * nz;
}

// The nearest integer as a double, a half going to the even neighbour (16.5 -> 16,
// 17.5 -> 18, -0.5 -> 0). Independent of the floating-point environment's rounding mode.
inline double RoundHalfEvenToDouble(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

// RoundHalfEvenToDouble as an int; x must lie within the int range.
inline int RoundHalfEven(double x) { return static_cast<int>(RoundHalfEvenToDouble(x)); }

// The smallest integer not below x: x truncated toward zero, plus 1 for a positive fraction.
inline int CeilToInt(double x) {
  const int truncated = static_cast<int>(x);
  return x - truncated > 0.0 ? truncated + 1 : truncated;
}

// The largest integer not above x: x truncated toward zero, minus 1 for a negative fraction.
inline int FloorToInt(double x) {
  const int truncated = static_cast<int>(x);
  return x - truncated < 0.0 ? truncated - 1 : truncated;
}

// Each channel c becomes c + round(c * f), clamped to 0..255. Computed in double and clamped
// before the conversion, so any factor is safe: a huge |f| gives 0 or 255, a channel of 0 stays
// 0 even for an infinite f, and a factor that is not a number leaves the channel unchanged.
TColor AttenuatedColor(int red, int green, int blue, double f);

// The grey a bevel ring pixel with this normal gets: 128 + round(128 * lighting), clamped.
int RingGrey(double nx, double ny, double nz);

}  // namespace zb6
