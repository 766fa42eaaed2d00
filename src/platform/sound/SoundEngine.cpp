#include "platform/sound/SoundEngine.h"

#include <atomic>
#include <exception>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/sound/AlsaOutput.h"
#include "platform/sound/ChannelMix.h"
#include "platform/sound/RateConverter.h"

namespace zb6 {
namespace {

// Frames decoded and written per step; also bounds how long the player takes to see a stop.
constexpr std::size_t kChunkFrames = 256;

}  // namespace

struct SoundEngine::Playback {
  enum class Stage { Queued, Playing, Done };

  std::unique_ptr<SoundSource> source;
  bool loop = false;
  std::atomic<bool> stop{false};
  Stage stage = Stage::Queued;  // guarded by the engine's mutex, like `played`
  bool played = true;           // false: the output could not be opened or failed
};

SoundEngine& SoundEngine::Instance() {
  static SoundEngine engine(std::make_unique<AlsaOutput>());
  return engine;
}

SoundEngine::SoundEngine(std::unique_ptr<SoundOutput> output) : output_(std::move(output)) {}

SoundEngine::~SoundEngine() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    StopLocked();
    changed_.notify_all();
  }
  if (player_.joinable()) player_.join();
}

bool SoundEngine::StartPlayerLocked() {
  if (player_.joinable()) return true;
  try {
    player_ = std::thread([this] { PlayerLoop(); });
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

void SoundEngine::StopLocked() {
  if (current_) current_->stop = true;
  if (next_) {
    next_->stage = Playback::Stage::Done;  // stopped before it began: not a failure
    next_.reset();
    changed_.notify_all();
  }
}

void SoundEngine::Stop(bool untilSilent) {
  std::unique_lock lock(mutex_);
  StopLocked();
  if (untilSilent && current_) {
    const std::shared_ptr<Playback> playing = current_;
    changed_.wait(lock, [&] { return playing->stage == Playback::Stage::Done; });
  }
}

void SoundEngine::PrepareInBackground() {
  std::lock_guard lock(mutex_);
  if (state_ != OutputState::Closed || quit_) return;
  // Opening from now on: a play made meanwhile is queued instead of waiting for the start.
  state_ = OutputState::Opening;
  openWanted_ = true;
  if (!StartPlayerLocked()) {
    state_ = OutputState::Closed;
    openWanted_ = false;
    return;
  }
  changed_.notify_all();
}

bool SoundEngine::Play(std::unique_ptr<SoundSource> source, bool loop, bool wait) {
  auto playback = std::make_shared<Playback>();
  playback->source = std::move(source);
  playback->loop = loop;
  std::unique_lock lock(mutex_);
  StopLocked();
  if (quit_ || !StartPlayerLocked()) return false;
  const bool starting = state_ == OutputState::Opening;
  next_ = playback;
  changed_.notify_all();
  if (wait) {
    changed_.wait(lock, [&] { return playback->stage == Playback::Stage::Done; });
    return playback->played;
  }
  if (starting || state_ == OutputState::Open) return true;
  // The output is closed: this play opens it, and tells whether it could.
  changed_.wait(lock, [&] {
    return playback->stage != Playback::Stage::Queued || state_ == OutputState::Open;
  });
  return playback->played;
}

void SoundEngine::PlayerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] {
      return quit_ || next_ != nullptr || (openWanted_ && state_ != OutputState::Open);
    });
    if (quit_) break;
    if (state_ != OutputState::Open) {
      state_ = OutputState::Opening;
      openWanted_ = false;
      lock.unlock();
      const bool opened = output_->Open();
      lock.lock();
      state_ = opened ? OutputState::Open : OutputState::Closed;
      if (!opened && next_) {
        next_->played = false;
        next_->stage = Playback::Stage::Done;
        next_.reset();
      }
      changed_.notify_all();
      continue;
    }
    current_ = std::move(next_);
    current_->stage = Playback::Stage::Playing;
    changed_.notify_all();
    lock.unlock();
    bool played = false;
    try {
      played = Perform(*current_);
    } catch (const std::exception&) {
      output_->Stop();  // out of memory, or no converter for the rate: the sound is not played
    }
    lock.lock();
    if (!played) state_ = OutputState::Closed;
    current_->played = played;
    current_->stage = Playback::Stage::Done;
    current_.reset();
    changed_.notify_all();
  }
  lock.unlock();
  output_.reset();  // closes the device on the thread that used it
}

// Decodes, fits to the output's channels and rate, and writes; then silence to push the end
// of the sound through. False when the output fails.
bool SoundEngine::Perform(Playback& playback) {
  SoundSource& source = *playback.source;
  const int inChannels = source.Channels();
  const int outChannels = output_->Channels();
  const auto outSamples = [&](std::size_t frames) {
    return frames * static_cast<std::size_t>(outChannels);
  };
  std::optional<RateConverter> converter;
  if (source.SampleRate() != output_->Rate())
    converter.emplace(source.SampleRate(), output_->Rate(), outChannels);

  std::vector<float> decoded(kChunkFrames * static_cast<std::size_t>(inChannels));
  std::vector<float> mixed(outSamples(kChunkFrames));
  std::vector<float> converted;
  const auto write = [&](const float* frames, std::size_t count) {
    return count == 0 || output_->Write(frames, count);
  };
  bool ended = false;
  while (!playback.stop) {
    std::size_t frames = source.Read(decoded.data(), kChunkFrames);
    if (frames == 0 && playback.loop && source.Rewind())
      frames = source.Read(decoded.data(), kChunkFrames);
    if (frames == 0) {
      ended = true;
      break;
    }
    MixChannels(decoded.data(), inChannels, mixed.data(), outChannels, frames);
    if (!converter) {
      if (!write(mixed.data(), frames)) return false;
      continue;
    }
    converted.clear();
    converter->Process(mixed.data(), frames, converted);
    if (!write(converted.data(), converted.size() / static_cast<std::size_t>(outChannels)))
      return false;
  }
  if (ended && converter) {
    converted.clear();
    converter->Flush(converted);
    if (!write(converted.data(), converted.size() / static_cast<std::size_t>(outChannels)))
      return false;
  }
  if (ended) {
    const std::vector<float> silence(outSamples(kChunkFrames), 0.0f);
    for (std::size_t left = output_->DrainFrames(); left > 0 && !playback.stop;) {
      const std::size_t frames = std::min(left, kChunkFrames);
      if (!write(silence.data(), frames)) return false;
      left -= frames;
    }
  }
  output_->Stop();
  return true;
}

}  // namespace zb6
