#pragma once
// The sound server through PulseAudio's own protocol (PipeWire's pulse server answers the same):
// one float stream at 44.1 kHz, stereo, with a small target latency. The server asks for frames
// when its buffer has room, on the stream's own thread, which renders them straight into the
// server's memory: the server's clock drives the mix.

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/sound/SoundOutput.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace zb6 {

class PulseOutput final : public SoundOutput {
 public:
  // What is rendered is heard about `latencyMs` later (the server may grant more).
  explicit PulseOutput(double latencyMs = 10.0) : latencyMs_(latencyMs) {}
  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  bool Open(SoundRenderer& renderer) override;
  void Close() override;
  // Corks the stream: the server stops asking for frames and its sink may suspend.
  void SetIdle(bool idle) override;
  int Channels() const override { return 2; }
  int Rate() const override { return 44100; }
  std::size_t LatencyFrames() const override { return latencyFrames_; }
  std::size_t Underruns() const override { return underruns_.load(std::memory_order_relaxed); }
  std::string Failure() const override { return failure_; }

 private:
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);
  void Fail(const std::string& why);

  double latencyMs_;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  SoundRenderer* renderer_ = nullptr;
  bool ready_ = false;    // under the loop's lock
  bool failed_ = false;   // under the loop's lock
  bool closing_ = false;  // under the loop's lock
  bool prioritised_ = false;  // the stream's thread's
  std::size_t latencyFrames_ = 0;
  std::string failure_;
  std::atomic<std::size_t> underruns_{0};
};

}  // namespace zb6
