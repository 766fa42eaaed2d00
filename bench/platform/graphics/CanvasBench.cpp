// The shapes and copies a pad button render uses, at the pad button's size.

#include <benchmark/benchmark.h>

#include "platform/graphics/Graphics.h"

namespace zb6 {
namespace {

// Each benchmark draws or copies on an off-screen bitmap and ends every pass by handing row 0 to
// DoNotOptimize, so that the result counts as used; setup stays outside the timed loop, except
// where creating the bitmap is the thing measured.
constexpr int kW = 65;
constexpr int kH = 33;

void BM_EllipseWithBrush(benchmark::State& state) {
  TBitmap bitmap;
  bitmap.SetSize(kW, kH);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = clBlack;
  for (auto _ : state) {
    canvas.Ellipse(0, 0, kW, kH);
    benchmark::DoNotOptimize(bitmap.Surface().Row(0));
  }
}
BENCHMARK(BM_EllipseWithBrush);

void BM_EllipseOutlineOnly(benchmark::State& state) {
  TBitmap bitmap;
  bitmap.SetSize(kW, kH);
  TCanvas& canvas = bitmap.Canvas();
  // A clear brush leaves the inside unfilled, so only the pen's outline is drawn.
  canvas.Brush.Style = bsClear;
  for (auto _ : state) {
    // Inset by 2 on every side: the box runs from (2, 2) to (63, 31), 61 x 29.
    canvas.Ellipse(2, 2, kW - 2, kH - 2);
    benchmark::DoNotOptimize(bitmap.Surface().Row(0));
  }
}
BENCHMARK(BM_EllipseOutlineOnly);

void BM_CopyRect(benchmark::State& state) {
  TBitmap source, target;
  source.SetSize(kW, kH);
  target.SetSize(kW, kH);
  target.Canvas().CopyMode = static_cast<TCopyMode>(state.range(0));
  const TRect box = Rect(0, 0, kW, kH);
  for (auto _ : state) {
    // Both boxes are the same size, so nothing is stretched.
    target.Canvas().CopyRect(box, source.Canvas(), box);
    benchmark::DoNotOptimize(target.Surface().Row(0));
  }
}
BENCHMARK(BM_CopyRect)->Arg(SRCCOPY)->Arg(SRCAND)->Arg(NOTSRCCOPY);

void BM_NewWhiteBitmap(benchmark::State& state) {
  for (auto _ : state) {
    // Declared inside the loop so that construction, sizing and destruction are all timed.
    TBitmap bitmap;
    bitmap.SetSize(kW, kH);
    benchmark::DoNotOptimize(bitmap.Surface().Row(0));
  }
}
BENCHMARK(BM_NewWhiteBitmap);

}  // namespace
}  // namespace zb6
