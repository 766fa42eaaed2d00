// Analysing a kit's samples: the 72 one-shots of a full kit (18 pads x 4 zones), 0.5 to 2 s,
// 44.1 kHz stereo 16-bit, made here in a temporary folder. "Cold" means a fresh analysis cache;
// the files themselves stay in the system's page cache after the first run.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/BackgroundAnalyser.h"
#include "analysis/SampleAnalysis.h"
#include "analysis/SampleAnalysisCache.h"

namespace zb6 {
namespace {

constexpr int kSamples = 72;
constexpr int kRate = 44100;

// A drum-like hit: a falling tone plus noise, decaying exponentially.
bool WriteOneShot(const std::string& path, double seconds, std::uint32_t seed) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file == nullptr) return false;
  const auto frames = static_cast<std::size_t>(seconds * kRate);
  std::vector<float> samples(frames * 2);
  double phase = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / kRate;
    phase += 2 * std::numbers::pi * (60 + 140 * std::exp(-t * 30)) / kRate;
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / double(1 << 24) * 2 - 1;
    const double v = std::exp(-t * 4) * (0.6 * std::sin(phase) + 0.3 * noise);
    samples[2 * f] = static_cast<float>(v);
    samples[2 * f + 1] = static_cast<float>(0.9 * v);
  }
  const auto written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(file);
  return written == static_cast<sf_count_t>(frames);
}

class TKitFolder {
 public:
  TKitFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zb6-analysis-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    for (int i = 0; i < kSamples; ++i) {
      const std::string path = folder_ + "/hit" + std::to_string(i) + ".wav";
      const double seconds = 0.5 + 1.5 * i / (kSamples - 1);
      if (!WriteOneShot(path, seconds, static_cast<std::uint32_t>(i + 1))) return;
      paths_.push_back(path);
    }
  }
  ~TKitFolder() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  bool Ok() const { return paths_.size() == kSamples; }
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  std::string folder_;
  std::vector<std::string> paths_;
};

const TKitFolder& Kit() {
  static const TKitFolder kit;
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
