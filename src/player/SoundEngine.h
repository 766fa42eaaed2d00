#pragma once
// The process's one sound engine: the kit player's mix on an output that asks for each block
// on its own clock (silence when nothing sounds). Nothing is stopped or restarted per sound, so
// a new sound never waits for the device: it is mixed in from the next block on, and heard the
// output's latency later.
//
// The sound call's sounds go to the mixer's preview channel: a new play cuts the sound that
// plays (with a fade of a few milliseconds), a looped sound plays until the next call. The kit
// player (hits, MIDI input, MIDI files) mixes on the same output through Player() and Song().
// The output is opened by the first play, or beforehand in the background; when it fails it is
// closed and the next play opens it again. A thread of the engine's own opens and closes the
// output and frees what the audio thread let go of; process exit stops it.
//
// The audio thread (the output's) takes no lock of the engine: it renders through the mixer
// and the sequencer, whose commands come through lock-free queues. Callers that wait for a
// preview to be played out poll the mixer's atomics.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/OutputChoice.h"
#include "platform/sound/RateConverter.h"
#include "platform/sound/SoundOutput.h"
#include "platform/sound/SoundSource.h"
#include "player/Mixer.h"
#include "player/Sequencer.h"

namespace zb6 {

class SoundEngine final : private SoundRenderer {
 public:
  // The buffer the ALSA output asks for, by default, and the range a buffer asked for through
  // ZB6_SOUND_LEAD_MS is held to.
  static constexpr double kDefaultLeadMs = 35.0;
  static constexpr double kMinLeadMs = 5.0;
  static constexpr double kMaxLeadMs = 200.0;
  // The lead the text asks for in milliseconds ("12", "12.5"), held to the range; the default
  // for none or for what is not a number.
  static double LeadFromSetting(const char* text);
  // Frames mixed at a time: a hit waits at most this long for the piece that takes it.
  static constexpr std::size_t kBlockFrames = 128;

  // The process's engine, on the default ALSA device, at the buffer ZB6_SOUND_LEAD_MS asks for.
  static SoundEngine& Instance();

  explicit SoundEngine(std::unique_ptr<SoundOutput> output, double leadMs = kDefaultLeadMs);
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;
  ~SoundEngine() override;

  // Cuts the sound that plays (or waits to play) and plays `source`; a looped sound plays until
  // the next call.
  //  - `wait`: returns when the sound has been played out of the device: true if it played to
  //    its end or another call stopped it, false if the output could not be opened or failed
  //    while it played.
  //  - otherwise returns without waiting for the sound: true once the output is open, or at once
  //    while the output is being started in the background (the sound then plays when it is
  //    ready, unless a later call stops it first); false if it cannot be opened.
  // On false, `failure` (when given) tells why, in words for the user.
  bool Play(std::unique_ptr<SoundSource> source, bool loop, bool wait,
            std::string* failure = nullptr);
  // Stops the sound that plays and drops one waiting to play; with `untilSilent`, returns only
  // once its fade has been rendered.
  void Stop(bool untilSilent);
  // Starts the output in the background, so that the first play need not wait for it. Does
  // nothing while it is open or being opened.
  void PrepareInBackground();
  // Opens the output if it is not open yet, and waits for it; false (with why) when it cannot.
  bool EnsureOpen(std::string* failure = nullptr);

  // The kit player on this output. Hits queued here sound from the next block on.
  Mixer& Player() { return mixer_; }
  Sequencer& Song() { return sequencer_; }
  // Frames of the mix rendered for the output so far (at the mixer's rate).
  std::uint64_t WrittenFrames() const { return written_.load(std::memory_order_acquire); }
  // How often the device ran dry while the output ran (it went on after a gap).
  std::size_t Underruns() const;
  double LeadMs() const { return leadMs_; }
  // The output's latency as it reports it, in milliseconds; 0 while it is closed.
  double LatencyMs() const;

  // The choice of output, when the engine plays on one (the process's engine does).
  OutputChoice* Choice() { return choice_; }
  // With nothing sounding for this long (5 s unless set), the output rests: a PulseAudio stream
  // is corked, so that the server's sink may suspend. The next command wakes it.
  void SetRestAfter(std::chrono::milliseconds quiet);
  // Closes the output and opens it again, in the background: after the choice has changed.
  void Reopen();
  // Told, on the engine's own thread, what the user should know of the output: a server that
  // went away (and whether the sound came back), an output asked for that was passed over.
  void SetNoticeHandler(std::function<void(const std::string&)> handler);

 private:
  struct Playback {
    bool failed = false;
    std::string failure;
  };
  enum class OutputState { Closed, Opening, Open };

  // The audio thread's side.
  void Start(int channels, int rate) override;
  void Render(float* out, std::size_t frames, const TOutputNote* notes,
              std::size_t count) noexcept override;
  void OutputFailed() noexcept override;
  void RenderFitted(float* out, std::size_t frames, const TOutputNote* notes, std::size_t count) noexcept;
  void KeepClock(std::size_t frames) noexcept;

  bool StartThreadLocked();
  void StopLocked();
  void ControlLoop();
  void Tell(std::unique_lock<std::mutex>& lock, const std::string& text);
  void FailPlaybacksLocked(const std::string& why);
  bool PlayedOut(std::uint64_t id, std::uint64_t settle) const;
  // Waits, polling the mixer's atomics, until `done` holds or a playback fails.
  template <class TDone>
  void WaitLocked(std::unique_lock<std::mutex>& lock, TDone done);

  std::unique_ptr<SoundOutput> output_;  // opened and closed by the control thread alone
  OutputChoice* choice_ = nullptr;       // output_, when it is one
  double leadMs_;
  Mixer mixer_;
  Sequencer sequencer_{mixer_};
  std::mutex mutex_;                 // guards everything below up to the audio thread's part
  std::condition_variable changed_;  // a change below, for the control thread and the callers
  OutputState state_ = OutputState::Closed;
  std::string failure_;  // why the output last failed to open or stopped
  bool openWanted_ = false;
  bool outputFailed_ = false;
  bool reopenWanted_ = false;
  std::chrono::milliseconds restAfter_{5000};
  bool quit_ = false;
  std::function<void(const std::string&)> notice_;
  std::map<std::uint64_t, std::shared_ptr<Playback>> playbacks_;  // by preview id, while waited
  std::uint64_t current_ = 0;       // the preview last asked for
  std::uint64_t settleFrames_ = 0;  // after a sound's end, until it has been heard
  std::thread control_;
  std::atomic<std::uint64_t> written_{0};
  std::atomic<bool> wakeWanted_{false};  // a command queued since the control thread looked
  std::atomic<std::size_t> latencyFrames_{0};
  std::atomic<int> outputRate_{0};

  // The audio thread's own, made ready by Start.
  int outChannels_ = 2;
  int outRate_ = 0;
  // When frame 0 of the mix was rendered at the earliest (steady clock, ns), and the delay a
  // timed note is given: the largest request the output has made.
  bool clockStarted_ = false;
  double clockOrigin_ = 0;
  std::uint64_t noteDelayFrames_ = 0;
  std::uint64_t requests_ = 0;
  std::array<std::uint64_t, 2> requestMax_{};  // the last window's longest request, this one's
  std::vector<float> mixed_;   // a block in the mixer's shape
  std::vector<float> fitted_;  // a block in the output's channels
  std::optional<RateConverter> converter_;
  std::vector<float> converted_;  // frames converted to the output's rate, not given out yet
};

}  // namespace zb6
