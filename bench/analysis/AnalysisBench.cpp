// Analysing a kit's samples: the 72 one-shots of a full kit (TOneShotKit). "Cold" means a fresh
// analysis cache; the files themselves stay in the system's page cache after the first run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <string>

#include "OneShotKit.h"
#include "analysis/BackgroundAnalyser.h"
#include "analysis/SampleAnalysis.h"
#include "analysis/SampleAnalysisCache.h"

namespace zb6 {
namespace {

const TOneShotKit& Kit() {
  static const TOneShotKit kit;
  return kit;
}

// CPU seconds used so far by every thread of this process.
double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What the overview waits for after opening a kit nobody has analysed yet: the background
// analyser with a worker per core, from the first enqueue to the last result.
void AnalyseKitColdCache(benchmark::State& state) {
  if (!Kit().Ok()) return state.SkipWithError("could not write the samples");
  std::atomic<int> failed = 0;
  const double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    TSampleAnalysisCache cache;
    TBackgroundAnalyser analyser(
        cache, [&failed](const std::string&, std::shared_ptr<const TSampleAnalysis> analysis) {
          if (!analysis->Ok()) ++failed;
        });
    analyser.EnqueueAll(Kit().Paths());
    analyser.WaitUntilIdle();
    state.counters["threads"] = analyser.Threads();
  }
  // The workers' CPU time, which the benchmark's own CPU column (this thread only) leaves out;
  // on a busy machine it tells what the wall time would be on an idle one.
  state.counters["process_cpu_ms"] = benchmark::Counter((ProcessCpuSeconds() - cpuBefore) * 1e3,
                                                        benchmark::Counter::kAvgIterations);
  if (failed > 0) state.SkipWithError("a sample was refused");
}
BENCHMARK(AnalyseKitColdCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// One 2 s sample on the calling thread: the cost per file behind the figure above.
void AnalyseOneSample(benchmark::State& state) {
  if (!Kit().Ok()) return state.SkipWithError("could not write the samples");
  const std::string& longest = Kit().Paths().back();
  for (auto _ : state) benchmark::DoNotOptimize(AnalyseSample(longest));
}
BENCHMARK(AnalyseOneSample)->Unit(benchmark::kMillisecond);

// Opening the overview on an analysed kit: every cell's analysis from the cache, each file
// checked (one stat) for changes.
void ReadAnalysedKitFromCache(benchmark::State& state) {
  if (!Kit().Ok()) return state.SkipWithError("could not write the samples");
  TSampleAnalysisCache cache;
  for (const std::string& path : Kit().Paths()) cache.Analysis(path);
  for (auto _ : state) {
    double loudest = -HUGE_VAL;
    for (const std::string& path : Kit().Paths()) {
      const auto analysis = cache.Known(path);
      if (!analysis) return state.SkipWithError("analysis not kept");
      loudest = std::max(loudest, analysis->MaxMomentaryLufs);
      benchmark::DoNotOptimize(analysis->Thumbnail.data());
    }
    benchmark::DoNotOptimize(loudest);
  }
}
BENCHMARK(ReadAnalysedKitFromCache)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb6
