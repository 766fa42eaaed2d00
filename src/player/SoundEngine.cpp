#include "player/SoundEngine.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/sound/AlsaOutput.h"
#include "platform/sound/ChannelMix.h"
#include "platform/sound/RateConverter.h"
#include "player/Sample.h"

namespace zb6 {
namespace {

Mixer::Settings EngineMix() {
  Mixer::Settings settings;
  settings.Rate = 44100;  // the rate AlsaOutput asks the device for
  settings.Channels = 2;
  return settings;
}

}  // namespace

struct SoundEngine::Playback {
  bool waited = false;
  bool ended = false;
  std::uint64_t endFrame = 0;
  bool failed = false;
  std::string failure;
};

double SoundEngine::LeadFromSetting(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultLeadMs;
  char* end = nullptr;
  const double ms = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(ms)) return kDefaultLeadMs;
  return std::clamp(ms, kMinLeadMs, kMaxLeadMs);
}

SoundEngine& SoundEngine::Instance() {
  static SoundEngine engine(std::make_unique<AlsaOutput>(),
                            LeadFromSetting(std::getenv("ZB6_SOUND_LEAD_MS")));
  return engine;
}

SoundEngine::SoundEngine(std::unique_ptr<SoundOutput> output, double leadMs)
    : output_(std::move(output)), leadMs_(leadMs), mixer_(EngineMix()) {
  mixer_.SetPreviewEnded([this](std::uint64_t id, std::uint64_t endFrame) { PreviewEnded(id, endFrame); });
  // Until the stream opens, a sound counts as played out once its end has been written and a
  // block more.
  settleFrames_ = static_cast<std::uint64_t>(leadMs_ * mixer_.Config().Rate / 1000.0) + kBlockFrames;
}

SoundEngine::~SoundEngine() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    FailPlaybacksLocked("the program is ending");
    changed_.notify_all();
  }
  if (stream_.joinable()) stream_.join();
}

bool SoundEngine::StartThreadLocked() {
  if (stream_.joinable()) return true;
  try {
    stream_ = std::thread([this] { StreamLoop(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SoundEngine::PreviewEnded(std::uint64_t id, std::uint64_t endFrame) {
  std::lock_guard lock(mutex_);
  const auto found = playbacks_.find(id);
  if (found == playbacks_.end()) return;
  found->second->ended = true;
  found->second->endFrame = endFrame;
  if (!found->second->waited) playbacks_.erase(found);
  changed_.notify_all();
}

void SoundEngine::FailPlaybacksLocked(const std::string& why) {
  for (auto& [id, playback] : playbacks_) {
    playback->failed = true;
    playback->failure = why;
  }
  playbacks_.clear();
  // What was queued for the stream will not play when it opens again.
  mixer_.DropPreview(true);
  changed_.notify_all();
}

bool SoundEngine::DoneLocked(const Playback& playback) const {
  return playback.failed ||
         (playback.ended && written_.load(std::memory_order_acquire) >= playback.endFrame + settleFrames_);
}

void SoundEngine::StopLocked() {
  if (state_ == OutputState::Open)
    mixer_.StopPreview();
  else
    mixer_.DropPreview();  // queued while the output starts: it has not sounded yet
}

void SoundEngine::Stop(bool untilSilent) {
  std::unique_lock lock(mutex_);
  StopLocked();
  if (!untilSilent || state_ != OutputState::Open) return;
  const auto found = playbacks_.find(current_);
  if (found == playbacks_.end()) return;
  const std::shared_ptr<Playback> playing = found->second;
  ++waiting_;
  changed_.wait(lock, [&] {
    return playing->failed ||
           (playing->ended && written_.load(std::memory_order_acquire) >= playing->endFrame);
  });
  --waiting_;
}

void SoundEngine::PrepareInBackground() {
  std::lock_guard lock(mutex_);
  if (state_ != OutputState::Closed || quit_) return;
  // Opening from now on: a play made meanwhile is queued instead of waiting for the start.
  state_ = OutputState::Opening;
  openWanted_ = true;
  if (!StartThreadLocked()) {
    state_ = OutputState::Closed;
    openWanted_ = false;
    return;
  }
  changed_.notify_all();
}

bool SoundEngine::EnsureOpen(std::string* failure) {
  std::unique_lock lock(mutex_);
  if (quit_ || !StartThreadLocked()) {
    if (failure) *failure = "the sound thread cannot be started";
    return false;
  }
  if (state_ == OutputState::Closed) {
    state_ = OutputState::Opening;
    openWanted_ = true;
    changed_.notify_all();
  }
  changed_.wait(lock, [&] { return state_ != OutputState::Opening || quit_; });
  if (state_ == OutputState::Open) return true;
  if (failure) *failure = failure_;
  return false;
}

bool SoundEngine::Play(std::unique_ptr<SoundSource> source, bool loop, bool wait,
                       std::string* failure) {
  const auto fail = [&](const std::string& why) {
    if (failure) *failure = why;
    return false;
  };
  std::string why;
  auto sample = DecodeSample(*source, mixer_.Config().Rate, mixer_.Config().Channels, why);
  std::unique_lock lock(mutex_);
  StopLocked();  // also when the new sound fails; a new preview cuts the old one anyway
  if (!sample) return fail("the sound cannot be decoded: " + why);
  if (quit_ || !StartThreadLocked()) return fail("the sound thread cannot be started");
  const bool started = state_ != OutputState::Closed;
  if (!started) {
    state_ = OutputState::Opening;
    openWanted_ = true;
  }
  auto playback = std::make_shared<Playback>();
  playback->waited = wait;
  current_ = mixer_.Preview(std::move(sample), loop);
  playbacks_[current_] = playback;
  changed_.notify_all();
  if (wait) {
    const std::uint64_t id = current_;
    ++waiting_;
    changed_.wait(lock, [&] { return DoneLocked(*playback); });
    --waiting_;
    playbacks_.erase(id);
    return playback->failed ? fail(playback->failure) : true;
  }
  if (started) return true;
  // The output was closed: this play opens it, and tells whether it could.
  changed_.wait(lock, [&] { return playback->failed || state_ == OutputState::Open; });
  return playback->failed ? fail(playback->failure) : true;
}

void SoundEngine::StreamLoop() {
  // Ahead of the windows, the analysis and other programs' builds when the system allows it
  // (root, an RLIMIT_RTPRIO above 10, or a group given one such as audio); else the lead alone
  // covers a busy moment. Set before the device is opened: the pulse plugin's own thread,
  // which hands the frames to the server, is started from here and inherits it.
  sched_param priority{};
  priority.sched_priority = std::max(1, sched_get_priority_min(SCHED_FIFO) + 10);
  realTime_.store(pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0,
                  std::memory_order_release);
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || openWanted_; });
    if (quit_) break;
    state_ = OutputState::Opening;
    openWanted_ = false;
    lock.unlock();
    const bool opened = output_->Open();
    const std::string why = opened ? std::string() : output_->Failure();
    lock.lock();
    if (!opened) {
      state_ = OutputState::Closed;
      failure_ = why.empty() ? "no sound output" : why;
      FailPlaybacksLocked(failure_);
      continue;
    }
    state_ = OutputState::Open;
    failure_.clear();
    settleFrames_ = static_cast<std::uint64_t>(leadMs_ * mixer_.Config().Rate / 1000.0) + kBlockFrames;
    changed_.notify_all();
    lock.unlock();
    bool ran = false;
    std::string broke;
    try {
      ran = RunStream();
      if (!ran) broke = output_->Failure();
    } catch (const std::exception& e) {
      broke = e.what();  // out of memory, or no converter for the device's rate
    }
    lock.lock();
    if (!ran && !quit_) {
      output_->Stop();
      state_ = OutputState::Closed;
      failure_ = broke.empty() ? "the sound output failed" : broke;
      FailPlaybacksLocked(failure_);
    }
  }
  lock.unlock();
  output_.reset();  // closes the device on the thread that used it
}

// Mixes and writes block after block until the engine ends (true) or the output fails (false),
// keeping the device's queue near the lead.
bool SoundEngine::RunStream() {
  const int mixChannels = mixer_.Config().Channels;
  const int outChannels = output_->Channels();
  const int outRate = output_->Rate();
  std::optional<RateConverter> converter;
  if (outRate != mixer_.Config().Rate) converter.emplace(mixer_.Config().Rate, outRate, outChannels);
  const auto leadFrames = static_cast<std::size_t>(leadMs_ * outRate / 1000.0);
  std::vector<float> mixed(kBlockFrames * static_cast<std::size_t>(mixChannels));
  std::vector<float> fitted(kBlockFrames * static_cast<std::size_t>(outChannels));
  std::vector<float> converted;
  const auto blockTime = std::chrono::microseconds(
      static_cast<std::int64_t>(kBlockFrames * 1'000'000.0 / mixer_.Config().Rate));
  while (!quit_.load(std::memory_order_acquire)) {
    sequencer_.Render(mixed.data(), kBlockFrames);
    MixChannels(mixed.data(), mixChannels, fitted.data(), outChannels, kBlockFrames);
    const float* out = fitted.data();
    std::size_t count = kBlockFrames;
    if (converter) {
      converted.clear();
      converter->Process(fitted.data(), kBlockFrames, converted);
      out = converted.data();
      count = converted.size() / static_cast<std::size_t>(outChannels);
    }
    if (count > 0 && !output_->Write(out, count)) return false;
    written_.fetch_add(kBlockFrames, std::memory_order_acq_rel);
    underruns_.store(output_->Underruns(), std::memory_order_release);
    if (waiting_.load(std::memory_order_acquire) > 0) {
      std::lock_guard lock(mutex_);
      changed_.notify_all();
    }
    // The device's buffer is long (a busy moment does not run it dry), but only the lead is
    // kept in it, so what is mixed now is heard a lead from now. A block waits at most two
    // blocks' time: a device whose delay does not come down to the lead (a server holding more
    // than it) is then still fed, instead of the stream stopping.
    const auto waitUntil = std::chrono::steady_clock::now() + 2 * blockTime;
    for (std::size_t queued = output_->Queued(); queued > leadFrames && !quit_;
         queued = output_->Queued()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= waitUntil) break;
      const auto wait = std::chrono::microseconds(
          static_cast<std::int64_t>((queued - leadFrames) * 1'000'000.0 / outRate));
      std::this_thread::sleep_for(std::clamp<std::chrono::microseconds>(
          wait, std::chrono::microseconds(500),
          std::chrono::duration_cast<std::chrono::microseconds>(waitUntil - now)));
    }
  }
  return true;
}

}  // namespace zb6
