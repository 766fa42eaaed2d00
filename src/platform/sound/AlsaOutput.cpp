#include "platform/sound/AlsaOutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <system_error>

#include <pthread.h>
#include <sched.h>

namespace zb6 {
namespace {

constexpr unsigned kChannels = 2;
constexpr unsigned kRate = 44100;
// Periods per buffer: the thread renders a period whenever one has been played. Short periods
// make the sound server take the stream in small bites.
constexpr unsigned kPeriods = 4;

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

bool AlsaOutput::Open(SoundRenderer& renderer) {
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
    CloseDevice();
    failure_ = std::string("the sound device \"") + device_ + "\" takes no sound this program makes";
    return false;
  }
  quit_ = false;
  renderer.Start(channels_, rate_);
  try {
    thread_ = std::thread([this, &renderer] { Run(renderer); });
  } catch (const std::system_error&) {
    CloseDevice();
    failure_ = "the sound thread cannot be started";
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
  unsigned buffer = static_cast<unsigned>(bufferMs_ * 1000.0), period = buffer / kPeriods;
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

  // Started once the buffer is full: the thread renders ahead until the device blocks it, and
  // the pulse plugin makes this the server's prebuffer too.
  const snd_pcm_uframes_t startFrames = bufferFrames;
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  if (snd_pcm_sw_params_current(pcm_, sw) < 0 ||
      snd_pcm_sw_params_set_start_threshold(pcm_, sw, startFrames) < 0 ||
      snd_pcm_sw_params_set_avail_min(pcm_, sw, periodFrames) < 0 ||
      snd_pcm_sw_params(pcm_, sw) < 0)
    return false;

  channels_ = static_cast<int>(channels);
  rate_ = static_cast<int>(rate);
  periodFrames_ = periodFrames;
  latencyFrames_ = bufferFrames;
  const std::size_t samples = periodFrames * channels;
  block_.assign(samples, 0.0f);
  converted32_.assign(format_ == SND_PCM_FORMAT_S32 ? samples : 0, 0);
  converted16_.assign(format_ == SND_PCM_FORMAT_S16 ? samples : 0, 0);
  return snd_pcm_prepare(pcm_) == 0;
}

void AlsaOutput::Run(SoundRenderer& renderer) {
  // Ahead of the windows, the analysis and other programs' builds when the system allows it
  // (root, an RLIMIT_RTPRIO above 10, or a group given one such as audio).
  sched_param priority{};
  priority.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 10);
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
  while (!quit_.load(std::memory_order_acquire)) {
    renderer.Render(block_.data(), periodFrames_);
    if (!Write(block_.data(), periodFrames_)) {
      renderer.OutputFailed();
      return;
    }
  }
}

bool AlsaOutput::Write(const float* frames, std::size_t count) {
  const std::size_t samples = count * static_cast<std::size_t>(channels_);
  const void* data = frames;
  if (format_ == SND_PCM_FORMAT_S32) {
    std::transform(frames, frames + samples, converted32_.begin(), ToInteger<std::int32_t>);
    data = converted32_.data();
  } else if (format_ == SND_PCM_FORMAT_S16) {
    std::transform(frames, frames + samples, converted16_.begin(), ToInteger<std::int16_t>);
    data = converted16_.data();
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::size_t frameBytes = static_cast<std::size_t>(snd_pcm_frames_to_bytes(pcm_, 1));
  std::size_t done = 0;
  while (done < count && !quit_.load(std::memory_order_acquire)) {
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, bytes + done * frameBytes, count - done);
    if (written >= 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    // An underrun or a suspend is recovered from, and the frames are written after it.
    if (written == -EPIPE) underruns_.fetch_add(1, std::memory_order_relaxed);
    if (const int error = snd_pcm_recover(pcm_, static_cast<int>(written), 1); error < 0) {
      failure_ = std::string("the sound device failed (") + snd_strerror(error) + ")";
      return false;
    }
  }
  return true;
}

void AlsaOutput::Close() {
  // The thread sees it after its write, within a period.
  quit_ = true;
  if (thread_.joinable()) thread_.join();
  CloseDevice();
}

void AlsaOutput::CloseDevice() {
  if (pcm_ == nullptr) return;
  snd_pcm_drop(pcm_);
  snd_pcm_close(pcm_);
  pcm_ = nullptr;
  channels_ = rate_ = 0;
  periodFrames_ = latencyFrames_ = 0;
}

}  // namespace zb6
