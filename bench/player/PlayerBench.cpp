// The kit player against the test sound server (run through scripts/sound-bench.sh): how soon a
// note is heard, whether a dense groove plays without the device running dry, and whether a
// long run of interruptions stalls the output. Figures are per repetition; read the medians.
//
//   BM_NoteToFirstSample   a note (as the MIDI input hands it to the mixer) to its first sample
//                          at the server; recorder_ms adds the monitor's delivery delay.
//   BM_Groove180Bpm        18 pads x 4 zones of one-shots, a 16th-note groove at 180 BPM played
//                          live: underruns of the device and the longest gap in the recording.
//   BM_GrooveRender        the same groove rendered offline: times faster than real time.
//   BM_Interruptions       1,000 previews in a row, each cutting the last: the longest call,
//                          and the longest stretch the recording went without sound.

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "player/PlaySound.h"
#include "player/SoundEngine.h"
#include "player/PlayerKit.h"
#include "player/SampleCache.h"
#include "player/SongRender.h"

namespace zb6 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::SinkRecorder;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A drum-like one-shot: a noise burst and a falling tone, decaying; each pad and zone its own
// length (0.2 to 1.6 s), pitch and level, 16-bit stereo at 44.1 kHz as sample libraries ship.
void WriteOneShot(const std::string& path, int pad, int zone) {
  constexpr int kRate = 44100;
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  const double seconds = 0.2 + 0.08 * pad;
  const double pitch = 60.0 + 40.0 * pad;
  const double level = 0.5 - 0.08 * (zone - 1);
  std::mt19937 random(static_cast<unsigned>(pad * 10 + zone));
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<float> frames(static_cast<std::size_t>(seconds * kRate) * 2);
  for (std::size_t i = 0; i < frames.size() / 2; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double body = std::sin(2 * M_PI * pitch * (1 + 0.5 * std::exp(-t * 30)) * t);
    const double v = level * std::exp(-t * 6 / seconds) * (0.6 * body + 0.4 * noise(random) * std::exp(-t * 20));
    frames[2 * i] = frames[2 * i + 1] = static_cast<float>(v);
  }
  sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size() / 2));
  sf_close(file);
}

const TKit& BenchKit() {
  static test::TempFolder folder;
  static const TKit kit = [] {
    TKit k;
    k.DefaultFill();
    for (int pad = 1; pad <= PadCount; ++pad) {
      k.Pads[pad].Zones = 4;
      for (int zone = 1; zone <= 4; ++zone) {
        char name[32];
        std::snprintf(name, sizeof name, "p%dz%d.wav", pad, zone);
        const std::string path = (folder / name).string();
        WriteOneShot(path, pad, zone);
        k.Sounds[k.SoundSlot(pad, zone)].Path = path;
        k.Sounds[k.SoundSlot(pad, zone)].FileName = "x.wav";
      }
    }
    return k;
  }();
  return kit;
}

SampleCache& Cache() {
  static SampleCache cache(44100, 2);
  return cache;
}

// Every 16th at 180 BPM: kick and hi-hat pattern plus the other pads in turn, velocities
// sweeping the four zones.
TMidiSong Groove(int bars) {
  TMidiSong song;
  const double sixteenth = 60.0 / 180 / 4;
  const TKit& kit = BenchKit();
  int next = 0;
  for (int s = 0; s < bars * 16; ++s) {
    const double at = s * sixteenth;
    const int velocity = 20 + (s * 37) % 108;
    song.Notes.push_back({at, 0, 0, 9, kit.Pads[7].RootKey, velocity});  // closed hi-hat
    if (s % 4 == 0) song.Notes.push_back({at, 0, 0, 9, kit.Pads[1].RootKey, 120});
    if (s % 8 == 4) song.Notes.push_back({at, 0, 0, 9, kit.Pads[3].RootKey, 115});
    song.Notes.push_back({at, 0, 0, 9, kit.Pads[1 + next++ % PadCount].RootKey, velocity});
  }
  song.LengthSeconds = bars * 16 * sixteenth;
  return song;
}

// Opens the output and gives the player the bench kit; false (the run skipped) without output.
bool ReadyWithTheKit(benchmark::State& state, SoundEngine& engine) {
  std::string why;
  if (!engine.EnsureOpen(&why)) {
    state.SkipWithError(why.c_str());
    return false;
  }
  engine.Player().SetKit(MakePlayerKit(BenchKit(), Cache()));
  return true;
}

void BM_NoteToFirstSample(benchmark::State& state) {
  SoundEngine& engine = SoundEngine::Instance();
  if (!ReadyWithTheKit(state, engine)) return;
  for (auto _ : state) {
    SinkRecorder recorder(5);
    const std::string problem = recorder.Start();
    if (!problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    std::this_thread::sleep_for(50ms);
    const auto start = Clock::now();
    engine.Player().HitKey(BenchKit().Pads[3].RootKey, 127);
    std::this_thread::sleep_for(300ms);
    recorder.Stop();
    const test::Span span = test::AudibleSpan(recorder.Samples(), SinkRecorder::kChannels, -1, 0.02f);
    if (!span.found) {
      state.SkipWithError("nothing arrived at the server");
      return;
    }
    const double atServer = Milliseconds(recorder.FrameTime(span.first) - start);
    state.SetIterationTime(std::max(atServer, 0.0) / 1000);
    state.counters["server_ms"] = atServer;
    state.counters["recorder_ms"] = Milliseconds(recorder.ArrivalTime(span.first) - start);
    state.counters["lead_ms"] = engine.LeadMs();
    state.counters["latency_ms"] = engine.LatencyMs();
    std::this_thread::sleep_for(1s);  // the snare rings out
  }
}
BENCHMARK(BM_NoteToFirstSample)->UseManualTime()->Iterations(1)->Repetitions(15)->Unit(benchmark::kMillisecond);

// The longest stretch without sound between the first and last audible frame, in ms.
double LongestGapMs(const std::vector<float>& samples) {
  const auto runs = test::AudibleRuns(samples, SinkRecorder::kChannels, 0.0005f, 0);
  std::size_t longest = 0;
  for (std::size_t i = 1; i < runs.size(); ++i) longest = std::max(longest, runs[i].first - runs[i - 1].last - 1);
  return longest * 1000.0 / SinkRecorder::kRate;
}

void BM_Groove180Bpm(benchmark::State& state) {
  SoundEngine& engine = SoundEngine::Instance();
  if (!ReadyWithTheKit(state, engine)) return;
  const auto song = std::make_shared<const TMidiSong>(Groove(16));
  for (auto _ : state) {
    SinkRecorder recorder;
    if (const std::string problem = recorder.Start(); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    const std::size_t underrunsBefore = engine.Underruns();
    const std::uint64_t stolenBefore = engine.Player().StolenVoices();
    engine.Song().Load(song);
    engine.Song().Play(false);
    while (engine.Song().Playing()) std::this_thread::sleep_for(20ms);
    recorder.Stop(300ms);
    state.SetIterationTime(song->LengthSeconds);
    state.counters["underruns"] = static_cast<double>(engine.Underruns() - underrunsBefore);
    state.counters["longest_gap_ms"] = LongestGapMs(recorder.Samples());
    state.counters["stolen_voices"] = static_cast<double>(engine.Player().StolenVoices() - stolenBefore);
    engine.Player().StopAll();
    std::this_thread::sleep_for(200ms);
  }
}
BENCHMARK(BM_Groove180Bpm)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

void BM_GrooveRender(benchmark::State& state) {
  const TMidiSong song = Groove(16);
  const auto kit = MakePlayerKit(BenchKit(), Cache());
  test::TempFolder folder;
  for (auto _ : state) {
    const auto start = Clock::now();
    const TRenderResult result = RenderSongToFile(song, kit, (folder / "groove.wav").string());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!result.Written) {
      state.SkipWithError(result.Error.c_str());
      return;
    }
    state.SetIterationTime(seconds);
    state.counters["times_real_time"] = static_cast<double>(result.Frames) / 44100 / seconds;
  }
}
BENCHMARK(BM_GrooveRender)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

void BM_Interruptions(benchmark::State& state) {
  static test::TempFolder folder;
  const std::string tone = (folder / "t.wav").string();
  test::WriteTone(tone, {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {440.0}, 0.3, 0.5});
  PlaySound(tone.c_str(), nullptr, SND_FILENAME);
  for (auto _ : state) {
    SinkRecorder recorder;
    if (const std::string problem = recorder.Start(); !problem.empty()) {
      state.SkipWithError(problem.c_str());
      return;
    }
    std::vector<double> calls;
    for (int i = 0; i < 1000; ++i) {
      const auto start = Clock::now();
      PlaySound(tone.c_str(), nullptr, SND_FILENAME | SND_ASYNC);
      calls.push_back(Milliseconds(Clock::now() - start));
      std::this_thread::sleep_for(2ms);
    }
    recorder.Stop(400ms);
    std::sort(calls.begin(), calls.end());
    state.SetIterationTime(calls.back() / 1000);
    state.counters["call_median_ms"] = calls[calls.size() / 2];
    state.counters["call_max_ms"] = calls.back();
    // Between the first and last sound the tone must never pause.
    const auto runs = test::AudibleRuns(recorder.Samples(), SinkRecorder::kChannels, 0.05f,
                                        SinkRecorder::kRate / 1000);
    std::size_t longest = 0;
    for (std::size_t i = 1; i < runs.size(); ++i) longest = std::max(longest, runs[i].first - runs[i - 1].last - 1);
    state.counters["longest_gap_ms"] = longest * 1000.0 / SinkRecorder::kRate;
    state.counters["gaps"] = static_cast<double>(runs.empty() ? 0 : runs.size() - 1);
  }
}
BENCHMARK(BM_Interruptions)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zb6

BENCHMARK_MAIN();
