// Opening the kit overview on a kit whose 72 samples (TOneShotKit, every zone of every pad) the
// window's cache has already measured: from creating the window to the end of its first paint of
// the table. Each file is still checked once (a stat) for changes since it was measured.
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise; the overview's saved
// size and place go to a temporary settings folder, never the user's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "OneShotKit.h"
#include "analysis/SampleAnalysisCache.h"
#include "editor_window/zb6Edit.h"
#include "overview/OverviewTable.h"
#include "overview/OverviewWindow.h"
#include "wave_player/WavePlay.h"

namespace zb6 {
namespace {

// Notes the first paint a widget is sent; the processEvents call that delivers it returns once
// the delegate has drawn every visible cell.
class TPaintWatch : public QObject {
 public:
  bool Painted() const { return painted_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted_ = true;
    return false;
  }

 private:
  bool painted_ = false;
};

class TAnalysedKitWindow {
 public:
  TAnalysedKitWindow() {
    if (!kit_.Ok()) return;
    form_ = std::make_unique<TZb6EditorForm>(nullptr);
    form_->DoCreate();
    form_->Show();
    int next = 0;
    form_->Document().EditPads("benchmark kit", [&](TKit& kit) {
      for (int pad = 1; pad <= PadCount; ++pad) {
        kit.Pads[pad].Zones = ZonesPerPad;
        for (int zone = 1; zone <= ZonesPerPad; ++zone) {
          TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
          sound.Path = kit_.Paths()[static_cast<std::size_t>(next++)];
          sound.FileName = std::filesystem::path(sound.Path).filename().string();
        }
      }
    });
    ok_ = true;
    for (const std::string& path : kit_.Paths())
      ok_ = form_->Editing().SampleCache().Analysis(path)->Ok() && ok_;
  }

  bool Ok() const { return ok_; }
  TZb6EditorForm& Form() { return *form_; }

 private:
  TOneShotKit kit_;
  std::unique_ptr<TZb6EditorForm> form_;
  bool ok_ = false;
};

void OpenOverviewOnAnalysedKit(benchmark::State& state) {
  static TAnalysedKitWindow window;
  if (!window.Ok()) return state.SkipWithError("could not write or measure the samples");
  for (auto _ : state) {
    auto overview =
        std::make_unique<TOverviewWindow>(window.Form().Editing(), window.Form().Widget());
    TPaintWatch watch;
    overview->Table().viewport()->installEventFilter(&watch);
    overview->show();
    while (!watch.Painted()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (overview->MeasuringCount() != 0) return state.SkipWithError("a sample was measured again");
    state.PauseTiming();
    overview.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(OpenOverviewOnAnalysedKit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace zb6

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir config;
  if (!config.isValid()) return 1;
  setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
  QApplication application(argc, argv);
  QCoreApplication::setOrganizationName("ZB6edit-bench");
  QCoreApplication::setApplicationName("ZB6edit-bench");
  zb6::SetPlaySoundCall([](const char*, void*, std::uint32_t) { return true; });
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
