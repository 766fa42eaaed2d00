// The JACK output in a graph of the test's own (jackd's dummy backend at the mixer's rate): a
// sending client puts notes on the editor's midi_in at chosen frames inside a period, and a
// recording client takes out_L in the same cycle. Each note's first non-zero sample falls on
// the note's own frame: nothing is added inside the graph, and the output states the system
// playback latency that follows. Judged in frames, by the server's frame clock.

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "common/JackServer.h"
#include "platform/sound/JackOutput.h"
#include "player/PlayerKit.h"
#include "player/SoundEngine.h"

namespace zb6 {
namespace {

constexpr int kRate = 44100;
constexpr int kPeriod = 256;
constexpr int kKey = 40;
// Offsets inside the period, first and last frame included.
constexpr std::array<std::uint32_t, 5> kOffsets{0, 1, 97, 128, kPeriod - 1};
// Cycles between notes: the sound (64 frames) has ended well before the next.
constexpr std::uint64_t kCyclesApart = 4;
// Cycles after the connections before the first note, so that they are in the graph.
constexpr std::uint64_t kCyclesBefore = 16;

struct Graph {
  jack_client_t* sender = nullptr;
  jack_client_t* recorder = nullptr;
  jack_port_t* midiOut = nullptr;
  jack_port_t* audioIn = nullptr;
  std::atomic<bool> armed{false};
  std::uint64_t cycles = 0;  // the sender's, once armed
  std::size_t sent = 0;
  std::array<std::uint64_t, kOffsets.size()> noteFrames{};
  std::atomic<std::size_t> notesSent{0};
  float last = 0.0f;  // the recorder's last sample
  std::array<std::uint64_t, kOffsets.size()> onsetFrames{};
  std::atomic<std::size_t> onsets{0};
};

int Send(jack_nframes_t frames, void* arg) {
  auto& graph = *static_cast<Graph*>(arg);
  void* buffer = jack_port_get_buffer(graph.midiOut, frames);
  jack_midi_clear_buffer(buffer);
  if (!graph.armed.load(std::memory_order_acquire)) return 0;
  const std::uint64_t cycle = graph.cycles++;
  if (cycle < kCyclesBefore || (cycle - kCyclesBefore) % kCyclesApart != 0 || graph.sent >= kOffsets.size())
    return 0;
  const std::uint32_t offset = kOffsets[graph.sent];
  const jack_midi_data_t on[3] = {0x99, kKey, 100};
  if (jack_midi_event_write(buffer, offset, on, 3) != 0) return 0;
  graph.noteFrames[graph.sent++] = jack_last_frame_time(graph.sender) + offset;
  graph.notesSent.store(graph.sent, std::memory_order_release);
  return 0;
}

int Record(jack_nframes_t frames, void* arg) {
  auto& graph = *static_cast<Graph*>(arg);
  const auto* in = static_cast<const float*>(jack_port_get_buffer(graph.audioIn, frames));
  const std::uint64_t start = jack_last_frame_time(graph.recorder);
  std::size_t onsets = graph.onsets.load(std::memory_order_relaxed);
  for (jack_nframes_t f = 0; f < frames; ++f) {
    if (graph.last == 0.0f && in[f] != 0.0f && onsets < graph.onsetFrames.size())
      graph.onsetFrames[onsets++] = start + f;
    graph.last = in[f];
  }
  graph.onsets.store(onsets, std::memory_order_release);
  return 0;
}

std::shared_ptr<const TPlayerKit> OneShotKit() {
  auto sample = std::make_shared<TSample>();
  sample->Channels = 2;
  sample->Frames.assign(64 * 2, 0.5f);
  auto kit = std::make_shared<TPlayerKit>();
  kit->Pads[0].RootKey = kKey;
  kit->Pads[0].Zones = 1;
  kit->Pads[0].Zone[0].Sample = sample;
  return kit;
}

TEST(JackOutputTest, EachNoteSoundsAtItsOwnFrameInsideThePeriod) {
  JackServer server(kRate, kPeriod);
  ASSERT_EQ(server.WaitUntilUp(), "");
  SoundEngine engine(std::make_unique<JackOutput>());
  engine.Player().SetKit(OneShotKit());
  std::string why;
  ASSERT_TRUE(engine.EnsureOpen(&why)) << why;
  // The dummy backend's playback latency: a period.
  EXPECT_DOUBLE_EQ(engine.LatencyMs(), 1000.0 * kPeriod / kRate);

  Graph graph;
  graph.sender = jack_client_open("zb6sender", JackNoStartServer, nullptr);
  graph.recorder = jack_client_open("zb6recorder", JackNoStartServer, nullptr);
  ASSERT_NE(graph.sender, nullptr);
  ASSERT_NE(graph.recorder, nullptr);
  graph.midiOut = jack_port_register(graph.sender, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  graph.audioIn = jack_port_register(graph.recorder, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(graph.sender, &Send, &graph);
  jack_set_process_callback(graph.recorder, &Record, &graph);
  ASSERT_EQ(jack_activate(graph.sender), 0);
  ASSERT_EQ(jack_activate(graph.recorder), 0);
  ASSERT_EQ(jack_connect(graph.sender, "zb6sender:midi_out", "ZB6edit:midi_in"), 0);
  ASSERT_EQ(jack_connect(graph.recorder, "ZB6edit:out_L", "zb6recorder:in"), 0);
  graph.armed = true;

  // Bounded poll: the dummy backend runs in real time, a loaded machine only makes it later.
  for (int i = 0; i < 4000 && graph.onsets.load() < kOffsets.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  jack_deactivate(graph.sender);
  jack_deactivate(graph.recorder);
  ASSERT_EQ(graph.notesSent.load(), kOffsets.size());
  ASSERT_EQ(graph.onsets.load(), kOffsets.size()) << "not every note sounded";
  for (std::size_t n = 0; n < kOffsets.size(); ++n)
    EXPECT_EQ(static_cast<std::int64_t>(graph.onsetFrames[n] - graph.noteFrames[n]), 0)
        << "the note at offset " << kOffsets[n];
  jack_client_close(graph.sender);
  jack_client_close(graph.recorder);
}

}  // namespace
}  // namespace zb6
