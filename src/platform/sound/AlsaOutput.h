#pragma once
// The sound device: ALSA's default output, which on a desktop leads to the sound server
// (PulseAudio or PipeWire, through ALSA's pulse plugin) and elsewhere to the sound card. Only
// that one device is opened: nothing is probed or enumerated, so starting costs a few
// megabytes and milliseconds.
//
// The device is opened once, in one shape for every sound: stereo (or what the device offers
// nearest to it) float frames at 44.1 kHz, the rate of most samples, or the device's nearest
// rate when it refuses that; the engine fits each sound to the shape. So a play never waits for
// the device to be reopened. ALSA's error messages are kept off the terminal for the whole
// process from the first Open on.

#include <alsa/asoundlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zb6 {

class AlsaOutput final : public SoundOutput {
 public:
  // The device's name in ALSA's configuration.
  explicit AlsaOutput(const char* device = "default") : device_(device) {}
  ~AlsaOutput() override;
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  bool Open() override;
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  bool Write(const float* frames, std::size_t count) override;
  std::size_t DrainFrames() const override { return drainFrames_; }
  void Stop() override;
  std::size_t Queued() const override;
  std::string Failure() const override { return failure_; }
  std::size_t Underruns() const override { return underruns_; }

 private:
  bool Configure();
  void Close();

  const char* device_;
  snd_pcm_t* pcm_ = nullptr;
  snd_pcm_format_t format_ = SND_PCM_FORMAT_UNKNOWN;
  int channels_ = 0;
  int rate_ = 0;
  std::size_t drainFrames_ = 0;
  std::size_t bufferFrames_ = 0;
  std::string failure_;
  std::size_t underruns_ = 0;
  // The frames in the device's integer format, when it takes no float.
  std::vector<std::int32_t> converted32_;
  std::vector<std::int16_t> converted16_;
};

}  // namespace zb6
