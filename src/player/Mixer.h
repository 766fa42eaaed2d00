#pragma once
// The kit player's engine: voices of decoded samples mixed in float. The same Render runs on the
// live output's thread and in an offline render, so a file rendered sounds as the kit played.
//
//   hit        (pad, velocity): the zone whose velocity range holds the velocity plays its sample
//              at the gain HitGain gives (the zone's level, the kit's velocity curve and the
//              kit's gain); velocity 0 (a note-off) is ignored, the sounds are one-shots.
//   group      a hit on a pad of group > 0 fades out, over a few milliseconds, the voices of the
//              other pads of that group (a closed hi-hat cuts the open one); the pad's own earlier
//              hits ring on.
//   voices     at most MaxVoices kit voices sound at once; one more steals the oldest, which fades
//              out over StealFadeMs instead of stopping with a click.
//   preview    a channel of its own for auditioning one sound: a new preview cuts the previous
//              preview (only it) with a short fade; a preview may loop until stopped.
//
// Calls from any thread queue a command and return at once; Render applies the queued commands at
// the start of the block it renders, so a command's frame is the block's first. Render is the
// audio thread's and keeps its rules: commands come through a bounded lock-free queue (a full
// queue drops the command, as a device drops a note it cannot take), voices sit in a vector
// reserved up front, and what Render lets go of (an ended voice's sample, a replaced kit, a
// song) is handed to CollectGarbage, on another thread, to be freed. A preview's end is told
// through atomics (PreviewEnded), which its waiters poll.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "player/PlayerKit.h"
#include "player/RealtimeQueue.h"
#include "player/Sample.h"

namespace zb6 {

class Mixer {
 public:
  struct Settings {
    int Rate = 44100;
    int Channels = 2;
    int MaxVoices = 32;
    double ChokeFadeMs = 5.0;
    double StealFadeMs = 5.0;
    double PreviewCutMs = 3.0;
    // The kit's level in the mix (previews play at their own level): real one-shots are often
    // normalised to full scale, and a kick, a snare and a crash at once then pass it by far.
    double KitGainDb = -6.0;
  };

  // Commands waiting for the rendering thread, and what it has let go of waiting to be freed.
  static constexpr std::size_t kQueueLength = 1024;

  explicit Mixer(Settings settings);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  const Settings& Config() const { return settings_; }
  // Called on the caller's thread after each command is queued, so that an output resting for
  // want of sound can be woken (set before the first command; it must not call the mixer).
  void SetWake(std::function<void()> wake) { wake_ = std::move(wake); }
  void Wake() const {
    if (wake_) wake_();
  }

  // Any thread. The kit replaces the previous one for the hits that follow; voices already
  // sounding play on.
  void SetKit(std::shared_ptr<const TPlayerKit> kit);
  // Pad 1..18 (others ignored); velocity 1..127, above clamped, 0 ignored.
  void Hit(int pad, int velocity);
  // Every pad whose root key is `key`.
  void HitKey(int key, int velocity);
  // The same, at the time the note came in (a MIDI input's), kept apart from the notes around
  // it: with a clock (SetClock) it sounds the clock's delay after `when`, at its own frame; a
  // note that comes too late for that sounds at once and is counted in LateNotes.
  void HitKeyAt(int key, int velocity, std::chrono::steady_clock::time_point when);
  // The sample must be in the mixer's rate, mono or in the mixer's channel count. Returns the
  // preview's id (> 0).
  std::uint64_t Preview(std::shared_ptr<const TSample> sample, bool loop);
  // Fades out the preview (and, with kit, every kit voice too); the ended handler is called
  // for the preview once its fade has been rendered.
  void StopPreview();
  void StopAll();
  // Removes the preview at once, without a fade: for one that has not begun to sound (queued
  // while the output starts). With `kit`, every kit voice goes too.
  void DropPreview(bool kit = false);

  // The rendering thread: writes `frames` interleaved frames (overwriting `out`).
  void Render(float* out, std::size_t frames) noexcept;
  // The rendering thread, between Renders: applies the queued commands, then hits the pads of
  // `key` now (the sequencer's notes, which are the rendering thread's own).
  void HitKeyNow(int key, int velocity) noexcept;
  // The rendering thread, before a Render: frame `frame` (counted over all Renders) is rendered
  // at `frameTime` (steady clock, ns), and a timed note sounds `delayFrames` after it came in.
  void SetClock(std::int64_t frameTime, std::uint64_t frame, double nsPerFrame,
                std::uint64_t delayFrames) noexcept;
  std::uint64_t LateNotes() const { return late_.load(std::memory_order_relaxed); }
  // The rendering thread: hands `thing` to CollectGarbage instead of dropping it here. False
  // when the hand-over is full (the caller keeps it and tries again next block).
  bool Retire(std::shared_ptr<const void>&& thing) noexcept;

  // Any thread but the rendering one: frees what the rendering thread let go of.
  void CollectGarbage();
  // Whether the preview `id` has ended (played out, cut, stopped or dropped), and the frame
  // (counted over all Render calls) at or after its end.
  bool PreviewEnded(std::uint64_t id) const { return id < previewsEndedBelow_.load(std::memory_order_acquire); }
  std::uint64_t PreviewEndFrame() const { return previewEndFrame_.load(std::memory_order_acquire); }

  std::uint64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }
  // Voices sounding after the last Render (kit and preview).
  std::size_t SoundingVoices() const { return sounding_.load(std::memory_order_acquire); }
  // Kit voices stolen so far by the voice limit.
  std::uint64_t StolenVoices() const { return stolen_.load(std::memory_order_acquire); }

 private:
  enum class Kind { HitKeyAt, Hit, HitKey, Preview, StopPreview, StopAll, DropPreview, DropAll };
  struct Command {
    Kind kind = Kind::Hit;
    int a = 0;
    int b = 0;
    bool loop = false;
    std::uint64_t id = 0;  // a preview's id; a timed note's steady time in ns
    std::shared_ptr<const TSample> sample;
  };
  struct Voice {
    std::shared_ptr<const TSample> sample;
    std::size_t position = 0;
    float gain = 1.0f;
    int pad = 0;  // 0: the preview
    int group = 0;
    bool loop = false;
    std::uint64_t previewId = 0;
    std::uint64_t order = 0;
    std::size_t fadeLeft = 0;
    std::size_t fadeLength = 0;  // > 0 while fading out
    bool ended = false;          // waits for its sample to be handed over
  };

  void Queue(Command command);
  void ApplyQueued() noexcept;
  void RenderPiece(float* out, std::size_t frames) noexcept;
  void TakeNewKit() noexcept;
  // False when the command cannot be applied yet (it stays queued).
  bool Apply(Command& command) noexcept;
  void RemoveVoice(std::size_t index, std::uint64_t endFrame) noexcept;
  void PublishPreviews() noexcept;
  void StartPad(int pad, int velocity) noexcept;
  void Fade(Voice& voice, std::size_t frames);
  // Mixes the voice into `out`; false once it has ended (then `endOffset` is the frame after it).
  bool MixVoice(Voice& voice, float* out, std::size_t frames, std::size_t& endOffset);
  std::size_t FramesOf(double ms) const;

  Settings settings_;
  float kitGain_ = 1.0f;
  std::function<void()> wake_;
  std::mutex producers_;  // the threads that queue commands, among themselves; never Render
  RealtimeQueue<Command> queue_{kQueueLength};
  std::uint64_t nextPreviewId_ = 1;  // under producers_
  // The kit handed over through three slots: the producer fills its own and swaps it with the
  // middle one, the rendering thread swaps the middle one with its own when it is fresh, so a
  // swap never waits and only the latest kit counts.
  static constexpr unsigned kFreshKit = 4;
  std::array<std::shared_ptr<const TPlayerKit>, 3> kitSlots_;
  unsigned kitBack_ = 0;                  // under producers_
  std::atomic<unsigned> kitMiddle_{1};    // a slot's index, | kFreshKit when not taken yet
  unsigned kitFront_ = 2;                 // the rendering thread's
  std::mutex collectors_;  // the threads that collect garbage, among themselves
  RealtimeQueue<std::shared_ptr<const void>> garbage_{kQueueLength};
  std::atomic<std::uint64_t> previewsEndedBelow_{1};
  std::atomic<std::uint64_t> previewEndFrame_{0};
  // The rendering thread's own.
  std::vector<Voice> voices_;
  std::uint64_t lastPreviewApplied_ = 0;
  // The clock for timed notes, and the frame the first command waits for (none: the maximum).
  bool clocked_ = false;
  std::int64_t clockTime_ = 0;
  std::uint64_t clockFrame_ = 0;
  double nsPerFrame_ = 0;
  std::uint64_t delayFrames_ = 0;
  std::uint64_t waitingUntil_ = 0;
  std::atomic<std::uint64_t> late_{0};
  std::shared_ptr<const TPlayerKit> kit_;
  std::uint64_t nextOrder_ = 0;
  std::atomic<std::uint64_t> rendered_{0};
  std::atomic<std::size_t> sounding_{0};
  std::atomic<std::uint64_t> stolen_{0};
};

}  // namespace zb6
