// How fast sound gets out: the time from the call to the first sample at the sound server, and
// what a synchronous play costs beyond the length of its sound. Needs the test sound server:
// run through scripts/sound-bench.sh. Figures are per repetition; read the medians.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "player/PlaySound.h"

extern char** environ;

namespace zb6 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::SinkRecorder;

constexpr double kToneSeconds = 0.1;

// One 100 ms tone for the whole run; the audio system is started before any figure is taken.
const std::string& TonePath() {
  static test::TempFolder folder;
  static const std::string path = [] {
    const std::string p = (folder / "tone.wav").string();
    test::WriteTone(p, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, kToneSeconds, 0.5});
    PlaySound(p.c_str(), nullptr, SND_FILENAME);
    return p;
  }();
  return path;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Records while `play` runs and reports the delay from the start of `play` to the first audible
// frame. The iteration's time (and recorder_ms) is when that frame reached the recorder: an
// upper bound, as it adds the monitor's delivery delay. server_ms is when the server made it,
// estimated from the stream's timeline; the null sink renders ahead of that timeline, so the
// estimate can come out below zero.
void MeasureFirstSample(benchmark::State& state, const std::function<void()>& play) {
  for (auto _ : state) {
    SinkRecorder recorder;
    const std::string problem = recorder.Start();
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    play();
    std::this_thread::sleep_for(300ms);
    recorder.Stop();
    const test::Span span =
        test::AudibleSpan(recorder.Samples(), SinkRecorder::kChannels, -1, 0.05f);
    if (!span.found) {
      state.SkipWithError("nothing arrived at the server");
      return;
    }
    const double atRecorder = Milliseconds(recorder.ArrivalTime(span.first) - start);
    state.SetIterationTime(atRecorder / 1000);
    state.counters["recorder_ms"] = atRecorder;
    state.counters["server_ms"] = Milliseconds(recorder.FrameTime(span.first) - start);
  }
}

void BM_PlayToFirstSample(benchmark::State& state) {
  const std::string& path = TonePath();
  MeasureFirstSample(state, [&] { PlaySound(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC); });
}
BENCHMARK(BM_PlayToFirstSample)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);

// The same figure for a fresh paplay process, on the same measure, for comparison.
void BM_PaplayToFirstSample(benchmark::State& state) {
  const std::string& path = TonePath();
  MeasureFirstSample(state, [&] {
    char program[] = "paplay";
    std::string file = path;
    char* argv[] = {program, file.data(), nullptr};
    pid_t child = -1;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) == 0) {
      std::thread([child] {
        int status;
        waitpid(child, &status, 0);
      }).detach();
    }
  });
}
BENCHMARK(BM_PaplayToFirstSample)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(15)
    ->Unit(benchmark::kMillisecond);

// A synchronous play of the 100 ms tone; the time reported is what it takes beyond 100 ms.
void BM_SyncPlayOverhead(benchmark::State& state) {
  const std::string& path = TonePath();
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!PlaySound(path.c_str(), nullptr, SND_FILENAME)) {
      state.SkipWithError("the play failed");
      return;
    }
    const double lasted = Milliseconds(Clock::now() - start);
    state.SetIterationTime(std::max(lasted - kToneSeconds * 1000, 0.0) / 1000);
    state.counters["call_ms"] = lasted;
  }
}
BENCHMARK(BM_SyncPlayOverhead)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(25)
    ->Unit(benchmark::kMillisecond);

// A refused input costs no more than a look at the file.
void BM_MissingFile(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(PlaySound("/nonexistent/zb6/missing.wav", nullptr, SND_FILENAME));
}
BENCHMARK(BM_MissingFile)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb6

BENCHMARK_MAIN();
