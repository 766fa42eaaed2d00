// Rendering cost of the editor's buttons: one RebuildImages run per iteration, as after a change
// of a caption. Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true for
// medians.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "HemiEditorLooks.h"

namespace zb6 {
namespace {

void RunRebuild(benchmark::State& state, const THemisphereLook& look) {
  hemitest::Images images;
  for (auto _ : state) {
    hemitest::Render(look, images);
    benchmark::DoNotOptimize(
        images.Out.Surface().At(images.Out.Width() / 2, images.Out.Height() / 2));
  }
}

void BM_PadButton(benchmark::State& state) {
  RunRebuild(state, hemitest::PadLook("snare1"));
}

// The same without a caption: the share of rings and face alone.
void BM_PadButtonNoCaption(benchmark::State& state) {
  RunRebuild(state, hemitest::PadLook());
}

// The pad on a screen of device pixel ratio 2 (desktop scaled to 200 %): 130 x 66 with its
// caption.
void BM_PadButtonRatio2(benchmark::State& state) {
  THemisphereLook look = hemitest::PadLook("snare1");
  look.DevicePixelRatio = 2.0;
  RunRebuild(state, look);
}

void BM_CommandButton(benchmark::State& state) {
  RunRebuild(state, hemitest::CommandLook(121, 25, "save kit"));
}

BENCHMARK(BM_PadButton)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PadButtonNoCaption)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PadButtonRatio2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommandButton)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb6

// Captions go through Qt's font engine, which needs the application object.
int main(int argc, char** argv) {
  // Fonts need no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
