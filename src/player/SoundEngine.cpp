#include "player/SoundEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <system_error>

#include "platform/sound/OutputChoice.h"
#include "platform/sound/ChannelMix.h"
#include "player/Sample.h"

namespace zb6 {
namespace {

using namespace std::chrono_literals;

// How often a caller waiting for a sound looks at the mixer, and the control thread frees what
// the audio thread let go of.
constexpr auto kWaitPoll = 2ms;
constexpr auto kCollectEvery = 100ms;
// Resting, the engine looks this often for a wake-up that came between its look and its wait.
constexpr auto kIdleLook = 50ms;
// How long an output must have run before it is opened again by itself when it fails.
constexpr auto kRunningBeforeRetry = 1s;
// Requests at the start of a stream that fill the device's buffer, not counted in a note's delay;
// the requests over which the longest is the delay; a pause after which the clock starts again.
constexpr std::uint64_t kSettlingRequests = 16;
constexpr std::uint64_t kRequestWindow = 512;
constexpr double kClockRestartNs = 20e6;
// Room for the frames converted to the output's rate that one request leaves over.
constexpr std::size_t kConvertedFrames = 16384;

Mixer::Settings EngineMix() {
  Mixer::Settings settings;
  settings.Rate = 44100;  // the rate the outputs ask the device for
  settings.Channels = 2;
  return settings;
}

}  // namespace

double SoundEngine::LeadFromSetting(const char* text) {
  if (text == nullptr || *text == '\0') return kDefaultLeadMs;
  char* end = nullptr;
  const double ms = std::strtod(text, &end);
  if (*end != '\0' || !std::isfinite(ms)) return kDefaultLeadMs;
  return std::clamp(ms, kMinLeadMs, kMaxLeadMs);
}

SoundEngine& SoundEngine::Instance() {
  // Without ZB6_SOUND_LEAD_MS each output keeps its own latency.
  const char* lead = std::getenv("ZB6_SOUND_LEAD_MS");
  const double leadMs = lead != nullptr && *lead != '\0' ? LeadFromSetting(lead) : 0.0;
  static SoundEngine engine(
      std::make_unique<OutputChoice>(OutputKindFromText(std::getenv("ZB6_SOUND_OUTPUT")), leadMs),
      leadMs);
  return engine;
}

SoundEngine::SoundEngine(std::unique_ptr<SoundOutput> output, double leadMs)
    : output_(std::move(output)), leadMs_(leadMs), mixer_(EngineMix()) {
  choice_ = dynamic_cast<OutputChoice*>(output_.get());
  // Without the engine's lock: a command may be queued while it is held.
  mixer_.SetWake([this] {
    wakeWanted_.store(true, std::memory_order_release);
    changed_.notify_all();
  });
  const auto channels = static_cast<std::size_t>(mixer_.Config().Channels);
  mixed_.resize(kBlockFrames * channels);
  fitted_.resize(kBlockFrames * channels);
}

SoundEngine::~SoundEngine() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    FailPlaybacksLocked("the program is ending");
    changed_.notify_all();
  }
  if (control_.joinable()) control_.join();
}

std::size_t SoundEngine::Underruns() const {
  return output_->Underruns();
}

double SoundEngine::LatencyMs() const {
  const int rate = outputRate_.load(std::memory_order_acquire);
  return rate > 0 ? 1000.0 * static_cast<double>(latencyFrames_.load(std::memory_order_acquire)) / rate
                  : 0.0;
}

// Inside the output's Open, before the audio thread runs: the only allocations of a stream.
void SoundEngine::Start(int channels, int rate) {
  outChannels_ = std::max(1, channels);
  outRate_ = rate;
  clockStarted_ = false;
  noteDelayFrames_ = kBlockFrames;
  requests_ = 0;
  requestMax_ = {0, 0};
  fitted_.assign(kBlockFrames * static_cast<std::size_t>(outChannels_), 0.0f);
  converted_.clear();
  converter_.reset();
  if (rate != mixer_.Config().Rate) {
    converter_.emplace(mixer_.Config().Rate, rate, outChannels_);
    converted_.reserve(kConvertedFrames * static_cast<std::size_t>(outChannels_));
  }
}

// In the output's rate: each note is hit at its own frame, the block split there.
void SoundEngine::RenderFitted(float* out, std::size_t frames, const TOutputNote* notes,
                               std::size_t count) noexcept {
  std::size_t next = 0;
  for (std::size_t done = 0; done < frames;) {
    for (; next < count && notes[next].Frame <= done; ++next)
      mixer_.HitKeyNow(notes[next].Key, notes[next].Velocity);
    std::size_t piece = std::min(kBlockFrames, frames - done);
    if (next < count) piece = std::min<std::size_t>(piece, notes[next].Frame - done);
    sequencer_.Render(mixed_.data(), piece);
    MixChannels(mixed_.data(), mixer_.Config().Channels, out + done * static_cast<std::size_t>(outChannels_),
                outChannels_, piece);
    written_.fetch_add(piece, std::memory_order_acq_rel);
    done += piece;
  }
}

// Maps the steady clock onto the mix's frames for the notes of MIDI input: a frame is taken to
// be rendered at the earliest time any block has been (the least of "now" minus the frames
// before it), drifting slowly after the device's clock. A note is then due a request's length
// after it came in, when its block has surely not been rendered yet, so notes keep their
// spacing instead of all sounding at the start of the next block.
void SoundEngine::KeepClock(std::size_t frames) noexcept {
  const double nsPerFrame = 1e9 / mixer_.Config().Rate;
  const double now = static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
  const std::uint64_t frame = mixer_.RenderedFrames();
  const double origin = now - static_cast<double>(frame) * nsPerFrame;
  // A stream that paused (a rest, a device that stopped) starts its clock again.
  if (!clockStarted_ || origin > clockOrigin_ + kClockRestartNs) {
    clockOrigin_ = origin;
    requests_ = 0;
    requestMax_ = {0, 0};
  } else if (origin < clockOrigin_) {
    clockOrigin_ = origin;
  } else {
    clockOrigin_ += (origin - clockOrigin_) / 4096;
  }
  clockStarted_ = true;
  const auto request = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(mixer_.Config().Rate) /
                           static_cast<std::uint64_t>(std::max(1, outRate_)) +
                       1;
  // The first requests fill the device's whole buffer at once, and one after a late moment
  // may be long; the steady ones of late are what a note must wait behind.
  if (requests_ < kSettlingRequests) {
    ++requests_;
  } else {
    requestMax_[1] = std::max(requestMax_[1], request);
    if (++requests_ % kRequestWindow == 0) {
      requestMax_[0] = requestMax_[1];
      requestMax_[1] = 0;
    }
  }
  noteDelayFrames_ = std::max<std::uint64_t>({kBlockFrames, requestMax_[0], requestMax_[1]});
  mixer_.SetClock(static_cast<std::int64_t>(clockOrigin_ + static_cast<double>(frame) * nsPerFrame), frame,
                  nsPerFrame, noteDelayFrames_);
}

void SoundEngine::Render(float* out, std::size_t frames, const TOutputNote* notes,
                         std::size_t count) noexcept {
  KeepClock(frames);
  if (!converter_) {
    RenderFitted(out, frames, notes, count);
    return;
  }
  // At another rate: blocks are mixed and converted until the request is covered; the rest
  // waits for the next request, and the notes sound from the first block. The room reserved
  // for it is not outgrown by requests of the size devices make.
  const auto channels = static_cast<std::size_t>(outChannels_);
  for (std::size_t n = 0; n < count; ++n) mixer_.HitKeyNow(notes[n].Key, notes[n].Velocity);
  while (converted_.size() < frames * channels) {
    RenderFitted(fitted_.data(), kBlockFrames, nullptr, 0);
    try {
      converter_->Process(fitted_.data(), kBlockFrames, converted_);
    } catch (...) {
      std::fill_n(out, frames * channels, 0.0f);
      return;
    }
  }
  std::copy_n(converted_.begin(), frames * channels, out);
  converted_.erase(converted_.begin(), converted_.begin() + static_cast<long>(frames * channels));
}

void SoundEngine::Reopen() {
  std::lock_guard lock(mutex_);
  if (state_ == OutputState::Open) {
    reopenWanted_ = true;
  } else if (state_ == OutputState::Closed && !quit_ && StartThreadLocked()) {
    state_ = OutputState::Opening;
    openWanted_ = true;
  }
  changed_.notify_all();
}

void SoundEngine::SetRestAfter(std::chrono::milliseconds quiet) {
  std::lock_guard lock(mutex_);
  restAfter_ = quiet;
}

void SoundEngine::SetNoticeHandler(std::function<void(const std::string&)> handler) {
  std::lock_guard lock(mutex_);
  notice_ = std::move(handler);
}

// Without the lock held while the handler runs: it may call back into the engine.
void SoundEngine::Tell(std::unique_lock<std::mutex>& lock, const std::string& text) {
  if (!notice_ || text.empty()) return;
  const auto handler = notice_;
  lock.unlock();
  handler(text);
  lock.lock();
}

void SoundEngine::OutputFailed() noexcept {
  std::lock_guard lock(mutex_);
  outputFailed_ = true;
  changed_.notify_all();
}

bool SoundEngine::StartThreadLocked() {
  if (control_.joinable()) return true;
  try {
    control_ = std::thread([this] { ControlLoop(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SoundEngine::FailPlaybacksLocked(const std::string& why) {
  for (auto& [id, playback] : playbacks_) {
    playback->failed = true;
    playback->failure = why;
  }
  playbacks_.clear();
  // What was queued for the output will not play when it opens again.
  mixer_.DropPreview(true);
  changed_.notify_all();
}

bool SoundEngine::PlayedOut(std::uint64_t id, std::uint64_t settle) const {
  return mixer_.PreviewEnded(id) &&
         written_.load(std::memory_order_acquire) >= mixer_.PreviewEndFrame() + settle;
}

template <class TDone>
void SoundEngine::WaitLocked(std::unique_lock<std::mutex>& lock, TDone done) {
  while (!done()) changed_.wait_for(lock, kWaitPoll);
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
  if (!untilSilent || state_ != OutputState::Open || current_ == 0) return;
  const std::uint64_t id = current_;
  WaitLocked(lock, [&] { return state_ != OutputState::Open || PlayedOut(id, 0); });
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
  const std::uint64_t id = mixer_.Preview(std::move(sample), loop);
  if (id == 0) return fail("too many sounds are waiting for the sound output");
  current_ = id;
  changed_.notify_all();
  if (!wait && started) return true;
  auto playback = std::make_shared<Playback>();
  playbacks_[id] = playback;
  if (wait) {
    WaitLocked(lock, [&] { return playback->failed || (state_ == OutputState::Open && PlayedOut(id, settleFrames_)); });
  } else {
    // The output was closed: this play opens it, and tells whether it could.
    changed_.wait(lock, [&] { return playback->failed || state_ == OutputState::Open; });
  }
  playbacks_.erase(id);
  return playback->failed ? fail(playback->failure) : true;
}

void SoundEngine::ControlLoop() {
  std::unique_lock lock(mutex_);
  std::string stopped;    // why the output stopped while it ran, until it is open again
  bool reopened = false;  // asked for by Reopen
  for (;;) {
    changed_.wait(lock, [&] { return quit_ || openWanted_; });
    if (quit_) break;
    state_ = OutputState::Opening;
    openWanted_ = false;
    outputFailed_ = false;
    reopenWanted_ = false;
    lock.unlock();
    bool opened = false;
    try {
      opened = output_->Open(*this);
    } catch (const std::exception& e) {
      failure_ = e.what();  // out of memory, or no converter for the device's rate
    }
    const std::string why = opened ? std::string() : output_->Failure();
    lock.lock();
    if (!opened) {
      state_ = OutputState::Closed;
      failure_ = !why.empty() ? why : !failure_.empty() ? failure_ : "no sound output";
      FailPlaybacksLocked(failure_);
      if (!stopped.empty())
        Tell(lock, "The sound stopped: " + stopped + "; " + failure_ + ".");
      else if (reopened)
        Tell(lock, "Cannot play: " + failure_ + ".");
      stopped.clear();
      reopened = false;
      continue;
    }
    state_ = OutputState::Open;
    failure_.clear();
    const int rate = output_->Rate();
    latencyFrames_.store(output_->LatencyFrames(), std::memory_order_release);
    outputRate_.store(rate, std::memory_order_release);
    settleFrames_ = output_->LatencyFrames() * static_cast<std::uint64_t>(mixer_.Config().Rate) /
                        static_cast<std::uint64_t>(std::max(1, rate)) +
                    kBlockFrames;
    changed_.notify_all();
    const std::string label =
        choice_ != nullptr && choice_->InUse() ? OutputKindLabel(*choice_->InUse()) : "";
    if (!stopped.empty())
      Tell(lock, "The sound output stopped (" + stopped + "); it plays again" +
                     (label.empty() ? "" : " through " + label) + ".");
    else if (choice_ != nullptr && !choice_->Notice().empty())
      Tell(lock, "Sound: " + choice_->Notice() + ".");
    else if (reopened && !label.empty())
      Tell(lock, "Sound plays through " + label + ", " + std::to_string(std::lround(LatencyMs())) + " ms behind.");
    reopened = false;
    stopped.clear();
    const auto openedAt = std::chrono::steady_clock::now();
    // With nothing sounding for a while the output rests (a corked stream lets the server's sink
    // suspend); the next command wakes it. A wake-up lost between the look and the wait is made
    // up by the next look.
    bool idle = false;
    auto quietSince = openedAt;
    while (!quit_ && !outputFailed_ && !reopenWanted_) {
      changed_.wait_for(lock, idle ? kIdleLook : kCollectEvery, [&] {
        return quit_ || outputFailed_ || reopenWanted_ || (idle && wakeWanted_.load(std::memory_order_acquire));
      });
      lock.unlock();
      mixer_.CollectGarbage();
      const bool woken = wakeWanted_.exchange(false, std::memory_order_acq_rel);
      const auto now = std::chrono::steady_clock::now();
      if (woken || mixer_.SoundingVoices() > 0 || sequencer_.Playing()) {
        quietSince = now;
        if (idle) output_->SetIdle(false);
        idle = false;
      } else if (!idle && now - quietSince >= restAfter_) {
        output_->SetIdle(true);
        idle = true;
      }
      lock.lock();
    }
    lock.unlock();
    output_->Close();
    lock.lock();
    outputRate_.store(0, std::memory_order_release);
    if (quit_) break;
    if (reopenWanted_ && !outputFailed_) {
      // Another output asked for: what plays goes on there.
      state_ = OutputState::Opening;
      openWanted_ = true;
      reopened = true;
      continue;
    }
    state_ = OutputState::Closed;
    failure_ = output_->Failure();
    if (failure_.empty()) failure_ = "the sound output failed";
    FailPlaybacksLocked(failure_);
    // An output that had been running (a server that went away) is opened again at once: the
    // sound comes back where it can (the server restarted, or the next output), and the user is
    // told either way. One that fails as it starts waits for the next play, which says why.
    if (std::chrono::steady_clock::now() - openedAt >= kRunningBeforeRetry) {
      stopped = failure_;
      state_ = OutputState::Opening;
      openWanted_ = true;
    } else {
      Tell(lock, "The sound output stopped: " + failure_ + ".");
    }
  }
  lock.unlock();
  output_.reset();  // closes the device on the thread that used it
}

}  // namespace zb6
