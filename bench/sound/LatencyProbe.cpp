// The measuring client of latency-vs-peers.sh: one method for every program it measures.
//
//   zb6_latency_probe MIDI_PORT...        then commands on standard input, one a line
//
// It is a JACK client "zb6probe" with one MIDI output port per name given (a program listens to
// one of them), and a second client "zb6probe-rec" with one audio input "in" that programs with
// JACK outputs are connected to. Notes are written at frame 0 of a period in the sender's process
// callback, which stamps them there with the monotonic clock (std::chrono::steady_clock) and the
// period's frame time. What reaches the sound server is recorded from the null sink's monitor
// (parecord, see SinkRecorder): the time a frame was made there is the earliest any frame was
// delivered relative to its position, a fit with the slope of the sample rate. What reaches the
// JACK input is kept by frame time. Each command answers with "result ..." lines and one "end".
//
//   wait-connected PORT SECONDS      until PORT has a connection: "result PORT yes|no"
//   connect-midi PORT REGEX          PORT to the MIDI inputs matching REGEX, its others cut: count
//   connect-audio REGEX              the audio outputs matching REGEX to zb6probe-rec:in: count
//   pulse-notes N GAP_MS KEY PORT... N notes to each PORT, interleaved, GAP_MS apart, timed at the
//                                    sink: "result PORT median_ms min_ms max_ms notes
//                                    median_arrival_ms" (the onset's arrival at the recorder)
//   jack-notes N GAP_MS KEY PORT...  the same timed at zb6probe-rec:in, in frames:
//                                    "result PORT median_frames min max notes median_ms jitter_ms"
//   preview N GAP_MS WINDOW FILE     a click on the first file of the editor's list, then N times
//                                    interleaved: the Down key in the editor, `paplay FILE`:
//                                    "result editor|paplay median_ms min_ms max_ms n arrival_ms"
//   groove SECONDS PORT TONE_KEY KEY...  the tone, then 16th notes at 180 BPM over the KEYs:
//                                    "result PORT longest_silence_ms silent_windows windows
//                                     longest_quiet_run_ms"
//   quit
// ZB6_PROBE_DUMP=FILE: pulse-notes also writes its recording's delivery delay by frame and the
// sends' frames to FILE, and the recording itself (float, stereo, 48 kHz) to FILE.raw.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "SinkRecorder.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using zb6::test::SinkRecorder;
using namespace std::chrono_literals;

// A sample above this is sound: the null sink's silence is exact zeros, and every program here
// plays its click far louder.
constexpr float kSoundThreshold = 1e-4f;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "result NAME median min max count EXTRA"
void PrintStats(const std::string& name, const std::vector<double>& values, const std::string& extra) {
  if (values.empty()) {
    std::printf("result %s - - - 0%s\n", name.c_str(), extra.c_str());
    return;
  }
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::printf("result %s %.2f %.2f %.2f %zu%s\n", name.c_str(), Median(values), *low, *high,
              values.size(), extra.c_str());
}

// The same with the median arrival at the recorder after it.
void PrintStats(const std::string& name, const std::vector<double>& values,
                const std::vector<double>& arrivals) {
  char extra[32];
  std::snprintf(extra, sizeof extra, " %.2f", Median(arrivals));
  PrintStats(name, values, std::string(arrivals.empty() ? " -" : extra));
}

// One note waiting for the sender's next period, and the stamps the period gave it.
struct TNoteSlot {
  std::atomic<int> Pending{-1};  // (key << 8) | velocity, or -1
  std::atomic<bool> Sent{false};
  std::atomic<Clock::rep> SentAt{0};
  std::atomic<jack_nframes_t> SentFrame{0};
};

struct TMidiOut {
  std::string Name;
  jack_port_t* Port = nullptr;
  TNoteSlot Slot;
};

// The recorder's input, by frame time: frame F lands at F - Origin while that is inside.
struct TJackRecording {
  static constexpr std::size_t kFrames = 48000 * 120;
  std::vector<float> Samples = std::vector<float>(kFrames, 0.0f);
  std::atomic<bool> On{false};
  std::atomic<jack_nframes_t> Origin{0};
  std::atomic<jack_nframes_t> Written{0};  // frames past Origin so far
};

class TProbe {
 public:
  bool Open(const std::vector<std::string>& portNames) {
    sender_ = jack_client_open("zb6probe", JackNoStartServer, nullptr);
    recorder_ = jack_client_open("zb6probe-rec", JackNoStartServer, nullptr);
    if (sender_ == nullptr || recorder_ == nullptr) {
      std::fprintf(stderr, "zb6_latency_probe: no JACK server (JACK_DEFAULT_SERVER=%s)\n",
                   std::getenv("JACK_DEFAULT_SERVER") ? std::getenv("JACK_DEFAULT_SERVER") : "");
      return false;
    }
    for (const std::string& name : portNames) {
      auto out = std::make_unique<TMidiOut>();
      out->Name = name;
      out->Port = jack_port_register(sender_, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
      if (out->Port == nullptr) return false;
      outs_.push_back(std::move(out));
    }
    in_ = jack_port_register(recorder_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (in_ == nullptr) return false;
    jack_set_process_callback(sender_, &TProbe::SendCallback, this);
    jack_set_process_callback(recorder_, &TProbe::RecordCallback, this);
    return jack_activate(sender_) == 0 && jack_activate(recorder_) == 0;
  }

  ~TProbe() {
    if (sender_) jack_client_close(sender_);
    if (recorder_) jack_client_close(recorder_);
  }

  double Rate() const { return jack_get_sample_rate(sender_); }

  TMidiOut* Out(const std::string& name) {
    for (auto& out : outs_)
      if (out->Name == name) return out.get();
    return nullptr;
  }

  // Hands a note to the sender's next period and waits for it to go; the stamps of its period.
  bool Send(TMidiOut& out, int key, int velocity, Clock::time_point& at, jack_nframes_t& frame) {
    out.Slot.Sent = false;
    out.Slot.Pending = (key << 8) | velocity;
    const auto deadline = Clock::now() + 1s;
    while (!out.Slot.Sent) {
      if (Clock::now() > deadline) {
        out.Slot.Pending = -1;
        return false;
      }
      std::this_thread::sleep_for(100us);
    }
    at = Clock::time_point(Clock::duration(out.Slot.SentAt.load()));
    frame = out.Slot.SentFrame;
    return true;
  }

  bool WaitConnected(const std::string& name, double seconds) {
    TMidiOut* out = Out(name);
    if (out == nullptr) return false;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (jack_port_connected(out->Port) > 0) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  int ConnectMidi(const std::string& name, const std::string& regex) {
    TMidiOut* out = Out(name);
    if (out == nullptr) return 0;
    jack_port_disconnect(sender_, out->Port);
    return ConnectAll(jack_port_name(out->Port), regex, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, false);
  }

  int ConnectAudio(const std::string& regex) {
    return ConnectAll(jack_port_name(in_), regex, JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, true);
  }

  TJackRecording& Recording() { return recording_; }
  jack_nframes_t FrameNow() { return jack_frame_time(recorder_); }

 private:
  int ConnectAll(const char* ours, const std::string& regex, const char* type, unsigned long flags,
                 bool theirsFirst) {
    const char** ports = jack_get_ports(sender_, regex.c_str(), type, flags);
    int connected = 0;
    for (const char** p = ports; p && *p; ++p) {
      const int error = theirsFirst ? jack_connect(sender_, *p, ours) : jack_connect(sender_, ours, *p);
      if (error == 0 || error == EEXIST) ++connected;
    }
    if (ports) jack_free(ports);
    return connected;
  }

  static int SendCallback(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<TProbe*>(arg);
    const auto now = Clock::now();
    const jack_nframes_t frame = jack_last_frame_time(self->sender_);
    for (auto& out : self->outs_) {
      void* buffer = jack_port_get_buffer(out->Port, frames);
      jack_midi_clear_buffer(buffer);
      const int note = out->Slot.Pending.exchange(-1);
      if (note < 0) continue;
      const jack_midi_data_t on[3] = {0x90, static_cast<jack_midi_data_t>(note >> 8),
                                      static_cast<jack_midi_data_t>(note & 0x7f)};
      jack_midi_event_write(buffer, 0, on, 3);
      out->Slot.SentAt = now.time_since_epoch().count();
      out->Slot.SentFrame = frame;
      out->Slot.Sent = true;
    }
    return 0;
  }

  static int RecordCallback(jack_nframes_t frames, void* arg) {
    auto* self = static_cast<TProbe*>(arg);
    TJackRecording& r = self->recording_;
    if (!r.On) return 0;
    const auto* in = static_cast<const float*>(jack_port_get_buffer(self->in_, frames));
    const jack_nframes_t start = jack_last_frame_time(self->recorder_) - r.Origin;
    for (jack_nframes_t i = 0; i < frames; ++i)
      if (start + i < TJackRecording::kFrames) r.Samples[start + i] = in[i];
    r.Written = start + frames;
    return 0;
  }

  jack_client_t* sender_ = nullptr;
  jack_client_t* recorder_ = nullptr;
  jack_port_t* in_ = nullptr;
  std::vector<std::unique_ptr<TMidiOut>> outs_;
  TJackRecording recording_;
};

// The first frame at or after `from` (and before `to`) that is sound, in interleaved frames of
// `channels`; nullopt if the `quiet` frames before `from` are not silent (a tail that overlaps)
// or no sound comes.
std::optional<std::size_t> Onset(const std::vector<float>& samples, int channels, long from,
                                 long to, long quiet) {
  const long frames = static_cast<long>(samples.size()) / channels;
  const auto loud = [&](long f) {
    for (int c = 0; c < channels; ++c)
      if (std::fabs(samples[static_cast<std::size_t>(f * channels + c)]) > kSoundThreshold) return true;
    return false;
  };
  for (long f = std::max(0L, from - quiet); f < std::min(from, frames); ++f)
    if (loud(f)) return std::nullopt;
  for (long f = std::max(0L, from); f < std::min(to, frames); ++f)
    if (loud(f)) return static_cast<std::size_t>(f);
  return std::nullopt;
}

// The recorder's frame for a clock time, by its fit over the whole recording.
long FrameAt(const SinkRecorder& recorder, Clock::time_point t) {
  const double seconds = std::chrono::duration<double>(t - recorder.FrameTime(0)).count();
  return std::lround(seconds * SinkRecorder::kRate);
}

// When the sink made each frame, fitted near it: the last frame of a read was made no later than
// the read arrived, so the earliest (arrival - position) of the reads within kReach of a frame,
// at the sample rate's slope, dates it. A fit over the whole recording does not do: the monitor's
// frames run ahead of the clock by about 1.5 ms a second for the first seconds of a recording.
class TLocalClock {
 public:
  static constexpr long kReach = SinkRecorder::kRate * 3 / 10;

  explicit TLocalClock(const SinkRecorder& recorder) : arrivals_(recorder.Arrivals()) {}

  Clock::time_point FrameTime(std::size_t index) const {
    const long i = static_cast<long>(index);
    std::optional<Clock::duration> earliest;
    for (const auto& [frames, time] : arrivals_) {
      const long last = static_cast<long>(frames) - 1;
      if (last < i - kReach || last > i + kReach) continue;
      const Clock::duration offset = time.time_since_epoch() - Position(last);
      if (!earliest || offset < *earliest) earliest = offset;
    }
    return Clock::time_point(earliest.value_or(Clock::duration::zero())) + Position(i);
  }

  // The frame made at clock time `t`: the fit near the whole recording's guess, twice refined.
  long FrameAt(const SinkRecorder& recorder, Clock::time_point t) const {
    long guess = ::FrameAt(recorder, t);
    for (int round = 0; round < 2; ++round) {
      const double seconds = std::chrono::duration<double>(t - FrameTime(static_cast<std::size_t>(std::max(0L, guess)))).count();
      guess += std::lround(seconds * SinkRecorder::kRate);
    }
    return guess;
  }

 private:
  static Clock::duration Position(long frame) {
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frame) / SinkRecorder::kRate));
  }

  std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
};

struct TSend {
  std::size_t Target;
  Clock::time_point At;
  jack_nframes_t Frame;
};

void PulseNotes(TProbe& probe, int count, int gapMs, int key, const std::vector<std::string>& ports) {
  SinkRecorder recorder(5);
  if (const std::string error = recorder.Start(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  std::vector<TSend> sends;
  auto next = Clock::now() + 200ms;
  for (int i = 0; i < count; ++i) {
    for (std::size_t t = 0; t < ports.size(); ++t) {
      std::this_thread::sleep_until(next);
      next += std::chrono::milliseconds(gapMs);
      TMidiOut* out = probe.Out(ports[t]);
      TSend send{t, {}, 0};
      if (out && probe.Send(*out, key, 127, send.At, send.Frame)) sends.push_back(send);
    }
  }
  recorder.Stop(std::chrono::milliseconds(gapMs));
  std::vector<std::vector<double>> latencies(ports.size()), arrivals(ports.size());
  const long gap = static_cast<long>(gapMs) * SinkRecorder::kRate / 1000;
  const TLocalClock clock(recorder);
  for (const TSend& send : sends) {
    // A millisecond before the send is searched too, so that an error of the fit shows.
    const long from = clock.FrameAt(recorder, send.At) - SinkRecorder::kRate / 1000;
    if (const auto onset = Onset(recorder.Samples(), SinkRecorder::kChannels, from, from + gap * 3 / 4,
                                 gap / 5)) {
      latencies[send.Target].push_back(Ms(clock.FrameTime(*onset) - send.At));
      arrivals[send.Target].push_back(Ms(recorder.ArrivalTime(*onset) - send.At));
    }
  }
  if (const char* dump = std::getenv("ZB6_PROBE_DUMP")) {
    FILE* f = std::fopen(dump, "w");
    const std::size_t frames = recorder.Samples().size() / 2;
    for (std::size_t i = 0; i + 480 < frames; i += 480)
      std::fprintf(f, "%zu %.3f\n", i, Ms(recorder.ArrivalTime(i) - clock.FrameTime(i)));
    for (const TSend& send : sends) std::fprintf(f, "send %zu %ld\n", send.Target, clock.FrameAt(recorder, send.At));
    std::fclose(f);
    f = std::fopen((std::string(dump) + ".raw").c_str(), "wb");
    std::fwrite(recorder.Samples().data(), sizeof(float), recorder.Samples().size(), f);
    std::fclose(f);
  }
  for (std::size_t t = 0; t < ports.size(); ++t) PrintStats(ports[t], latencies[t], arrivals[t]);
}

void JackNotes(TProbe& probe, int count, int gapMs, int key, const std::vector<std::string>& ports) {
  TJackRecording& recording = probe.Recording();
  std::fill(recording.Samples.begin(), recording.Samples.end(), 0.0f);
  recording.Origin = probe.FrameNow();
  recording.On = true;
  std::vector<TSend> sends;
  auto next = Clock::now() + 200ms;
  for (int i = 0; i < count; ++i) {
    for (std::size_t t = 0; t < ports.size(); ++t) {
      std::this_thread::sleep_until(next);
      next += std::chrono::milliseconds(gapMs);
      TMidiOut* out = probe.Out(ports[t]);
      TSend send{t, {}, 0};
      if (out && probe.Send(*out, key, 127, send.At, send.Frame)) sends.push_back(send);
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
  recording.On = false;
  std::this_thread::sleep_for(50ms);  // the last period written
  const double rate = probe.Rate();
  const long gap = static_cast<long>(gapMs * rate / 1000);
  std::vector<std::vector<double>> frames(ports.size());
  for (const TSend& send : sends) {
    const long from = static_cast<long>(send.Frame - recording.Origin);
    if (const auto onset = Onset(recording.Samples, 1, from, from + gap * 3 / 4, gap / 5))
      frames[send.Target].push_back(static_cast<double>(static_cast<long>(*onset) - from));
  }
  for (std::size_t t = 0; t < ports.size(); ++t) {
    std::vector<double> ms;
    for (double f : frames[t]) ms.push_back(f * 1000 / rate);
    double jitter = 0;
    if (!ms.empty()) jitter = *std::max_element(ms.begin(), ms.end()) - *std::min_element(ms.begin(), ms.end());
    char extra[64];
    std::snprintf(extra, sizeof extra, " %.2f %.3f", Median(ms), jitter);
    PrintStats(ports[t], frames[t], extra);
  }
}

// The first row of the editor's designed client area: the window's grey at x = 4, which the menu
// bar above it does not share.
int ClientTop(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return -1;
  XImage* column = XGetImage(display, window, 4, 0, 1, static_cast<unsigned>(attributes.height),
                             AllPlanes, ZPixmap);
  if (column == nullptr) return -1;
  int top = -1;
  for (int y = 0; y < attributes.height && top < 0; ++y)
    if ((XGetPixel(column, 0, y) & 0xffffff) == 0x808080) top = y;
  XDestroyImage(column);
  return top;
}

void Preview(int count, int gapMs, Window window, const std::string& file) {
  std::unique_ptr<Display, int (*)(Display*)> x(XOpenDisplay(nullptr), XCloseDisplay);
  if (!x) {
    std::fprintf(stderr, "preview: no X display\n");
    return;
  }
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x.get(), window, DefaultRootWindow(x.get()), 0, 0, &left, &top, &child);
  const int clientTop = ClientTop(x.get(), window);
  if (clientTop < 0) {
    std::fprintf(stderr, "preview: the editor's client area was not found\n");
    return;
  }
  // The first file of the list sits at (60, 143) of the designed client area; a click there
  // gives the list the focus (and plays that file, before the recording).
  XTestFakeMotionEvent(x.get(), -1, left + 60, top + clientTop + 143, CurrentTime);
  XTestFakeButtonEvent(x.get(), 1, True, CurrentTime);
  XTestFakeButtonEvent(x.get(), 1, False, CurrentTime);
  XFlush(x.get());
  std::this_thread::sleep_for(800ms);

  SinkRecorder recorder(5);
  if (const std::string error = recorder.Start(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  const KeyCode down = XKeysymToKeycode(x.get(), XK_Down);
  std::vector<TSend> sends;
  std::vector<pid_t> children;
  auto next = Clock::now() + 200ms;
  for (int i = 0; i < count; ++i) {
    std::this_thread::sleep_until(next);
    next += std::chrono::milliseconds(gapMs);
    XTestFakeKeyEvent(x.get(), down, True, CurrentTime);
    sends.push_back({0, Clock::now(), 0});
    XFlush(x.get());
    std::this_thread::sleep_for(20ms);
    XTestFakeKeyEvent(x.get(), down, False, CurrentTime);
    XFlush(x.get());

    std::this_thread::sleep_until(next);
    next += std::chrono::milliseconds(gapMs);
    std::string program = "paplay";
    std::string path = file;
    char* argv[] = {program.data(), path.data(), nullptr};
    pid_t pid = -1;
    const auto at = Clock::now();
    if (posix_spawnp(&pid, "paplay", nullptr, nullptr, argv, environ) == 0) {
      sends.push_back({1, at, 0});
      children.push_back(pid);
    }
  }
  recorder.Stop(std::chrono::milliseconds(gapMs));
  for (pid_t pid : children) waitpid(pid, nullptr, 0);
  std::vector<std::vector<double>> latencies(2), arrivals(2);
  const long gap = static_cast<long>(gapMs) * SinkRecorder::kRate / 1000;
  const TLocalClock clock(recorder);
  for (const TSend& send : sends) {
    const long from = clock.FrameAt(recorder, send.At) - SinkRecorder::kRate / 1000;
    if (const auto onset = Onset(recorder.Samples(), SinkRecorder::kChannels, from, from + gap * 3 / 4,
                                 gap / 5)) {
      latencies[send.Target].push_back(Ms(clock.FrameTime(*onset) - send.At));
      arrivals[send.Target].push_back(Ms(recorder.ArrivalTime(*onset) - send.At));
    }
  }
  PrintStats("editor", latencies[0], arrivals[0]);
  PrintStats("paplay", latencies[1], arrivals[1]);
}

void Groove(TProbe& probe, double seconds, const std::string& port, int toneKey,
            const std::vector<int>& keys) {
  TMidiOut* out = probe.Out(port);
  if (out == nullptr || keys.empty()) return;
  SinkRecorder recorder(20);
  if (const std::string error = recorder.Start(); !error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  Clock::time_point toneAt;
  jack_nframes_t frame = 0;
  if (!probe.Send(*out, toneKey, 127, toneAt, frame)) return;
  // Sixteenth notes at 180 BPM: four to a beat of 1/3 s.
  const auto sixteenth = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(60.0 / 180 / 4));
  auto next = toneAt + 100ms;
  const auto end = toneAt + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (std::size_t i = 0; next < end; ++i, next += sixteenth) {
    std::this_thread::sleep_until(next);
    Clock::time_point at;
    probe.Send(*out, keys[i % keys.size()], 100, at, frame);
  }
  recorder.Stop(200ms);
  const std::vector<float>& samples = recorder.Samples();
  const int channels = SinkRecorder::kChannels;
  const auto onset = Onset(samples, channels, FrameAt(recorder, toneAt), FrameAt(recorder, toneAt + 1s), 0);
  if (!onset) {
    std::printf("result %s - - - -\n", port.c_str());
    return;
  }
  // From 10 ms after the tone starts to the groove's end, in 5 ms windows: a window is silent
  // when its peak is under a tenth of the median window's (the tone is steady, the hits only add).
  const long window = SinkRecorder::kRate / 200;
  const long first = static_cast<long>(*onset) + SinkRecorder::kRate / 100;
  const long last = std::min(FrameAt(recorder, end), static_cast<long>(samples.size() / channels));
  std::vector<float> peaks;
  for (long w = first; w + window <= last; w += window) {
    float peak = 0;
    for (long f = w; f < w + window; ++f)
      for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(samples[static_cast<std::size_t>(f * channels + c)]));
    peaks.push_back(peak);
  }
  std::vector<float> sorted = peaks;
  std::sort(sorted.begin(), sorted.end());
  const float floor = sorted.empty() ? 0 : sorted[sorted.size() / 2] / 10;
  long run = 0, longest = 0, silent = 0;
  for (float peak : peaks) {
    run = peak < floor ? run + 1 : 0;
    silent += peak < floor;
    longest = std::max(longest, run);
  }
  // The longest run of samples near zero, to the sample: the tone's zero crossings last well
  // under one sample at this level, so anything longer is a gap of the stream.
  long quiet = 0, longestQuiet = 0;
  for (long f = first; f < last; ++f) {
    bool still = true;
    for (int c = 0; c < channels; ++c)
      still = still && std::fabs(samples[static_cast<std::size_t>(f * channels + c)]) < 1e-3f;
    quiet = still ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  std::printf("result %s %.1f %ld %zu %.2f\n", port.c_str(), static_cast<double>(longest) * 5, silent,
              peaks.size(), static_cast<double>(longestQuiet) * 1000 / SinkRecorder::kRate);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> ports(argv + 1, argv + argc);
  TProbe probe;
  if (!probe.Open(ports)) return 1;
  std::printf("ready\n");
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "quit") break;
    if (command == "wait-connected") {
      std::string port;
      double seconds = 0;
      words >> port >> seconds;
      std::printf("result %s %s\n", port.c_str(), probe.WaitConnected(port, seconds) ? "yes" : "no");
    } else if (command == "connect-midi") {
      std::string port, regex;
      words >> port >> regex;
      std::printf("result %d\n", probe.ConnectMidi(port, regex));
    } else if (command == "connect-audio") {
      std::string regex;
      words >> regex;
      std::printf("result %d\n", probe.ConnectAudio(regex));
    } else if (command == "pulse-notes" || command == "jack-notes") {
      int count = 0, gap = 0, key = 0;
      words >> count >> gap >> key;
      std::vector<std::string> targets;
      for (std::string t; words >> t;) targets.push_back(t);
      if (command == "pulse-notes")
        PulseNotes(probe, count, gap, key, targets);
      else
        JackNotes(probe, count, gap, key, targets);
    } else if (command == "preview") {
      int count = 0, gap = 0;
      unsigned long window = 0;
      std::string file;
      words >> count >> gap >> window >> file;
      Preview(count, gap, static_cast<Window>(window), file);
    } else if (command == "groove") {
      double seconds = 0;
      std::string port;
      int tone = 0;
      words >> seconds >> port >> tone;
      std::vector<int> keys;
      for (int k; words >> k;) keys.push_back(k);
      Groove(probe, seconds, port, tone, keys);
    } else {
      std::fprintf(stderr, "zb6_latency_probe: unknown command: %s\n", line.c_str());
    }
    std::printf("end\n");
    std::fflush(stdout);
  }
  return 0;
}
