#pragma once
// Plays one sound at a time on a player thread of its own, which alone uses the output. Calls
// from any thread hand it their sound and return at once (or, when they wait, once the sound has
// ended); a new play stops the sound that plays. The output is started by the first play, or
// beforehand in the background; process exit stops the sound and closes the output.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

class SoundEngine {
 public:
  // The process's engine, on the default ALSA device.
  static SoundEngine& Instance();

  explicit SoundEngine(std::unique_ptr<SoundOutput> output);
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine();

  // Stops the sound that plays (or waits to play) and plays `source`; a looped sound plays until
  // the next call.
  //  - `wait`: returns when the sound has ended: true if it played to its end or another call
  //    stopped it, false if the output could not be opened or failed while it played.
  //  - otherwise returns without waiting for the sound: true once the output is open, or at once
  //    while the output is being started in the background (the sound then plays when it is
  //    ready, unless a later call stops it first); false if it cannot be opened.
  bool Play(std::unique_ptr<SoundSource> source, bool loop, bool wait);
  // Stops the sound that plays and drops one waiting to play; with `untilSilent`, returns only
  // once the output has stopped.
  void Stop(bool untilSilent);
  // Starts the output in the background, so that the first play need not wait for it. Does
  // nothing while it is open or being opened.
  void PrepareInBackground();

 private:
  struct Playback;
  enum class OutputState { Closed, Opening, Open };

  bool StartPlayerLocked();
  void StopLocked();
  void PlayerLoop();
  bool Perform(Playback& playback);

  std::unique_ptr<SoundOutput> output_;  // used by the player thread alone once it runs
  std::mutex mutex_;                     // guards everything below
  std::condition_variable changed_;      // any change below, for the player and the callers
  OutputState state_ = OutputState::Closed;
  bool openWanted_ = false;
  bool quit_ = false;
  std::shared_ptr<Playback> next_;     // waiting for the player
  std::shared_ptr<Playback> current_;  // being played
  std::thread player_;
};

}  // namespace zb6
