#pragma once
// A waveform thumbnail drawn into a cell: the analysis' min/max columns resampled to the pixels
// at hand, one vertical stroke per pixel column.

#include <vector>

#include "analysis/SampleAnalysis.h"

class QPainter;
class QRect;
class QColor;

namespace zb6 {

// Rows Top..Bottom (inclusive, 0 at the top) of one pixel column.
struct TThumbnailStroke {
  int Top = 0;
  int Bottom = 0;
  friend bool operator==(const TThumbnailStroke&, const TThumbnailStroke&) = default;
};

// One stroke per pixel column of a `width` x `height` area. Pixel column x takes the extremes of
// analysis columns [x * n / width, (x + 1) * n / width) (at least one); full scale (+1 and -1)
// reaches rows 0 and height - 1, silence the middle row (the lower one of two). Empty when there is
// nothing to draw.
std::vector<TThumbnailStroke> ThumbnailStrokes(const std::vector<TWaveColumn>& columns, int width,
                                               int height);

void PaintThumbnail(QPainter& painter, const QRect& area, const std::vector<TWaveColumn>& columns,
                    const QColor& color);

}  // namespace zb6
