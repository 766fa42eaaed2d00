#pragma once
// The sound device through ALSA: its default output, which on a desktop leads to the sound
// server (through ALSA's pulse plugin) and elsewhere to the sound card. Only that one device is
// opened: nothing is probed or enumerated.
//
// The device is opened in one shape for every sound: stereo (or what the device offers nearest
// to it) float frames at 44.1 kHz, or the device's nearest rate. A thread of the output's own
// renders a period and writes it, blocking while the device's buffer is full: the device's
// clock drives the mix, and what is rendered is heard a buffer later. ALSA's error messages are
// kept off the terminal for the whole process from the first Open on.

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zb6 {

class AlsaOutput final : public SoundOutput {
 public:
  // The device's name in ALSA's configuration, and the buffer asked of it: what is rendered is
  // heard about this much later.
  explicit AlsaOutput(const char* device = "default", double bufferMs = 35.0)
      : device_(device), bufferMs_(bufferMs) {}
  ~AlsaOutput() override;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  bool Open(SoundRenderer& renderer) override;
  void Close() override;
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  std::size_t LatencyFrames() const override { return latencyFrames_; }
  std::string Failure() const override { return failure_; }
  std::size_t Underruns() const override { return underruns_.load(std::memory_order_relaxed); }

 private:
  bool Configure();
  void Run(SoundRenderer& renderer);
  bool Write(const float* frames, std::size_t count);
  void CloseDevice();

  const char* device_;
  double bufferMs_;
  snd_pcm_t* pcm_ = nullptr;
  snd_pcm_format_t format_ = SND_PCM_FORMAT_UNKNOWN;
  int channels_ = 0;
  int rate_ = 0;
  std::size_t periodFrames_ = 0;
  std::size_t latencyFrames_ = 0;
  std::string failure_;  // written before the thread starts or by it before it ends
  std::atomic<std::size_t> underruns_{0};
  std::atomic<bool> quit_{false};
  std::thread thread_;
  // The period's frames as rendered, and in the device's integer format when it takes no float.
  std::vector<float> block_;
  std::vector<std::int32_t> converted32_;
  std::vector<std::int16_t> converted16_;
};

}  // namespace zb6
