#pragma once
// The usual face: no glyph, not see-through, shaded. The face loop visits a row pair (the rows
// j above and below the centre) column by column and gives each column i four pixels, in the
// order upper right, lower right, lower left, upper left. ShadePlainFaceRow writes exactly the
// pixels of that loop, several columns at a time where the processor allows; the face takes
// about half of a rendering run, so this is where a run's time goes.

#include "platform/graphics/Graphics.h"

namespace zb6 {

struct TFaceRow {
  // The rows of WorkOut and WorkIn above (Top) and below (Bottom) the centre; null for a row
  // outside the images. The two are one row when j is 0 and the height is even.
  TColor* OutTop = nullptr;
  TColor* InTop = nullptr;
  TColor* OutBottom = nullptr;
  TColor* InBottom = nullptr;
  int Width = 0;  // of the images: pixels in columns outside 0..Width - 1 are dropped
  // Column i lies at Right + i on the right half (CeilToInt(cx + i)) and at Left - i on the
  // left half (FloorToInt(cx - i)).
  int Right = 0;
  int Left = 0;
  double V = 0.0;  // j / cy
  int Half = 0;    // the columns are i = 0..Half
};

// The face pixels of one row pair in the face colour (red, green, blue), shaded with the
// strength `atten` (AttenControl). columnU[i] is i / cx for i = 0..Half.
void ShadePlainFaceRow(const TFaceRow& row, const double* columnU, int red, int green, int blue,
                       double atten);

}  // namespace zb6
