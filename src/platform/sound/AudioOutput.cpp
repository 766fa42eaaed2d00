#include "platform/sound/AudioOutput.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <vector>

namespace zb6 {
namespace {

// The output buffer. The device's low latency (under 10 ms through the pulse plugin) let the
// sound drop out whenever the machine was busy for a moment; a fuller buffer costs nothing at the
// start (the first write goes out at once) nor at the end (see kDrainMarginSeconds).
constexpr double kMinOutputLatencySeconds = 0.100;

// Stopping was seen to cut the last 9-22 ms of a sound. So a sound is followed by a buffer's
// worth of silence plus this margin: once all of it has been taken into the buffer, every frame
// of the sound has gone past it to the server, and the silence is all that stopping can cut.
// The buffer is measured, not taken from the reported latency, which was seen to fall 25 ms
// short of it.
constexpr double kDrainMarginSeconds = 0.010;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// PortAudio's probing writes its failures (and JACK's) straight to stderr, dozens of lines on
// a machine without a sound card. Only stderr is quietened, only while PortAudio is probing.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

PaStream* Stream(void* stream) {
  return static_cast<PaStream*>(stream);
}

}  // namespace

AudioOutput::~AudioOutput() {
  Close();
  if (initialised_) {
    QuietStderr quiet;
    Pa_Terminate();
  }
}

bool AudioOutput::Initialise() {
  if (initialised_) return true;
  static std::once_flag alsaQuietened;
  std::call_once(alsaQuietened, [] { snd_lib_error_set_handler(&QuietAlsa); });
  QuietStderr quiet;
  if (Pa_Initialize() != paNoError) return false;
  if (Pa_GetDefaultOutputDevice() == paNoDevice) {
    // No device now; a later play probes again (a sound server may have come up meanwhile).
    Pa_Terminate();
    return false;
  }
  initialised_ = true;
  return true;
}

bool AudioOutput::Open(int channels, int rate) {
  if (stream_ != nullptr && channels == channels_ && rate == rate_) return true;
  Close();
  if (!Initialise()) return false;
  const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  if (info == nullptr) return false;

  std::vector<int> channelChoices{channels};
  for (int c : {2, 1})
    if (c != channels && c <= info->maxOutputChannels) channelChoices.push_back(c);
  std::vector<int> rateChoices{rate};
  const int deviceRate = static_cast<int>(info->defaultSampleRate);
  if (deviceRate > 0 && deviceRate != rate) rateChoices.push_back(deviceRate);

  QuietStderr quiet;
  for (int r : rateChoices)
    for (int c : channelChoices)
      if (TryOpen(device, c, r)) return true;
  return false;
}

bool AudioOutput::TryOpen(int device, int channels, int rate) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  PaStreamParameters parameters{};
  parameters.device = device;
  parameters.channelCount = channels;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = std::max(info->defaultLowOutputLatency, kMinOutputLatencySeconds);
  if (Pa_IsFormatSupported(nullptr, &parameters, rate) != paFormatIsSupported) return false;
  PaStream* stream = nullptr;
  if (Pa_OpenStream(&stream, nullptr, &parameters, rate, paFramesPerBufferUnspecified, paNoFlag,
                    nullptr, nullptr) != paNoError)
    return false;
  stream_ = stream;
  channels_ = channels;
  rate_ = rate;
  const PaStreamInfo* streamInfo = Pa_GetStreamInfo(stream);
  latencyFrames_ =
      static_cast<std::size_t>((streamInfo != nullptr ? streamInfo->outputLatency : 0.0) * rate);
  return true;
}

void AudioOutput::Close() {
  if (stream_ == nullptr) return;
  if (running_) Pa_AbortStream(Stream(stream_));
  Pa_CloseStream(Stream(stream_));
  stream_ = nullptr;
  running_ = false;
  channels_ = rate_ = 0;
}

bool AudioOutput::Start() {
  if (stream_ == nullptr) return false;
  if (running_) return true;
  if (Pa_StartStream(Stream(stream_)) != paNoError) {
    Close();
    return false;
  }
  running_ = true;
  // Nothing is written yet, so all of the buffer is free.
  const long capacity = Pa_GetStreamWriteAvailable(Stream(stream_));
  const std::size_t buffer =
      std::max(latencyFrames_, capacity > 0 ? static_cast<std::size_t>(capacity) : 0);
  drainFrames_ = buffer + static_cast<std::size_t>(kDrainMarginSeconds * rate_);
  return true;
}

bool AudioOutput::Write(const float* frames, std::size_t count) {
  if (!running_) return false;
  const PaError error = Pa_WriteStream(Stream(stream_), frames, static_cast<unsigned long>(count));
  // An underflow only means the device waited for us; the frames were still taken.
  if (error == paNoError || error == paOutputUnderflowed) return true;
  Close();
  return false;
}

void AudioOutput::Finish() {
  if (!running_) return;
  const std::vector<float> silence(drainFrames_ * static_cast<std::size_t>(channels_), 0.0f);
  if (!silence.empty() && !Write(silence.data(), drainFrames_)) return;
  // The sound itself has gone to the server; waiting for the silence too would only add delay.
  if (Pa_AbortStream(Stream(stream_)) != paNoError) {
    Close();
    return;
  }
  running_ = false;
}

void AudioOutput::Abort() {
  if (!running_) return;
  if (Pa_AbortStream(Stream(stream_)) != paNoError) {
    Close();
    return;
  }
  running_ = false;
}

}  // namespace zb6
