/*
 * Reduces or stretches waveform columns to one vertical stroke per pixel, then draws the strokes.
 * The geometry is worked out without a painter, in rows relative to the area, and painting only
 * adds the area's offset.
 */
#include "overview/WaveThumbnail.h"

#include <QColor>
#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace zb6 {

std::vector<TThumbnailStroke> ThumbnailStrokes(const std::vector<TWaveColumn>& columns, int width,
                                               int height) {
  std::vector<TThumbnailStroke> strokes;
  if (columns.empty() || width <= 0 || height <= 0) return strokes;
  const auto n = static_cast<long long>(columns.size());
  const double middle = (height - 1) / 2.0;
  // +1 at row 0, -1 at row height - 1; values beyond full scale (float files) are clipped.
  const auto row = [&](float value) {
    const double clipped = std::clamp(static_cast<double>(value), -1.0, 1.0);
    // Adding 0.5 before floor rounds halves downwards on screen: at height 4 the middle is 1.5, so
    // silence lands on row 2.
    return static_cast<int>(std::floor(middle - clipped * middle + 0.5));
  };
  strokes.reserve(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    // With 10 columns on 4 pixels the ranges are 0-1, 2-4, 5-6 and 7-9, so no peak is lost. With
    // fewer columns than pixels a range can come out empty, and the max below then repeats a
    // column.
    const long long first = x * n / width;
    const long long last = std::max(first + 1, (x + 1) * n / width);
    float low = columns[static_cast<std::size_t>(first)].Min;
    float high = columns[static_cast<std::size_t>(first)].Max;
    for (long long c = first + 1; c < last; ++c) {
      low = std::min(low, columns[static_cast<std::size_t>(c)].Min);
      high = std::max(high, columns[static_cast<std::size_t>(c)].Max);
    }
    // Rows grow downwards, so the highest value gives the top.
    strokes.push_back({row(high), row(low)});
  }
  return strokes;
}

void PaintThumbnail(QPainter& painter, const QRect& area, const std::vector<TWaveColumn>& columns,
                    const QColor& color) {
  const std::vector<TThumbnailStroke> strokes =
      ThumbnailStrokes(columns, area.width(), area.height());
  painter.save();
  painter.setPen(color);
  for (std::size_t x = 0; x < strokes.size(); ++x) {
    const int px = area.left() + static_cast<int>(x);
    painter.drawLine(px, area.top() + strokes[x].Top, px, area.top() + strokes[x].Bottom);
  }
  painter.restore();
}

}  // namespace zb6
