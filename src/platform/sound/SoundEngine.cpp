#include "platform/sound/SoundEngine.h"

#include <atomic>
#include <optional>
#include <vector>

#include "platform/sound/ChannelMix.h"
#include "platform/sound/RateConverter.h"

namespace zb6 {
namespace {

// Frames decoded and written per step; also bounds how long a stop waits for the worker.
constexpr std::size_t kChunkFrames = 256;

}  // namespace

struct SoundEngine::Playback {
  std::unique_ptr<SoundSource> source;
  bool loop = false;
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
};

SoundEngine& SoundEngine::Instance() {
  static SoundEngine engine;
  return engine;
}

SoundEngine::~SoundEngine() {
  if (preparer_.joinable()) preparer_.join();
  std::lock_guard lock(mutex_);
  StopLocked();
}

void SoundEngine::PrepareInBackground() {
  std::lock_guard lock(mutex_);
  if (preparer_.joinable()) return;
  try {
    preparer_ = std::thread([this] {
      std::lock_guard preparing(mutex_);
      // With a playback under way the output is started already, and its worker owns it.
      if (!current_) output_.Initialise();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the first play starts the audio system itself.
  }
}

void SoundEngine::Stop() {
  std::lock_guard lock(mutex_);
  StopLocked();
}

void SoundEngine::StopLocked() {
  if (current_) current_->stop = true;
  if (worker_.joinable()) worker_.join();
  current_.reset();
}

bool SoundEngine::Play(std::unique_ptr<SoundSource> source, bool loop, bool wait) {
  std::shared_ptr<Playback> playback;
  {
    std::lock_guard lock(mutex_);
    StopLocked();
    if (!output_.Open(source->Channels(), source->SampleRate()) || !output_.Start()) return false;
    playback = std::make_shared<Playback>();
    playback->source = std::move(source);
    playback->loop = loop;
    current_ = playback;
    try {
      worker_ = std::thread([this, playback] { Run(*playback); });
    } catch (const std::system_error&) {
      output_.Abort();
      current_.reset();
      return false;
    }
  }
  if (wait) {
    std::unique_lock lock(playback->mutex);
    playback->ended.wait(lock, [&] { return playback->done; });
  }
  return true;
}

void SoundEngine::Run(Playback& playback) {
  SoundSource& source = *playback.source;
  const int inChannels = source.Channels();
  const int outChannels = output_.Channels();
  std::optional<RateConverter> converter;
  if (source.SampleRate() != output_.Rate())
    converter.emplace(source.SampleRate(), output_.Rate(), outChannels);

  std::vector<float> decoded(kChunkFrames * static_cast<std::size_t>(inChannels));
  std::vector<float> mixed(kChunkFrames * static_cast<std::size_t>(outChannels));
  std::vector<float> converted;
  bool failed = false;
  while (!playback.stop) {
    std::size_t frames = source.Read(decoded.data(), kChunkFrames);
    if (frames == 0 && playback.loop && source.Rewind())
      frames = source.Read(decoded.data(), kChunkFrames);
    if (frames == 0) break;
    MixChannels(decoded.data(), inChannels, mixed.data(), outChannels, frames);
    const float* out = mixed.data();
    if (converter) {
      converted.clear();
      converter->Process(mixed.data(), frames, converted);
      out = converted.data();
      frames = converted.size() / static_cast<std::size_t>(outChannels);
    }
    if (frames > 0 && !output_.Write(out, frames)) {
      failed = true;
      break;
    }
  }
  if (converter && !playback.stop && !failed) {
    converted.clear();
    converter->Flush(converted);
    const std::size_t frames = converted.size() / static_cast<std::size_t>(outChannels);
    if (frames > 0 && !output_.Write(converted.data(), frames)) failed = true;
  }
  if (playback.stop || failed)
    output_.Abort();
  else
    output_.Finish();

  std::lock_guard lock(playback.mutex);
  playback.done = true;
  playback.ended.notify_all();
}

}  // namespace zb6
