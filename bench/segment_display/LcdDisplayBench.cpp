// Cost of the display's two paths on the editor window's display (41 x 33, two 15 x 25 digits):
// a look-property write, which draws ten digit images (and the unlit one) anew, and a paint,
// which only copies images. Run with --benchmark_repetitions=N
// --benchmark_report_aggregates_only=true for medians.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "segment_display/LcdDisplay.h"

namespace zb6 {
namespace {

void MakeWindowDisplay(TLcdDisplay& display) {
  display.SetBounds(0, 0, 41, 33);
  display.SetNumDigits(2);
  display.SetValue(18);
  display.SetDigitHeight(25);
  display.SetDigitWidth(15);
}

void BM_LookWrite(benchmark::State& state) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  for (auto _ : state) {
    display.SetLightOnColor(clLime);
    benchmark::DoNotOptimize(display.DigitImage(8).Surface().At(7, 12));
  }
}

void BM_Paint(benchmark::State& state) {
  TLcdDisplay display(nullptr);
  MakeWindowDisplay(display);
  TBitmap screen;
  screen.SetSize(41, 33);
  for (auto _ : state) {
    display.PaintOn(screen.Canvas());
    benchmark::DoNotOptimize(screen.Surface().At(29, 16));
  }
}

BENCHMARK(BM_LookWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb6

// The display is a widget: the application object must exist first. No window is shown.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
