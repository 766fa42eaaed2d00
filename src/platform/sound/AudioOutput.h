#pragma once
// The way out to the sound device: PortAudio, initialised once per process on first use (never
// before), with the audio libraries' own diagnostics kept off the terminal, and one blocking
// float output stream that stays open between plays of the same shape.
//
// From the first play on, ALSA's error messages are silenced for the whole process; stderr is
// sent to /dev/null only while PortAudio starts, opens a stream or shuts down.
// Not thread-safe: one thread at a time (SoundEngine serialises its use).

#include <cstddef>

namespace zb6 {

class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  // Closes the stream and terminates PortAudio (at process exit for the engine's output).
  ~AudioOutput();

  // Opens (or keeps) a stream for `channels` x `rate`; when the device refuses that shape, the
  // nearest it takes: stereo or mono, then the device's own rate. False when there is no output
  // device or none of the shapes opens. Channels() and Rate() tell what was opened.
  bool Open(int channels, int rate);
  int Channels() const { return channels_; }
  int Rate() const { return rate_; }

  // Starts the audio system if it is not running yet; false when there is no output device.
  bool Initialise();

  bool Start();
  // Blocks until the device has room for all of `frames` interleaved frames.
  bool Write(const float* frames, std::size_t count);
  // Returns once everything written has gone to the device, then stops.
  void Finish();
  // Stops at once, dropping what has not been played.
  void Abort();

 private:
  bool TryOpen(int device, int channels, int rate);
  void Close();

  bool initialised_ = false;
  void* stream_ = nullptr;  // PaStream
  bool running_ = false;
  int channels_ = 0;
  int rate_ = 0;
  std::size_t latencyFrames_ = 0;  // the latency the stream reports
  std::size_t drainFrames_ = 0;    // silence after a sound: the buffer's length and a margin
};

}  // namespace zb6
