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
      : surface_(surface),
        // The centre lies on a whole or half pixel and the offsets are whole, so
        // CeilToInt(cx + X) is CeilToInt(cx) + X exactly, and likewise for the other three.
        right_(CeilToInt(cx)),
        left_(FloorToInt(cx)),
        up_(CeilToInt(cy)),
        down_(FloorToInt(cy)),
        r_(r),
        sign_(raised ? 1.0 : -1.0) {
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

  // Stamps the full (2r + 1) x (2r + 1) square around the walk point (p, q), row by row. Each
  // cell, an offset (X, Y) from the centre, shades its four mirrored pixels in a fixed order;
  // pixels off the surface are dropped.
  void RingBrush(int p, int q) {
    const int x0 = p - r_;
    const int y0 = q - r_;
    const bool inTable =
        x0 >= xMin_ && p + r_ < xMin_ + columns_ && y0 >= yMin_ && q + r_ < yMin_ + rows_;
    const int width = surface_.Width();
    if (inTable && OnSurface(x0, p + r_, y0, q + r_)) {
      // The usual stamp: the same writes in the same order, without a test per pixel.
      for (int Y = y0; Y <= q + r_; ++Y) {
        TColor* up = surface_.Row(up_ - Y);
        TColor* down = surface_.Row(down_ + Y);
        TOffsetGreys* cells =
            &table_[static_cast<std::size_t>(Y - yMin_) * columns_ + (x0 - xMin_)];
        for (int X = x0; X <= p + r_; ++X, ++cells) {
          if (!cells->Ready) ComputeGreys(X, Y, *cells);
          up[right_ + X] = cells->Grey[0];
          down[right_ + X] = cells->Grey[1];
          down[left_ - X] = cells->Grey[2];
          up[left_ - X] = cells->Grey[3];
        }
      }
      return;
    }
    TOffsetGreys outside;  // an offset the table does not cover, computed afresh each time
    for (int Y = y0; Y <= q + r_; ++Y) {
      TColor* up = RowOrNull(up_ - Y);
      TColor* down = RowOrNull(down_ + Y);
      for (int X = x0; X <= p + r_; ++X) {
        TOffsetGreys* greys = &outside;
        if (inTable) {
          greys = &table_[static_cast<std::size_t>(Y - yMin_) * columns_ + (X - xMin_)];
        } else {
          outside.Ready = false;
        }
        if (!greys->Ready) ComputeGreys(X, Y, *greys);
        const int right = right_ + X;
        const int left = left_ - X;
        const bool rightOn = right >= 0 && right < width;
        const bool leftOn = left >= 0 && left < width;
        if (rightOn && up != nullptr) up[right] = greys->Grey[0];
        if (rightOn && down != nullptr) down[right] = greys->Grey[1];
        if (leftOn && down != nullptr) down[left] = greys->Grey[2];
        if (leftOn && up != nullptr) up[left] = greys->Grey[3];
      }
    }
  }

 private:
  static constexpr long long kMaxTableCells = 1 << 20;

  // The greys of the four mirrored pixels of one offset, in writing order.
  struct TOffsetGreys {
    TColor Grey[4] = {};
    bool Ready = false;
  };

  // Whether the four mirror images of the offsets x0..x1, y0..y1 all lie on the surface.
  bool OnSurface(int x0, int x1, int y0, int y1) const {
    return right_ + x0 >= 0 && right_ + x1 < surface_.Width() && left_ - x1 >= 0 &&
           left_ - x0 < surface_.Width() && up_ - y1 >= 0 && up_ - y0 < surface_.Height() &&
           down_ + y0 >= 0 && down_ + y1 < surface_.Height();
  }

  TColor* RowOrNull(int y) { return y >= 0 && y < surface_.Height() ? surface_.Row(y) : nullptr; }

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

  TPixelSurface& surface_;
  int right_;
  int left_;
  int up_;
  int down_;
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
