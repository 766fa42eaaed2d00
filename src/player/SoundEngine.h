#pragma once
// The process's one sound stream: a thread that opens the output once and keeps it running,
// writing the kit player's mix (silence when nothing sounds) a short lead ahead of what the
// device plays. Nothing is stopped or restarted per sound, so a new sound never waits for the
// device: it is mixed in from the next block on.
//
// The sound call's sounds go to the mixer's preview channel: a new play cuts the sound that
// plays (with a fade of a few milliseconds), a looped sound plays until the next call. The kit
// player (hits, MIDI input, MIDI files) mixes on the same stream through Player() and Song().
// The output is opened by the first play, or beforehand in the background; when it fails the
// stream closes and the next play opens it again. Process exit stops the stream.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundSource.h"
#include "player/Mixer.h"
#include "player/Sequencer.h"

namespace zb6 {

class SoundEngine {
 public:
  // How far ahead of the device's play position the stream writes at most, by default (a device
  // with a shorter buffer holds less).
  static constexpr double kDefaultLeadMs = 35.0;
  // The range a lead asked for through ZB6_SOUND_LEAD_MS is held to.
  static constexpr double kMinLeadMs = 5.0;
  static constexpr double kMaxLeadMs = 200.0;
  // The lead the text asks for in milliseconds ("12", "12.5"), held to the range; the default
  // for none or for what is not a number.
  static double LeadFromSetting(const char* text);
  // Frames mixed per block: a hit waits at most this long for the block that takes it.
  static constexpr std::size_t kBlockFrames = 128;

  // The process's engine, on the default ALSA device, at the lead ZB6_SOUND_LEAD_MS asks for.
  static SoundEngine& Instance();

  explicit SoundEngine(std::unique_ptr<SoundOutput> output, double leadMs = kDefaultLeadMs);
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine();

  // Cuts the sound that plays (or waits to play) and plays `source`; a looped sound plays until
  // the next call.
  //  - `wait`: returns when the sound has been played out of the device's queue: true if it
  //    played to its end or another call stopped it, false if the output could not be opened or
  //    failed while it played.
  //  - otherwise returns without waiting for the sound: true once the output is open, or at once
  //    while the output is being started in the background (the sound then plays when it is
  //    ready, unless a later call stops it first); false if it cannot be opened.
  // On false, `failure` (when given) tells why, in words for the user.
  bool Play(std::unique_ptr<SoundSource> source, bool loop, bool wait,
            std::string* failure = nullptr);
  // Stops the sound that plays and drops one waiting to play; with `untilSilent`, returns only
  // once its fade has been written.
  void Stop(bool untilSilent);
  // Starts the output in the background, so that the first play need not wait for it. Does
  // nothing while it is open or being opened.
  void PrepareInBackground();
  // Opens the output if it is not open yet, and waits for it; false (with why) when it cannot.
  bool EnsureOpen(std::string* failure = nullptr);

  // The kit player on this stream. Hits queued here sound from the next block on.
  Mixer& Player() { return mixer_; }
  Sequencer& Song() { return sequencer_; }
  // Frames of the mix written to the output so far (at the mixer's rate).
  std::uint64_t WrittenFrames() const { return written_.load(std::memory_order_acquire); }
  // How often the device ran dry while the stream ran (it went on after a gap).
  std::size_t Underruns() const { return underruns_.load(std::memory_order_acquire); }
  double LeadMs() const { return leadMs_; }
  // Whether the system gave the stream's thread real-time priority (known once it runs).
  bool RealTime() const { return realTime_.load(std::memory_order_acquire); }

 private:
  struct Playback;
  enum class OutputState { Closed, Opening, Open };

  bool StartThreadLocked();
  void StopLocked();
  void StreamLoop();
  bool RunStream();
  void PreviewEnded(std::uint64_t id, std::uint64_t endFrame);
  void FailPlaybacksLocked(const std::string& why);
  bool DoneLocked(const Playback& playback) const;

  std::unique_ptr<SoundOutput> output_;  // used by the stream thread alone once it runs
  double leadMs_;
  Mixer mixer_;
  Sequencer sequencer_{mixer_};
  std::mutex mutex_;                 // guards everything below
  std::condition_variable changed_;  // any change below, for the stream thread and the callers
  OutputState state_ = OutputState::Closed;
  std::string failure_;  // why the output last failed to open or write
  bool openWanted_ = false;
  std::atomic<bool> quit_{false};
  std::map<std::uint64_t, std::shared_ptr<Playback>> playbacks_;  // by preview id
  std::uint64_t current_ = 0;  // the preview last asked for
  std::uint64_t settleFrames_ = 0;  // after a sound's end, until it has been played out
  std::atomic<std::uint64_t> written_{0};
  std::atomic<std::size_t> underruns_{0};
  std::atomic<bool> realTime_{false};
  std::atomic<int> waiting_{0};  // callers waiting for frames to be written
  std::thread stream_;
};

}  // namespace zb6
