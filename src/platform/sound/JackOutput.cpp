#include "platform/sound/JackOutput.h"

#include <jack/midiport.h>

#include <algorithm>
#include <mutex>
#include <thread>

namespace zb6 {
namespace {

// Room for the largest period a server runs, and for the notes of one period.
constexpr std::size_t kMaxPeriodFrames = 8192;
constexpr std::size_t kMaxNotes = 512;

void QuietJack(const char*) {}

}  // namespace

JackOutput::~JackOutput() {
  Close();
}

int JackOutput::OnProcess(jack_nframes_t frames, void* self) {
  auto& output = *static_cast<JackOutput*>(self);
  float* left = static_cast<float*>(jack_port_get_buffer(output.outs_[0], frames));
  float* right = static_cast<float*>(jack_port_get_buffer(output.outs_[1], frames));
  void* midi = jack_port_get_buffer(output.midi_, frames);
  std::size_t count = 0;
  const std::uint32_t events = jack_midi_get_event_count(midi);
  for (std::uint32_t i = 0; i < events && count < kMaxNotes; ++i) {
    jack_midi_event_t event;
    if (jack_midi_event_get(&event, midi, i) != 0 || event.size < 3) continue;
    if ((event.buffer[0] & 0xF0) != 0x90 || event.buffer[2] == 0) continue;  // note-ons only
    output.notes_[count++] = {std::min<std::uint32_t>(event.time, frames - 1), event.buffer[1] & 0x7F,
                              event.buffer[2] & 0x7F};  // JACK gives them in time order
  }
  if (frames > kMaxPeriodFrames) {  // no server runs periods this long: silence, not a wait
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    return 0;
  }
  output.renderer_->Render(output.interleaved_.data(), frames, output.notes_.data(), count);
  for (std::size_t f = 0; f < frames; ++f) {
    left[f] = output.interleaved_[2 * f];
    right[f] = output.interleaved_[2 * f + 1];
  }
  return 0;
}

void JackOutput::OnShutdown(jack_status_t, const char* reason, void* self) {
  auto& output = *static_cast<JackOutput*>(self);
  if (output.closing_) return;
  output.failure_ = std::string("the JACK server went away (") + (reason != nullptr ? reason : "no reason given") + ")";
  // Told from a thread of its own: this callback may not wait, and the engine closes the output.
  SoundRenderer* renderer = output.renderer_;
  std::thread([renderer] { renderer->OutputFailed(); }).detach();
}

bool JackOutput::Open(SoundRenderer& renderer) {
  if (client_ != nullptr) return true;
  failure_.clear();
  closing_ = false;
  renderer_ = &renderer;
  // libjack tells of a server it cannot reach on the terminal; the reason is given here instead.
  static std::once_flag quietened;
  std::call_once(quietened, [] {
    jack_set_error_function(&QuietJack);
    jack_set_info_function(&QuietJack);
  });
  jack_status_t status{};
  client_ = jack_client_open("ZB6edit", JackNoStartServer, &status);
  if (client_ == nullptr) {
    failure_ = "no JACK server answers";
    return false;
  }
  const auto fail = [&](const char* why) {
    failure_ = why;
    Close();
    return false;
  };
  outs_[0] = jack_port_register(client_, "out_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  outs_[1] = jack_port_register(client_, "out_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  midi_ = jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (outs_[0] == nullptr || outs_[1] == nullptr || midi_ == nullptr)
    return fail("the JACK server refuses the client's ports");
  rate_ = static_cast<int>(jack_get_sample_rate(client_));
  interleaved_.assign(kMaxPeriodFrames * 2, 0.0f);
  notes_.assign(kMaxNotes, TOutputNote{});
  renderer.Start(2, rate_);
  jack_set_process_callback(client_, &JackOutput::OnProcess, this);
  jack_on_info_shutdown(client_, &JackOutput::OnShutdown, this);
  if (jack_activate(client_) != 0) return fail("the JACK server does not run the client");
  // What the system's playback ports hold after ours: a period on most backends.
  latencyFrames_ = jack_get_buffer_size(client_);
  if (const char** playback =
          jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
    for (std::size_t c = 0; c < 2 && playback[0] != nullptr; ++c) {
      const char* to = playback[c < 1 || playback[1] == nullptr ? 0 : 1];
      jack_connect(client_, jack_port_name(outs_[c]), to);
    }
    if (jack_port_t* port = jack_port_by_name(client_, playback[0])) {
      jack_latency_range_t range{};
      jack_port_get_latency_range(port, JackPlaybackLatency, &range);
      if (range.max > 0) latencyFrames_ = range.max;
    }
    jack_free(static_cast<void*>(playback));
  }
  return true;
}

void JackOutput::Close() {
  if (client_ == nullptr) return;
  closing_ = true;
  jack_deactivate(client_);
  jack_client_close(client_);
  client_ = nullptr;
  outs_ = {};
  midi_ = nullptr;
  rate_ = 0;
  latencyFrames_ = 0;
}

}  // namespace zb6
