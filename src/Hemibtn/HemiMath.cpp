/*
 * Computes the button's pixel values, either by scaling a base colour by a factor or by lighting a
 * surface normal, with every channel held to 0..255.
 */
#include "Hemibtn/HemiMath.h"

#include <algorithm>

namespace zb6 {

namespace {

int AttenuatedChannel(int c, double f) {
  if (c == 0) return 0;  // 0 * inf would be NaN; a dark channel stays dark whatever f is
  const double scaled = static_cast<double>(c) * f;
  if (std::isnan(scaled)) return c;
  // Channel 5 with f = 0.5 adds 2.5, which rounds to 2 and gives 7.
  const double value = static_cast<double>(c) + RoundHalfEvenToDouble(scaled);
  return static_cast<int>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

TColor AttenuatedColor(int red, int green, int blue, double f) {
  const int r = AttenuatedChannel(red, f);
  const int g = AttenuatedChannel(green, f);
  const int b = AttenuatedChannel(blue, f);
  return static_cast<TColor>(r + 256 * g + 65536 * b);
}

int RingGrey(double nx, double ny, double nz) {
  // A normal facing the light gives 128 + 128 = 256, so the clamp is needed to reach 255.
  const int grey = 128 + RoundHalfEven(128.0 * LightingTerm(nx, ny, nz));
  return std::clamp(grey, 0, 255);
}

}  // namespace zb6
