#pragma once
// Plays one sound at a time on a worker thread. A new play (from any thread) first stops the
// sound that is playing and joins its thread; process exit does the same, then shuts the audio
// system down.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sound/AudioOutput.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

class SoundEngine {
 public:
  static SoundEngine& Instance();

  SoundEngine() = default;
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine();

  // False when the output cannot be opened. Otherwise true; when `wait`, only after the sound has
  // ended (or another call stopped it). A looped sound plays until the next call.
  bool Play(std::unique_ptr<SoundSource> source, bool loop, bool wait);
  void Stop();
  // Starts the audio system on a thread of its own, so that the first play need not wait for
  // it; a play made meanwhile waits until it is done. Does nothing once it has run.
  void PrepareInBackground();

 private:
  struct Playback;

  void StopLocked();
  void Run(Playback& playback);

  std::mutex mutex_;  // guards everything below, and the output while no worker runs
  AudioOutput output_;
  std::shared_ptr<Playback> current_;
  std::thread worker_;
  std::thread preparer_;
};

}  // namespace zb6
