#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/KitFileRead.h"
#include "kit/KitFileSave.h"
#include "kit/KitFileText.h"

namespace zb6 {
namespace {

// The largest kit: every pad with four zones, each with a non-ASCII file name to encode.
TKit FullKit() {
  TKit kit;
  kit.DefaultFill();
  for (int pad = 1; pad <= PadCount; ++pad) {
    kit.Pads[pad].Zones = ZonesPerPad;
    for (int zone = 1; zone <= ZonesPerPad; ++zone)
      kit.Sounds[kit.SoundSlot(pad, zone)].FileName =
          "caf\xC3\xA9_" + std::to_string(pad) + "_" + std::to_string(zone) + ".wav";
  }
  return kit;
}

void KitFileTextOfAFullKit(benchmark::State& state) {
  const TKit kit = FullKit();
  for (auto _ : state)
    benchmark::DoNotOptimize(KitFileText(kit, "/kits/rock", "C:\\samples\\rock", "jorin vasko"));
}
BENCHMARK(KitFileTextOfAFullKit);

// Decoding and checking every record of the largest kit, as opening a kit file does after reading.
void ReadKitFileTextOfAFullKit(benchmark::State& state) {
  const std::string text = KitFileText(FullKit(), "/kits/rock", "C:\\samples\\rock", "jorin vasko");
  for (auto _ : state) benchmark::DoNotOptimize(ReadKitFileText(text));
}
BENCHMARK(ReadKitFileTextOfAFullKit);

// Includes creating the temporary file, fsync and the rename: what a click on save costs.
void SaveKitFileReplacingAFullKit(benchmark::State& state) {
  const TKit kit = FullKit();
  std::string folder = (std::filesystem::temp_directory_path() / "zb6-kit-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const std::string fileName = folder + "/rock";
  for (auto _ : state) SaveKitFile(kit, fileName, "C:\\samples\\rock", "jorin vasko");
  std::filesystem::remove_all(folder);
}
BENCHMARK(SaveKitFileReplacingAFullKit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zb6
