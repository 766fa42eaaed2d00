#include "platform/sound/AlsaOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>

namespace zb6 {
namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned kRate = 44100;
// The device's buffer: room for a busy moment. The engine keeps it filled only to its lead, judged
// by the device's whole delay (what the server holds as well), so a sound is heard a lead from
// now however long the buffer. A short buffer (under 10 ms through the pulse plugin) let the
// sound drop out whenever the machine was busy for a moment.
constexpr unsigned kBufferMicroseconds = 60'000;
// Short periods make the sound server take the stream in small bites, so that the delay it
// reports stays near what is queued instead of jumping by a large bite.
constexpr unsigned kPeriodMicroseconds = 5'000;
// The device starts playing once this much is in. Started with one period in, the stream dropped
// out on a busy machine before its thread was given the processor again.
constexpr unsigned kStartMicroseconds = 10'000;
// After a sound, a buffer's worth of silence and this margin: once the device has taken all of
// it, every frame of the sound has gone past the buffer.
constexpr double kDrainMarginSeconds = 0.010;

void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// Scales [-1, 1] to a signed integer sample, clipping what lies outside.
template <class TSample>
TSample ToInteger(float value) {
  constexpr double kScale = static_cast<double>(std::numeric_limits<TSample>::max());
  const double scaled = std::clamp(static_cast<double>(value), -1.0, 1.0) * kScale;
  return static_cast<TSample>(scaled);
}

}  // namespace

AlsaOutput::~AlsaOutput() {
  Close();
}

bool AlsaOutput::Open() {
  if (pcm_ != nullptr) return true;
  static std::once_flag quietened;
  std::call_once(quietened, [] {
    snd_lib_error_set_handler(&QuietAlsa);
  });
  failure_.clear();
  if (const int error = snd_pcm_open(&pcm_, device_, SND_PCM_STREAM_PLAYBACK, 0); error < 0) {
    pcm_ = nullptr;
    failure_ = std::string("the sound device \"") + device_ + "\" cannot be opened (" +
               snd_strerror(error) + ")";
    return false;
  }
  if (!Configure()) {
    Close();
    failure_ = std::string("the sound device \"") + device_ + "\" takes no sound this program makes";
    return false;
  }
  return true;
}

bool AlsaOutput::Configure() {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  if (snd_pcm_hw_params_any(pcm_, hw) < 0 ||
      snd_pcm_hw_params_set_access(pcm_, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0)
    return false;
  // Float where the device takes it; a bare sound card may take only integers.
  format_ = SND_PCM_FORMAT_UNKNOWN;
  for (const snd_pcm_format_t format :
       {SND_PCM_FORMAT_FLOAT, SND_PCM_FORMAT_S32, SND_PCM_FORMAT_S16}) {
    if (snd_pcm_hw_params_set_format(pcm_, hw, format) == 0) {
      format_ = format;
      break;
    }
  }
  unsigned channels = kChannels, rate = kRate;
  unsigned buffer = kBufferMicroseconds, period = kPeriodMicroseconds;
  if (format_ == SND_PCM_FORMAT_UNKNOWN ||
      snd_pcm_hw_params_set_channels_near(pcm_, hw, &channels) < 0 ||
      snd_pcm_hw_params_set_rate_near(pcm_, hw, &rate, nullptr) < 0 ||
      snd_pcm_hw_params_set_buffer_time_near(pcm_, hw, &buffer, nullptr) < 0 ||
      snd_pcm_hw_params_set_period_time_near(pcm_, hw, &period, nullptr) < 0 ||
      snd_pcm_hw_params(pcm_, hw) < 0)
    return false;
  snd_pcm_uframes_t bufferFrames = 0, periodFrames = 0;
  snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames);
  snd_pcm_hw_params_get_period_size(hw, &periodFrames, nullptr);

  // The pulse plugin makes this the server's prebuffer too, so the server waits for it as well.
  const snd_pcm_uframes_t startFrames = std::min<snd_pcm_uframes_t>(
      bufferFrames, std::uint64_t{kStartMicroseconds} * rate / 1'000'000);
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  if (snd_pcm_sw_params_current(pcm_, sw) < 0 ||
      snd_pcm_sw_params_set_start_threshold(pcm_, sw, startFrames) < 0 ||
      snd_pcm_sw_params_set_avail_min(pcm_, sw, periodFrames) < 0 ||
      snd_pcm_sw_params(pcm_, sw) < 0)
    return false;

  channels_ = static_cast<int>(channels);
  rate_ = static_cast<int>(rate);
  drainFrames_ = bufferFrames + static_cast<std::size_t>(kDrainMarginSeconds * rate);
  bufferFrames_ = bufferFrames;
  // Prepared now, so that the first sound goes straight out. A sound shorter than the start
  // threshold starts with the silence written after it.
  return snd_pcm_prepare(pcm_) == 0;
}

bool AlsaOutput::Write(const float* frames, std::size_t count) {
  if (pcm_ == nullptr) return false;
  const std::size_t samples = count * static_cast<std::size_t>(channels_);
  const void* data = frames;
  if (format_ == SND_PCM_FORMAT_S32) {
    converted32_.resize(samples);
    std::transform(frames, frames + samples, converted32_.begin(), ToInteger<std::int32_t>);
    data = converted32_.data();
  } else if (format_ == SND_PCM_FORMAT_S16) {
    converted16_.resize(samples);
    std::transform(frames, frames + samples, converted16_.begin(), ToInteger<std::int16_t>);
    data = converted16_.data();
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t frameBytes = static_cast<std::size_t>(snd_pcm_frames_to_bytes(pcm_, 1));
  std::size_t done = 0;
  while (done < count) {
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes + done * frameBytes, count - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    // An underrun or a suspend is recovered from, and the frames are written after it.
    if (written == -EPIPE) ++underruns_;
    if (const int error = snd_pcm_recover(pcm_, static_cast<int>(written), 1); error < 0) {
      failure_ = std::string("the sound device failed (") + snd_strerror(error) + ")";
      Close();
      return false;
    }
  }
  return true;
}

void AlsaOutput::Stop() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(pcm_);
  if (snd_pcm_prepare(pcm_) < 0) Close();
}

std::size_t AlsaOutput::Queued() const {
  if (pcm_ == nullptr || snd_pcm_state(pcm_) != SND_PCM_STATE_RUNNING) return 0;
  // The delay, not the buffer's fill: through the pulse plugin the fill is only what the server
  // has not taken yet, while the server still holds what it took.
  snd_pcm_sframes_t delay = 0;
  if (snd_pcm_delay(pcm_, &delay) < 0 || delay < 0) return 0;
  return static_cast<std::size_t>(delay);
}

void AlsaOutput::Close() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  channels_ = rate_ = 0;
  drainFrames_ = bufferFrames_ = 0;
}

}  // namespace zb6
