#pragma once
// The numeric rules that the bevel rings and the dome's face share. Every pixel value of the
// button depends on them, so they are exact: the light constant is the ten-digit decimal (not
// 1/sqrt(3)), rounding sends halves to the even neighbour, and ceilings and floors truncate
// toward zero first and then adjust. They run for every ring cell and every face channel, so
// they are inline, and the roundings are free of data-dependent branches.

#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"

namespace zb6 {

// The light comes from (-kLight, -kLight, +kLight): the upper left and the front.
inline constexpr double kLight = 0.5773502692;

// (-k*nx) + (-k*ny) + k*nz, summed in that order; the normal need not be normalised.
inline double LightingTerm(double nx, double ny, double nz) {
  return (-kLight * nx) + (-kLight * ny) + kLight * nz;
}

// The smallest integer not below x: x truncated toward zero, plus 1 for a positive fraction.
// x must lie within the int range (as must the arguments of the other int functions here).
inline int CeilToInt(double x) {
  const int truncated = static_cast<int>(x);
  return truncated + static_cast<int>(x - truncated > 0.0);
}

// The largest integer not above x: x truncated toward zero, minus 1 for a negative fraction.
inline int FloorToInt(double x) {
  const int truncated = static_cast<int>(x);
  return truncated - static_cast<int>(x - truncated < 0.0);
}

// The nearest integer, a half going to the even neighbour (16.5 -> 16, 17.5 -> 18, -0.5 -> 0).
// Independent of the floating-point environment's rounding mode.
inline int RoundHalfEven(double x) {
  const int lower = FloorToInt(x);
  const double diff = x - lower;
  return lower + static_cast<int>((diff > 0.5) | ((diff == 0.5) & ((lower & 1) != 0)));
}

namespace detail {

// Non-finite factors: infinities push a channel to its limit, a NaN leaves it alone.
TColor AttenuatedColorNonFinite(int red, int green, int blue, double f);

}  // namespace detail

// AttenuatedColor(red, green, blue, f) and AttenuatedColor(red, green, blue, -f) at once, as
// the raised and the pressed face need them. round is symmetric (round(-t) = -round(t)) and
// c * -f is exactly -(c * f), so each channel is rounded once.
struct TAttenuatedPair {
  TColor Lit;
  TColor Unlit;
};

inline TAttenuatedPair AttenuatedColors(int red, int green, int blue, double f) {
  // c * f is clamped to +-512 before rounding: beyond 255 in size the clamped result is the
  // same, and the rounding stays within the int range for any finite f.
  if (!std::isfinite(f)) {
    return {detail::AttenuatedColorNonFinite(red, green, blue, f),
            detail::AttenuatedColorNonFinite(red, green, blue, -f)};
  }
  const auto delta = [f](int c) {
    return RoundHalfEven(std::clamp(static_cast<double>(c) * f, -512.0, 512.0));
  };
  // Face colours often repeat a channel (olive is 128, 128, 0): an equal channel gives an equal
  // product and the same rounding, so it is rounded once. The branches follow the colour, which
  // is the same for every pixel of a face.
  const int rDelta = delta(red);
  const int gDelta = green == red ? rDelta : delta(green);
  const int bDelta = blue == red ? rDelta : blue == green ? gDelta : delta(blue);
  const auto pack = [](int r, int g, int b) {
    return static_cast<TColor>(std::clamp(r, 0, 255) + 256 * std::clamp(g, 0, 255) +
                               65536 * std::clamp(b, 0, 255));
  };
  return {pack(red + rDelta, green + gDelta, blue + bDelta),
          pack(red - rDelta, green - gDelta, blue - bDelta)};
}

// The raised and the pressed colour of a face pixel with the normal (nx, ny, nz): the colour
// attenuated by the lighting term times `atten` (AttenControl), and by its negation.
inline TAttenuatedPair ShadedFaceColors(int red, int green, int blue, double atten, double nx,
                                        double ny, double nz) {
  return AttenuatedColors(red, green, blue, LightingTerm(nx, ny, nz) * atten);
}

// Each channel c becomes c + round(c * f), clamped to 0..255; the result is
// red + 256 * green + 65536 * blue. Any factor is safe: a huge |f| gives 0 or 255, a channel of
// 0 stays 0 even for an infinite f, and a factor that is not a number leaves the colour as it is.
inline TColor AttenuatedColor(int red, int green, int blue, double f) {
  return AttenuatedColors(red, green, blue, f).Lit;
}

// The grey a bevel ring pixel with this normal gets: 128 + round(128 * lighting), clamped.
inline int RingGrey(double nx, double ny, double nz) {
  return std::clamp(128 + RoundHalfEven(128.0 * LightingTerm(nx, ny, nz)), 0, 255);
}

}  // namespace zb6
