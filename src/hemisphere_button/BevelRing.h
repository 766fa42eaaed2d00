#pragma once
// One grey bevel ring around an ellipse: a slope of 45 degrees facing outward (raised) or
// inward (lowered), lit like the dome it surrounds.

#include "platform/graphics/Graphics.h"

namespace zb6 {

// Draws the ring that follows the ellipse inscribed in the box (x1, y1, x2, y2) (right and
// bottom exclusive) with bevel width b (at least 1). Only ring pixels are written; pixels outside
// the canvas are dropped. A midpoint walk over one quadrant stamps a square brush at every point,
// and every cell of a stamp is shaded by its own direction from the centre and mirrored into all
// four quadrants; a later write to a pixel replaces an earlier one.
void DrawBevelRing(TCanvas& canvas, int x1, int y1, int x2, int y2, int b, bool raised);

}  // namespace zb6
