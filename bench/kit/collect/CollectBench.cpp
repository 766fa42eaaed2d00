// Saving a full kit with its samples: the plan (which the window makes before it asks anything)
// and the run, beside a plain copy of the same files as the yardstick.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <sndfile.hh>
#include <string>
#include <vector>

#include "kit/collect/CollectPlan.h"
#include "kit/collect/CollectRun.h"

namespace zb6 {
namespace {

namespace fs = std::filesystem;

// 72 one-second stereo 16-bit samples at 44100 Hz (176 kB each) in eight folders, nine per folder
// and the same nine names in every folder, so that most names clash; `format` picks WAV or FLAC.
class TBenchKit {
 public:
  explicit TBenchKit(int format) {
    std::string root = (fs::temp_directory_path() / "zb6-collect-bench-XXXXXX").string();
    if (::mkdtemp(root.data()) == nullptr) std::abort();
    Root = root;
    Kit.DefaultFill();
    const char* extension = (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_FLAC ? ".flac" : ".wav";
    std::vector<short> samples(2 * 44100);
    for (int pad = 1; pad <= PadCount; ++pad) {
      Kit.Pads[pad].Zones = ZonesPerPad;
      for (int zone = 1; zone <= ZonesPerPad; ++zone) {
        const int slot = Kit.SoundSlot(pad, zone);
        const fs::path folder = Root / ("set" + std::to_string(slot % 8));
        fs::create_directories(folder);
        const fs::path file = folder / ("hit_" + std::to_string(slot % 9) + extension);
        for (std::size_t i = 0; i < samples.size(); ++i)
          samples[i] = static_cast<short>(
              (i * 7919 + static_cast<std::size_t>(slot) * 104729) % 20000 - 10000);
        SndfileHandle out(file.string(), SFM_WRITE, format, 2, 44100);
        out.writef(samples.data(), 44100);
        Kit.Sounds[slot].FileName = file.filename().string();
        Kit.Sounds[slot].Path = file.string();
        Sources.push_back(file);
      }
    }
  }
  TBenchKit(const TBenchKit&) = delete;
  TBenchKit& operator=(const TBenchKit&) = delete;
  ~TBenchKit() { fs::remove_all(Root); }

  fs::path FreshTarget() {
    const fs::path target = Root / ("target" + std::to_string(++FTargets));
    fs::create_directory(target);
    return target;
  }

  fs::path Root;
  TKit Kit;
  std::vector<fs::path> Sources;

 private:
  int FTargets = 0;
};

void PlanIntoAnEmptyFolder(benchmark::State& state) {
  TBenchKit bench(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const fs::path target = bench.FreshTarget();
  for (auto _ : state) benchmark::DoNotOptimize(MakeCollectPlan(bench.Kit, target, "rock"));
}
BENCHMARK(PlanIntoAnEmptyFolder)->Unit(benchmark::kMillisecond);

// The worst case for the plan: every file is there already, so every byte is compared.
void PlanIntoAFolderHoldingEverySample(benchmark::State& state) {
  TBenchKit bench(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const fs::path target = bench.FreshTarget();
  if (RunCollectPlan(MakeCollectPlan(bench.Kit, target, "rock"), "", "", {}) !=
      TCollectOutcome::Saved)
    std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(MakeCollectPlan(bench.Kit, target, "rock"));
}
BENCHMARK(PlanIntoAFolderHoldingEverySample)->Unit(benchmark::kMillisecond);

// The whole run into an empty folder: WAV sources are copied, FLAC ones converted.
void RunCollectingEverySample(benchmark::State& state, int format) {
  TBenchKit bench(format);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path target = bench.FreshTarget();
    const TCollectPlan plan = MakeCollectPlan(bench.Kit, target, "rock");
    state.ResumeTiming();
    RunCollectPlan(plan, "", "", {});
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(RunCollectingEverySample, CopyingEveryWav, SF_FORMAT_WAV | SF_FORMAT_PCM_16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCollectingEverySample, ConvertingEveryFlac, SF_FORMAT_FLAC | SF_FORMAT_PCM_16)
    ->Unit(benchmark::kMillisecond);

// The yardstick: the same 72 files copied and synced one by one, under their own names.
void PlainCopyOfEverySample(benchmark::State& state) {
  TBenchKit bench(SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path target = bench.FreshTarget();
    state.ResumeTiming();
    int index = 0;
    for (const fs::path& source : bench.Sources) {
      const fs::path copy = target / (std::to_string(++index) + ".wav");
      fs::copy_file(source, copy);
      const int fd = ::open(copy.c_str(), O_WRONLY | O_CLOEXEC);
      ::fsync(fd);
      ::close(fd);
    }
    state.PauseTiming();
    fs::remove_all(target);
    state.ResumeTiming();
  }
}
BENCHMARK(PlainCopyOfEverySample)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zb6
