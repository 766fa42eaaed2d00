#include "hemisphere_button/BevelRing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "hemisphere_button/HemiMath.h"

namespace zb6 {

namespace {

// The state of one ring: where it is centred, how big its brush is and which way it slopes.
// Writes go straight to the surface. Consecutive stamps overlap almost entirely, so the four
// greys of an offset are computed once per ring and kept in a table over the offsets a walk
// can reach; the writes themselves still happen for every cell of every stamp, in order.
class TBevelRingWalk {
 public:
  TBevelRingWalk(TPixelSurface& surface, double A, double B, double cx, double cy, int r,
                 bool raised)
      : surface_(surface), cx_(cx), cy_(cy), r_(r), sign_(raised ? 1.0 : -1.0) {
    // The walk runs x from 0 to about A and y from B down to 0.
    xMin_ = -r;
    yMin_ = -r;
    const int xMax = CeilToInt(std::max(A, 0.0)) + 1 + r;
    const int yMax = CeilToInt(std::max(B, 0.0)) + 1 + r;
    const long long cells = static_cast<long long>(xMax - xMin_ + 1) * (yMax - yMin_ + 1);
    if (r >= 0 && cells <= kMaxTableCells) {
      columns_ = xMax - xMin_ + 1;
      rows_ = yMax - yMin_ + 1;
      table_.resize(static_cast<std::size_t>(cells));
    }
  }

  // Stamps the full (2r + 1) x (2r + 1) square around the walk point (p, q), row by row.
  void RingBrush(int p, int q) {
    for (int y = q - r_; y <= q + r_; ++y) {
      for (int x = p - r_; x <= p + r_; ++x) RingPoint(x, y);
    }
  }

 private:
  static constexpr long long kMaxTableCells = 1 << 20;

  // The greys of the four mirrored pixels of one offset, in writing order.
  struct TOffsetGreys {
    TColor Grey[4] = {};
    bool Ready = false;
  };

  // Shades the four mirrored pixels of the offset (X, Y) from the centre, in a fixed order.
  void RingPoint(int X, int Y) {
    TOffsetGreys computed;
    TOffsetGreys* greys = &computed;
    const int column = X - xMin_;
    const int row = Y - yMin_;
    if (column >= 0 && column < columns_ && row >= 0 && row < rows_) {
      greys = &table_[static_cast<std::size_t>(row) * columns_ + column];
    }
    if (!greys->Ready) ComputeGreys(X, Y, *greys);
    const int right = CeilToInt(cx_ + X);
    const int left = FloorToInt(cx_ - X);
    const int up = CeilToInt(cy_ - Y);
    const int down = FloorToInt(cy_ + Y);
    RingShade(right, up, greys->Grey[0]);
    RingShade(right, down, greys->Grey[1]);
    RingShade(left, down, greys->Grey[2]);
    RingShade(left, up, greys->Grey[3]);
  }

  void ComputeGreys(int X, int Y, TOffsetGreys& greys) const {
    greys.Ready = true;
    if (X == 0 && Y == 0) {
      // No direction from the centre: the ring faces the viewer there.
      const TColor grey = GreyAt(0.0, 0.0, 1.0);
      for (TColor& g : greys.Grey) g = grey;
      return;
    }
    const double dx = X;
    const double dy = Y;
    const double D = std::sqrt(dx * dx + dy * dy);
    const double L = std::sqrt(D * D + dx * dx + dy * dy);
    // A lowered ring's normals point towards the centre: the first two components flip sign.
    const double s = sign_ * (dx / L);
    const double t = sign_ * (dy / L);
    const double c = D / L;
    greys.Grey[0] = GreyAt(s, -t, c);
    greys.Grey[1] = GreyAt(s, t, c);
    greys.Grey[2] = GreyAt(-s, t, c);
    greys.Grey[3] = GreyAt(-s, -t, c);
  }

  static TColor GreyAt(double nx, double ny, double nz) {
    const int g = RingGrey(nx, ny, nz);
    return RGB(g, g, g);
  }

  void RingShade(int x, int y, TColor grey) {
    if (surface_.Contains(x, y)) surface_.Set(x, y, grey);
  }

  TPixelSurface& surface_;
  double cx_;
  double cy_;
  int r_;
  double sign_;
  int xMin_ = 0;
  int yMin_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<TOffsetGreys> table_;
};

}  // namespace

void DrawBevelRing(TCanvas& canvas, int x1, int y1, int x2, int y2, int b, bool raised) {
  const int r = CeilToInt(b / 2.0) + 1;
  const double A = (x2 - x1 - 1) / 2.0;
  const double B = (y2 - y1 - 1) / 2.0;
  TBevelRingWalk walk(canvas.Surface(), A, B, x1 + A, y1 + B, r, raised);

  double x = 0.0;
  double y = B;
  const double A2 = A * A;
  const double B2 = B * B;
  double d1 = B2 - A2 * B + A2 / 4.0;
  walk.RingBrush(RoundHalfEven(x), RoundHalfEven(y));

  // First region: the slope is shallower than -1, so x advances every step.
  while (B2 * (x + 1.0) < A2 * (y - 0.5)) {
    if (d1 < 0.0) {
      d1 = d1 + B2 * (2.0 * x + 3.0);
      x = x + 1.0;
    } else {
      d1 = d1 + B2 * (2.0 * x + 3.0) + A2 * (2.0 - 2.0 * y);
      x = x + 1.0;
      y = y - 1.0;
    }
    walk.RingBrush(RoundHalfEven(x), RoundHalfEven(y));
  }

  // Second region: y falls every step until the walk reaches the horizontal axis.
  double d2 = B2 * ((x + 0.5) * (x + 0.5)) + A2 * ((y - 1.0) * (y - 1.0)) - A2 * B2;
  while (y > 0.0) {
    if (d2 < 0.0) {
      d2 = d2 + B2 * (2.0 * x + 2.0) + A2 * (3.0 - 2.0 * y);
      x = x + 1.0;
      y = y - 1.0;
    } else {
      d2 = d2 + A2 * (3.0 - 2.0 * y);
      y = y - 1.0;
    }
    walk.RingBrush(RoundHalfEven(x), RoundHalfEven(y));
  }
}

}  // namespace zb6
