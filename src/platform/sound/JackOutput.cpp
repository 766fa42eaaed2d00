/*
 * Plays sound as a client of a running JACK server, reaching libjack through a table of function
 * pointers filled at run time. Open fills that table, registers the ports, sizes the buffers,
 * starts the renderer and activates the client; from then on the server drives the work by calling
 * OnProcess for each period. OnProcess passes incoming notes to the renderer and spreads its
 * interleaved frames over the two port buffers. When the server goes away, OnShutdown reports it
 * unless Close has already raised closing_. Close undoes Open, and Open also uses it to back out
 * once a client exists.
 */
#include "platform/sound/JackOutput.h"

#include <jack/midiport.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>

#include "platform/libraries/LazyLibrary.h"

namespace zb6 {
namespace {

// Room for the largest period a server runs, and for the notes of one period.
constexpr std::size_t kMaxPeriodFrames = 8192;
constexpr std::size_t kMaxNotes = 512;

void QuietJack(const char*) {}

// libjack, opened when a JACK output is first tried rather than before `main`: without it (or
// without a server) the next output plays.
struct JackCalls {
  // decltype takes only the type from the JACK header and does not evaluate the name, so these
  // members create no link-time need for libjack.
  decltype(&::jack_activate) jack_activate = nullptr;
  decltype(&::jack_client_close) jack_client_close = nullptr;
  decltype(&::jack_client_open) jack_client_open = nullptr;
  decltype(&::jack_connect) jack_connect = nullptr;
  decltype(&::jack_deactivate) jack_deactivate = nullptr;
  decltype(&::jack_free) jack_free = nullptr;
  decltype(&::jack_get_buffer_size) jack_get_buffer_size = nullptr;
  decltype(&::jack_get_ports) jack_get_ports = nullptr;
  decltype(&::jack_get_sample_rate) jack_get_sample_rate = nullptr;
  decltype(&::jack_midi_event_get) jack_midi_event_get = nullptr;
  decltype(&::jack_midi_get_event_count) jack_midi_get_event_count = nullptr;
  decltype(&::jack_on_info_shutdown) jack_on_info_shutdown = nullptr;
  decltype(&::jack_port_by_name) jack_port_by_name = nullptr;
  decltype(&::jack_port_get_buffer) jack_port_get_buffer = nullptr;
  decltype(&::jack_port_get_latency_range) jack_port_get_latency_range = nullptr;
  decltype(&::jack_port_name) jack_port_name = nullptr;
  decltype(&::jack_port_register) jack_port_register = nullptr;
  decltype(&::jack_set_error_function) jack_set_error_function = nullptr;
  decltype(&::jack_set_info_function) jack_set_info_function = nullptr;
  decltype(&::jack_set_process_callback) jack_set_process_callback = nullptr;
};
// Null until LoadJack succeeds. The callbacks and the body of Close need a client, and a client
// exists only after that.
JackCalls gJack;

std::string JackLibraryPath() {
  return "libjack.so.0";
}

constinit TLazyLibrary gJackLibrary(&JackLibraryPath);

// Empty once every call is found, else why not.
const std::string& LoadJack() {
  // The static runs the lookup once per process and keeps its result, so a failure is also final
  // until the program is restarted.
  static const std::string failure = [] {
    std::string why;
    const auto find = [&why](auto& call, const char* name) {
      // After the first missing function the rest are skipped and stay null, so the reason names
      // that first one and the table must not be used.
      if (why.empty()) call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(gJackLibrary.TryFunction(name, why));
    };
    find(gJack.jack_activate, "jack_activate");
    find(gJack.jack_client_close, "jack_client_close");
    find(gJack.jack_client_open, "jack_client_open");
    find(gJack.jack_connect, "jack_connect");
    find(gJack.jack_deactivate, "jack_deactivate");
    find(gJack.jack_free, "jack_free");
    find(gJack.jack_get_buffer_size, "jack_get_buffer_size");
    find(gJack.jack_get_ports, "jack_get_ports");
    find(gJack.jack_get_sample_rate, "jack_get_sample_rate");
    find(gJack.jack_midi_event_get, "jack_midi_event_get");
    find(gJack.jack_midi_get_event_count, "jack_midi_get_event_count");
    find(gJack.jack_on_info_shutdown, "jack_on_info_shutdown");
    find(gJack.jack_port_by_name, "jack_port_by_name");
    find(gJack.jack_port_get_buffer, "jack_port_get_buffer");
    find(gJack.jack_port_get_latency_range, "jack_port_get_latency_range");
    find(gJack.jack_port_name, "jack_port_name");
    find(gJack.jack_port_register, "jack_port_register");
    find(gJack.jack_set_error_function, "jack_set_error_function");
    find(gJack.jack_set_info_function, "jack_set_info_function");
    find(gJack.jack_set_process_callback, "jack_set_process_callback");
    return why;
  }();
  return failure;
}


}  // namespace

JackOutput::~JackOutput() {
  Close();
}

// Called by the server's audio thread, so it works in the buffers Open has sized and allocates
// nothing itself. The port buffers are asked for anew each time because JACK may move them between
// periods.
int JackOutput::OnProcess(jack_nframes_t frames, void* self) {
  auto& output = *static_cast<JackOutput*>(self);
  float* left = static_cast<float*>(gJack.jack_port_get_buffer(output.outs_[0], frames));
  float* right = static_cast<float*>(gJack.jack_port_get_buffer(output.outs_[1], frames));
  void* midi = gJack.jack_port_get_buffer(output.midi_, frames);
  std::size_t count = 0;
  const std::uint32_t events = gJack.jack_midi_get_event_count(midi);
  // The limit counts notes kept, not events read: skipped events use no room in notes_, and notes
  // after the 512th in one period are dropped.
  for (std::uint32_t i = 0; i < events && count < kMaxNotes; ++i) {
    jack_midi_event_t event;
    // The size test comes first because a note-on has three bytes, and bytes 0 to 2 are read
    // below.
    if (gJack.jack_midi_event_get(&event, midi, i) != 0 || event.size < 3) continue;
    // The mask drops the MIDI channel, so 0x93 counts as 0x90. A note-on with velocity 0 means
    // note-off in MIDI and is skipped too.
    if ((event.buffer[0] & 0xF0) != 0x90 || event.buffer[2] == 0) continue;  // note-ons only
    // The time is held inside the period: in one of 256 frames, an event at 256 would be placed at
    // 255.
    output.notes_[count++] = {std::min<std::uint32_t>(event.time, frames - 1), event.buffer[1] & 0x7F,
                              event.buffer[2] & 0x7F};  // JACK gives them in time order
  }
  if (frames > kMaxPeriodFrames) {  // no server runs periods this long: silence, not a wait
    // interleaved_ holds 8192 stereo frames, so rendering a longer period would run past its end.
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    return 0;
  }
  output.renderer_->Render(output.interleaved_.data(), frames, output.notes_.data(), count);
  // Frame 3, for example, is read from samples 6 (left) and 7 (right).
  for (std::size_t f = 0; f < frames; ++f) {
    left[f] = output.interleaved_[2 * f];
    right[f] = output.interleaved_[2 * f + 1];
  }
  return 0;
}

void JackOutput::OnShutdown(jack_status_t, const char* reason, void* self) {
  auto& output = *static_cast<JackOutput*>(self);
  // A shutdown that arrives while Close is at work is expected and is not reported as a failure.
  if (output.closing_) return;
  output.failure_ = std::string("the JACK server went away (") + (reason != nullptr ? reason : "no reason given") + ")";
  // Told from a thread of its own: this callback may not wait, and the engine closes the output.
  SoundRenderer* renderer = output.renderer_;
  // The thread captures the renderer pointer by value and never touches this output, which may be
  // closed meanwhile. Nothing joins it, so the renderer has to outlive the call.
  std::thread([renderer] { renderer->OutputFailed(); }).detach();
}

bool JackOutput::Open(SoundRenderer& renderer) {
  // While a client is open the call changes nothing, and a different renderer passed here is
  // ignored.
  if (client_ != nullptr) return true;
  failure_.clear();
  closing_ = false;
  renderer_ = &renderer;
  if (const std::string& missing = LoadJack(); !missing.empty()) {
    failure_ = "JACK cannot be used (" + missing + ")";
    return false;
  }
  // libjack tells of a server it cannot reach on the terminal; the reason is given here instead.
  static std::once_flag quietened;
  std::call_once(quietened, [] {
    gJack.jack_set_error_function(&QuietJack);
    gJack.jack_set_info_function(&QuietJack);
  });
  jack_status_t status{};
  // JackNoStartServer keeps libjack from launching a server just because this output is being
  // tried.
  client_ = gJack.jack_client_open("ZB6edit", JackNoStartServer, &status);
  if (client_ == nullptr) {
    failure_ = "no JACK server answers";
    return false;
  }
  // Close leaves failure_ alone, so the reason set here can still be read through Failure.
  const auto fail = [&](const char* why) {
    failure_ = why;
    Close();
    return false;
  };
  outs_[0] = gJack.jack_port_register(client_, "out_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  outs_[1] = gJack.jack_port_register(client_, "out_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
  midi_ = gJack.jack_port_register(client_, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  if (outs_[0] == nullptr || outs_[1] == nullptr || midi_ == nullptr)
    return fail("the JACK server refuses the client's ports");
  rate_ = static_cast<int>(gJack.jack_get_sample_rate(client_));
  // The buffers and the renderer must be ready before jack_activate, since OnProcess may run as
  // soon as the client is active.
  interleaved_.assign(kMaxPeriodFrames * 2, 0.0f);
  notes_.assign(kMaxNotes, TOutputNote{});
  renderer.Start(2, rate_);
  gJack.jack_set_process_callback(client_, &JackOutput::OnProcess, this);
  gJack.jack_on_info_shutdown(client_, &JackOutput::OnShutdown, this);
  if (gJack.jack_activate(client_) != 0) return fail("the JACK server does not run the client");
  // What the system's playback ports hold after ours: a period on most backends.
  latencyFrames_ = gJack.jack_get_buffer_size(client_);
  // Ports are connected only now because JACK accepts connections only for an active client. The
  // list ends with a null entry and must be freed with jack_free.
  if (const char** playback =
          gJack.jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
    for (std::size_t c = 0; c < 2 && playback[0] != nullptr; ++c) {
      // With a single playback port both channels go to it; otherwise out_L goes to the first and
      // out_R to the second.
      const char* to = playback[c < 1 || playback[1] == nullptr ? 0 : 1];
      gJack.jack_connect(client_, gJack.jack_port_name(outs_[c]), to);
    }
    if (jack_port_t* port = gJack.jack_port_by_name(client_, playback[0])) {
      jack_latency_range_t range{};
      gJack.jack_port_get_latency_range(port, JackPlaybackLatency, &range);
      if (range.max > 0) latencyFrames_ = range.max;
    }
    gJack.jack_free(static_cast<void*>(playback));
  }
  return true;
}

void JackOutput::Close() {
  if (client_ == nullptr) return;
  // Raised before the client is taken down, so that OnShutdown stays quiet from here on.
  closing_ = true;
  // Deactivating takes the client out of the process graph, so OnProcess is no longer using the
  // ports when they are cleared below.
  gJack.jack_deactivate(client_);
  gJack.jack_client_close(client_);
  client_ = nullptr;
  outs_ = {};
  midi_ = nullptr;
  rate_ = 0;
  latencyFrames_ = 0;
}

}  // namespace zb6
