#include "hemisphere_button/HemiMath.h"

namespace zb6::detail {

namespace {

int NonFiniteChannel(int c, double f) {
  if (c == 0 || std::isnan(f)) return c;  // 0 * inf would be NaN: a dark channel stays dark
  return f > 0.0 ? 255 : 0;
}

}  // namespace

TColor AttenuatedColorNonFinite(int red, int green, int blue, double f) {
  return static_cast<TColor>(NonFiniteChannel(red, f) + 256 * NonFiniteChannel(green, f) +
                             65536 * NonFiniteChannel(blue, f));
}

}  // namespace zb6::detail
