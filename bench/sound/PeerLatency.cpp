// Note to first sample at the sound server, for the editor's engine and for fluidsynth, by one
// method, interleaved: a JACK client sends a note-on at the start of its process cycle and
// stamps the send; the PulseAudio null sink's monitor is recorded, and the first audible frame's
// arrival is taken (an upper bound, as it adds the monitor's delivery delay; the server's own
// timeline gives a lower estimate, printed beside it). The engine hears the note as the editor
// does, through RtMidi's JACK input, and plays it on the output ZB6_SOUND_OUTPUT names.
// Run by bench/sound/engine-vs-peers.sh, which starts the servers and fluidsynth.
//   zb6_peer_latency [notes per program]

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "player/MidiInput.h"
#include "player/PlayerKit.h"
#include "player/SoundEngine.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zb6::test::SinkRecorder;

constexpr int kKey = 60;

struct Sender {
  jack_client_t* client = nullptr;
  jack_port_t* port = nullptr;
  std::atomic<bool> send{false};
  std::atomic<bool> release{false};
  std::atomic<bool> sent{false};
  Clock::time_point sentAt{};
};

int Process(jack_nframes_t frames, void* arg) {
  auto& sender = *static_cast<Sender*>(arg);
  void* buffer = jack_port_get_buffer(sender.port, frames);
  jack_midi_clear_buffer(buffer);
  if (sender.release.exchange(false)) {
    const jack_midi_data_t off[3] = {0x80, kKey, 0};
    jack_midi_event_write(buffer, 0, off, 3);
  }
  if (!sender.send.exchange(false)) return 0;
  const jack_midi_data_t on[3] = {0x90, kKey, 110};
  jack_midi_event_write(buffer, 0, on, 3);
  sender.sentAt = Clock::now();
  sender.sent = true;
  return 0;
}

std::string FindMidiInput(jack_client_t* client, const char* pattern) {
  std::string found;
  if (const char** ports = jack_get_ports(client, pattern, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
    if (ports[0] != nullptr) found = ports[0];
    jack_free(static_cast<void*>(ports));
  }
  return found;
}

// One note to `port`; the delay to the first audible frame in ms (recorder, server), or NaN.
std::pair<double, double> Measure(Sender& sender, const std::string& port) {
  const std::string from = jack_port_name(sender.port);
  if (jack_connect(sender.client, from.c_str(), port.c_str()) != 0) return {NAN, NAN};
  std::this_thread::sleep_for(100ms);
  SinkRecorder recorder(5);
  if (!recorder.Start().empty()) return {NAN, NAN};
  // The last note (of either program) has died away: 100 ms of quiet at the sink.
  constexpr std::size_t kQuiet = SinkRecorder::kRate / 10;
  recorder.WaitUntil(
      [](const std::vector<float>& samples) {
        const std::size_t frames = samples.size() / SinkRecorder::kChannels;
        return frames > kQuiet &&
               zb6::test::AudibleFrames(samples, SinkRecorder::kChannels, 0.01f, frames - kQuiet) == 0;
      },
      5s);
  const std::size_t before = recorder.FrameCount();
  sender.sent = false;
  sender.send = true;
  std::this_thread::sleep_for(300ms);
  sender.release = true;
  std::this_thread::sleep_for(100ms);
  recorder.Stop();
  jack_disconnect(sender.client, from.c_str(), port.c_str());
  const zb6::test::Span span =
      zb6::test::AudibleSpan(recorder.Samples(), SinkRecorder::kChannels, -1, 0.01f, before);
  if (!span.found || !sender.sent) return {NAN, NAN};
  const auto ms = [&](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t - sender.sentAt).count();
  };
  return {ms(recorder.ArrivalTime(span.first)), ms(recorder.FrameTime(span.first))};
}

double Median(std::vector<double> values) {
  values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }),
               values.end());
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int notes = argc > 1 ? std::atoi(argv[1]) : 15;
  // The engine, with a kit of one pad: a 100 ms tone on the key.
  auto sample = std::make_shared<zb6::TSample>();
  for (int f = 0; f < 4410; ++f) {
    const float v = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440.0 * f / 44100));
    sample->Frames.insert(sample->Frames.end(), {v, v});
  }
  auto kit = std::make_shared<zb6::TPlayerKit>();
  kit->Pads[0].RootKey = kKey;
  kit->Pads[0].Zones = 1;
  kit->Pads[0].Zone[0].Sample = sample;
  zb6::SoundEngine& engine = zb6::SoundEngine::Instance();
  engine.Player().SetKit(kit);
  std::string why;
  if (!engine.EnsureOpen(&why)) {
    std::fprintf(stderr, "the engine's output does not open: %s\n", why.c_str());
    return 1;
  }
  zb6::MidiInput input([&engine](int key, int velocity, int) {
    engine.Player().HitKeyAt(key, velocity, Clock::now());
  });
  if (!input.OpenOwnPort(zb6::TMidiBackend::Jack, "zb6bench-in", why)) {
    std::fprintf(stderr, "no JACK MIDI port for the engine: %s\n", why.c_str());
    return 1;
  }

  Sender sender;
  sender.client = jack_client_open("zb6bench-sender", JackNoStartServer, nullptr);
  if (sender.client == nullptr) {
    std::fprintf(stderr, "no JACK server answers\n");
    return 1;
  }
  sender.port = jack_port_register(sender.client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  jack_set_process_callback(sender.client, &Process, &sender);
  jack_activate(sender.client);
  std::this_thread::sleep_for(500ms);
  const std::string ours = FindMidiInput(sender.client, ".*zb6bench-in.*");
  const std::string fluid = FindMidiInput(sender.client, "fluidsynth.*");
  if (ours.empty()) {
    std::fprintf(stderr, "the engine's MIDI port is not in the graph\n");
    return 1;
  }
  std::vector<double> oursAt, oursServer, fluidAt, fluidServer;
  for (int n = 0; n < notes; ++n) {
    const auto [a, s] = Measure(sender, ours);
    oursAt.push_back(a);
    oursServer.push_back(s);
    if (!fluid.empty()) {
      const auto [fa, fs] = Measure(sender, fluid);
      fluidAt.push_back(fa);
      fluidServer.push_back(fs);
    }
  }
  // After a rest: the engine corks its stream after 5 s of quiet.
  std::this_thread::sleep_for(7s);
  const double afterIdle = Measure(sender, ours).first;
  jack_client_close(sender.client);
  std::printf("note -> first sample at the sink, median of %d (recorder; server timeline):\n", notes);
  std::printf("  ZB6edit engine (%.1f ms output latency): %.2f ms; %.2f ms\n", engine.LatencyMs(),
              Median(oursAt), Median(oursServer));
  std::printf("  ZB6edit engine, the first note after 7 s of quiet: %.2f ms\n", afterIdle);
  if (fluid.empty()) {
    std::printf("  fluidsynth: its MIDI port is not in the graph\n");
  } else {
    std::printf("  fluidsynth -a pulseaudio -m jack: %.2f ms; %.2f ms\n", Median(fluidAt), Median(fluidServer));
    std::printf("  ratio ZB6edit / fluidsynth: %.2f\n", Median(oursAt) / Median(fluidAt));
  }
  return 0;
}
