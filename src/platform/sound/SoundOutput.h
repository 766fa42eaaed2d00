#pragma once
// Where the sound engine's frames go: a device driven by its own clock (ALSA, PulseAudio,
// JACK), or in a test a recording fake. The output asks for each block when the device wants
// it, on the output's own thread: the audio thread. What it asks for is rendered then and heard
// the output's latency later, so a sound asked for now is heard after that latency and a block.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zb6 {

// A MIDI note-on that an output took in with its frames, at its frame inside the block.
struct TOutputNote {
  std::uint32_t Frame = 0;
  int Key = 0;
  int Velocity = 0;  // 1..127
};

class SoundRenderer {
 public:
  virtual ~SoundRenderer() = default;
  // The output's shape, told inside Open before the first Render, on Open's thread.
  virtual void Start(int channels, int rate) = 0;
  // The audio thread: fills `frames` interleaved frames in the output's shape. Never waits,
  // allocates, frees or throws.
  // With the notes that sound from their frames on (in frame order, each below `frames`).
  virtual void Render(float* out, std::size_t frames, const TOutputNote* notes,
                      std::size_t count) noexcept = 0;
  void Render(float* out, std::size_t frames) noexcept { Render(out, frames, nullptr, 0); }
  // The output stopped on its own (the device or the server went away), with the reason in
  // Failure(). Called once, from a thread other than the one rendering, after the last Render.
  virtual void OutputFailed() noexcept = 0;
};

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // Opens the device, tells `renderer` its shape and starts asking it for frames; false when
  // there is no device (Failure() tells why; a later call tries again). The shape stays until
  // the output is closed.
  virtual bool Open(SoundRenderer& renderer) = 0;
  // Stops asking for frames and closes the device: once it returns, no Render runs.
  virtual void Close() = 0;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  // Frames from a Render to the moment its first frame is heard, as the device reports it.
  virtual std::size_t LatencyFrames() const = 0;
  // With nothing to play for a while: an output that can stops asking for frames and lets the
  // server or device rest (a corked stream); false again, it asks at once. Outputs that cannot
  // go on asking (the default).
  virtual void SetIdle(bool /*idle*/) {}
  // How often the device ran dry since it was opened (it then went on after a gap).
  virtual std::size_t Underruns() const { return 0; }
  // Why the last Open failed or the output stopped, in words for the user.
  virtual std::string Failure() const { return {}; }
};

}  // namespace zb6
