#pragma once
// A JACK server's graph (PipeWire's JACK server answers the same): a client "ZB6edit" with the
// output ports out_L and out_R, connected to the first two system playback ports, and the MIDI
// input port midi_in. The server's process callback renders each period; the notes that came
// in on midi_in during it are mixed in at their own frames, so they sound sample-accurately,
// one period (the playback latency) after they arrived, without jitter (at the mixer's rate; at
// another, the engine converts the mix and a note sounds from the start of its period).

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zb6 {

class JackOutput final : public SoundOutput {
 public:
  JackOutput() = default;
  ~JackOutput() override;
  JackOutput(const JackOutput&) = delete;
  JackOutput& operator=(const JackOutput&) = delete;

  bool Open(SoundRenderer& renderer) override;
  void Close() override;
  int Channels() const override { return 2; }
  int Rate() const override { return rate_; }
  std::size_t LatencyFrames() const override { return latencyFrames_; }
  std::string Failure() const override { return failure_; }

 private:
  static int OnProcess(jack_nframes_t frames, void* self);
  static void OnShutdown(jack_status_t code, const char* reason, void* self);

  jack_client_t* client_ = nullptr;
  std::array<jack_port_t*, 2> outs_{};
  jack_port_t* midi_ = nullptr;
  SoundRenderer* renderer_ = nullptr;
  int rate_ = 0;
  std::size_t latencyFrames_ = 0;
  std::string failure_;
  std::atomic<bool> closing_{false};
  // The audio thread's own, made at Open: a period interleaved, and the notes read from it.
  std::vector<float> interleaved_;
  std::vector<TOutputNote> notes_;
};

}  // namespace zb6
