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
// the start of the block it renders, so a command's frame is the block's first. Render allocates
// nothing once warm: voices sit in a vector reserved up front.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "player/PlayerKit.h"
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

  // Called on the rendering thread when a preview has ended (played out, cut or stopped), with
  // its id and the frame (counted over all Render calls) just after its last.
  using PreviewEnded = std::function<void(std::uint64_t id, std::uint64_t endFrame)>;

  explicit Mixer(Settings settings);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  const Settings& Config() const { return settings_; }
  // Set before the first Render.
  void SetPreviewEnded(PreviewEnded handler) { previewEnded_ = std::move(handler); }

  // Any thread. The kit replaces the previous one for the hits that follow; voices already
  // sounding play on.
  void SetKit(std::shared_ptr<const TPlayerKit> kit);
  // Pad 1..18 (others ignored); velocity 1..127, above clamped, 0 ignored.
  void Hit(int pad, int velocity);
  // Every pad whose root key is `key`.
  void HitKey(int key, int velocity);
  // The sample must be in the mixer's rate and channel count. Returns the preview's id (> 0).
  std::uint64_t Preview(std::shared_ptr<const TSample> sample, bool loop);
  // Fades out the preview (and, with kit, every kit voice too); the ended handler is called
  // for the preview once its fade has been rendered.
  void StopPreview();
  void StopAll();
  // Removes the preview at once, without a fade: for one that has not begun to sound (queued
  // while the output starts). With `kit`, every kit voice goes too.
  void DropPreview(bool kit = false);

  // The rendering thread: writes `frames` interleaved frames (overwriting `out`).
  void Render(float* out, std::size_t frames);

  std::uint64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }
  // Voices sounding after the last Render (kit and preview).
  std::size_t SoundingVoices() const { return sounding_.load(std::memory_order_acquire); }
  // Kit voices stolen so far by the voice limit.
  std::uint64_t StolenVoices() const { return stolen_.load(std::memory_order_acquire); }

 private:
  enum class Kind { NewKit, Hit, HitKey, Preview, StopPreview, StopAll, DropPreview, DropAll };
  struct Command {
    Kind kind = Kind::Hit;
    int a = 0;
    int b = 0;
    bool loop = false;
    std::uint64_t id = 0;
    std::shared_ptr<const TSample> sample;
    std::shared_ptr<const TPlayerKit> kit;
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
  };

  void Queue(Command command);
  void Apply(Command& command);
  void StartPad(int pad, int velocity);
  void Fade(Voice& voice, std::size_t frames);
  // Mixes the voice into `out`; false once it has ended (then `endOffset` is the frame after it).
  bool MixVoice(Voice& voice, float* out, std::size_t frames, std::size_t& endOffset);
  std::size_t FramesOf(double ms) const;

  Settings settings_;
  float kitGain_ = 1.0f;
  PreviewEnded previewEnded_;
  std::mutex mutex_;               // guards queued_ and nextPreviewId_
  std::vector<Command> queued_;
  std::uint64_t nextPreviewId_ = 1;
  // The rendering thread's own.
  std::vector<Command> applying_;
  std::vector<Voice> voices_;
  std::shared_ptr<const TPlayerKit> kit_;
  std::uint64_t nextOrder_ = 0;
  std::atomic<std::uint64_t> rendered_{0};
  std::atomic<std::size_t> sounding_{0};
  std::atomic<std::uint64_t> stolen_{0};
};

}  // namespace zb6
