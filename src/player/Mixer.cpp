#include "player/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kit/VelocityZones.h"
#include "player/HitGain.h"

namespace zb6 {

Mixer::Mixer(Settings settings) : settings_(settings) {
  settings_.MaxVoices = std::max(1, settings_.MaxVoices);
  kitGain_ = static_cast<float>(std::pow(10.0, settings_.KitGainDb / 20.0));
  // Room for every voice the limit allows, the ones fading out after a steal or a choke, and
  // the preview being cut with the one that cuts it.
  voices_.reserve(static_cast<std::size_t>(settings_.MaxVoices) * 2 + 4);
}

// At least one frame, because a fadeLength of 0 means no fade and the voice would play on. 5 ms at
// 44100 Hz is 220.5 frames, rounded to 221.
std::size_t Mixer::FramesOf(double ms) const {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(ms * settings_.Rate / 1000.0)));
}

void Mixer::Queue(Command command) {
  // A full queue means no block has been rendered for a long while (the output is starting):
  // the command is dropped, as a device drops what it cannot take.
  queue_.PushFrom(producers_, std::move(command));
  Wake();
}

void Mixer::SetKit(std::shared_ptr<const TPlayerKit> kit) {
  std::lock_guard lock(producers_);
  kitSlots_[kitBack_] = std::move(kit);
  // What comes back is the kit the rendering thread has not taken yet (dropped here, on the
  // caller's thread) or the slot it emptied.
  kitBack_ = kitMiddle_.exchange(kitBack_ | kFreshKit, std::memory_order_acq_rel) & ~kFreshKit;
  kitSlots_[kitBack_].reset();
}

void Mixer::Hit(int pad, int velocity) {
  if (pad < 1 || pad > PadCount || velocity <= 0) return;
  Queue({Kind::Hit, pad, std::min(velocity, 127), false, 0, nullptr});
}

void Mixer::HitKey(int key, int velocity) {
  if (velocity <= 0) return;
  Queue({Kind::HitKey, key, std::min(velocity, 127), false, 0, nullptr});
}

void Mixer::HitKeyAt(int key, int velocity, std::chrono::steady_clock::time_point when) {
  if (velocity <= 0) return;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  Queue({Kind::HitKeyAt, key, std::min(velocity, 127), false, static_cast<std::uint64_t>(ns), nullptr});
}

void Mixer::SetClock(std::int64_t frameTime, std::uint64_t frame, double nsPerFrame,
                     std::uint64_t delayFrames) noexcept {
  clocked_ = nsPerFrame > 0;
  clockTime_ = frameTime;
  clockFrame_ = frame;
  nsPerFrame_ = nsPerFrame;
  delayFrames_ = delayFrames;
}

std::uint64_t Mixer::Preview(std::shared_ptr<const TSample> sample, bool loop) {
  std::uint64_t id = 0;
  {
    std::lock_guard lock(producers_);
    if (!queue_.Push({Kind::Preview, 0, 0, loop, nextPreviewId_, std::move(sample)})) return 0;
    id = nextPreviewId_++;
  }
  Wake();
  return id;
}

void Mixer::StopPreview() {
  Queue({Kind::StopPreview, 0, 0, false, 0, nullptr});
}

void Mixer::StopAll() {
  Queue({Kind::StopAll, 0, 0, false, 0, nullptr});
}

void Mixer::DropPreview(bool kit) {
  Queue({kit ? Kind::DropAll : Kind::DropPreview, 0, 0, false, 0, nullptr});
}

bool Mixer::Retire(std::shared_ptr<const void>&& thing) noexcept {
  if (!thing) return true;
  return garbage_.Push(thing);
}

void Mixer::CollectGarbage() {
  std::lock_guard lock(collectors_);
  std::shared_ptr<const void> thing;
  while (garbage_.Pop(thing)) thing.reset();
}

void Mixer::Fade(Voice& voice, std::size_t frames) {
  if (voice.fadeLength > 0 && voice.fadeLeft <= frames) return;  // already going faster
  voice.fadeLength = voice.fadeLeft = frames;
}

void Mixer::StartPad(int pad, int velocity) noexcept {
  if (!kit_) return;
  const TPlayerPad& entry = kit_->Pads[static_cast<std::size_t>(pad - 1)];
  if (entry.Zones < 1 || entry.Zones > ZonesPerPad) return;
  const int zone = ZoneForVelocity(entry.Zones, std::clamp(velocity, 0, 127));
  const TPlayerZone& chosen = entry.Zone[static_cast<std::size_t>(zone - 1)];
  if (entry.Group > 0) {
    for (Voice& voice : voices_)
      if (voice.pad != 0 && voice.pad != pad && voice.group == entry.Group)
        Fade(voice, FramesOf(settings_.ChokeFadeMs));
  }
  if (!chosen.Sample) return;
  // The voice limit counts kit voices at full level; the oldest of them makes way.
  std::size_t sounding = 0;
  Voice* oldest = nullptr;
  for (Voice& voice : voices_) {
    if (voice.pad == 0 || voice.fadeLength > 0) continue;
    ++sounding;
    if (oldest == nullptr || voice.order < oldest->order) oldest = &voice;
  }
  if (sounding >= static_cast<std::size_t>(settings_.MaxVoices) && oldest != nullptr) {
    Fade(*oldest, FramesOf(settings_.StealFadeMs));
    stolen_.fetch_add(1, std::memory_order_relaxed);
  }
  if (voices_.size() == voices_.capacity()) {
    // Every slot taken by fades: the one nearest its end goes now.
    auto nearest = std::min_element(voices_.begin(), voices_.end(), [](const Voice& x, const Voice& y) {
      const bool xf = x.pad != 0 && x.fadeLength > 0, yf = y.pad != 0 && y.fadeLength > 0;
      if (xf != yf) return xf;
      return x.fadeLeft < y.fadeLeft;
    });
    RemoveVoice(static_cast<std::size_t>(nearest - voices_.begin()), rendered_.load(std::memory_order_relaxed));
    if (voices_.size() == voices_.capacity()) return;  // its sample could not be handed over
  }
  Voice voice;
  voice.sample = chosen.Sample;
  voice.gain = HitGain(chosen.Gain, velocity, kit_->VelocitySensitivity, kitGain_);
  voice.pad = pad;
  voice.group = entry.Group;
  voice.order = nextOrder_++;
  voices_.push_back(std::move(voice));
}

// Removes the voice once its sample is handed over; else it stays, silent, for the next block.
void Mixer::RemoveVoice(std::size_t index, std::uint64_t endFrame) noexcept {
  Voice& voice = voices_[index];
  voice.ended = true;
  if (!Retire(std::move(voice.sample))) return;
  if (voice.pad == 0) previewEndFrame_.store(endFrame, std::memory_order_release);
  voice = std::move(voices_.back());
  voices_.pop_back();
}

void Mixer::TakeNewKit() noexcept {
  if ((kitMiddle_.load(std::memory_order_acquire) & kFreshKit) == 0) return;
  std::shared_ptr<const void> old = kit_;  // a copy: no count drops to zero here
  if (!Retire(std::move(old))) return;     // no room to hand over the old kit: next block
  kit_.reset();                            // the hand-over holds it
  kitFront_ = kitMiddle_.exchange(kitFront_, std::memory_order_acq_rel) & ~kFreshKit;
  kit_ = std::move(kitSlots_[kitFront_]);
}

void Mixer::ApplyQueued() noexcept {
  TakeNewKit();
  waitingUntil_ = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t now = rendered_.load(std::memory_order_relaxed);
  for (Command* command = queue_.Front(); command != nullptr; command = queue_.Front()) {
    if (command->kind == Kind::HitKeyAt && clocked_) {
      const double since = static_cast<double>(static_cast<std::int64_t>(command->id) - clockTime_);
      const double due = static_cast<double>(clockFrame_ + delayFrames_) + since / nsPerFrame_;
      if (due >= static_cast<double>(now) + 1.0) {
        // Later in this block or a later one: the commands behind it wait with it.
        waitingUntil_ = static_cast<std::uint64_t>(std::llround(due));
        if (waitingUntil_ > now) break;
      } else if (due < static_cast<double>(now) - 0.5) {
        late_.fetch_add(1, std::memory_order_relaxed);
      }
    }
    if (!Apply(*command)) break;
    queue_.PopFront();
  }
}

void Mixer::HitKeyNow(int key, int velocity) noexcept {
  ApplyQueued();
  Command command{Kind::HitKey, key, std::clamp(velocity, 0, 127), false, 0, nullptr};
  if (velocity > 0) Apply(command);
}

bool Mixer::Apply(Command& command) noexcept {
  switch (command.kind) {
    case Kind::Hit:
      StartPad(command.a, command.b);
      break;
    case Kind::HitKeyAt:
    case Kind::HitKey:
      if (!kit_) break;
      for (int pad = 1; pad <= PadCount; ++pad)
        if (kit_->Pads[static_cast<std::size_t>(pad - 1)].RootKey == command.a)
          StartPad(pad, command.b);
      break;
    case Kind::Preview: {
      // Cannot happen (previews are few and the reserve holds them): the sample waits.
      if (voices_.size() == voices_.capacity()) return false;
      // A preview cut before it has sounded goes at once: several queued in one block would
      // otherwise start together and add up.
      for (std::size_t v = voices_.size(); v-- > 0;) {
        if (voices_[v].pad != 0) continue;
        if (voices_[v].position == 0)
          RemoveVoice(v, rendered_.load(std::memory_order_relaxed));
        else
          Fade(voices_[v], FramesOf(settings_.PreviewCutMs));
      }
      Voice voice;
      voice.sample = std::move(command.sample);
      voice.loop = command.loop;
      voice.previewId = command.id;
      voice.order = nextOrder_++;
      voices_.push_back(std::move(voice));
      lastPreviewApplied_ = command.id;
      break;
    }
    case Kind::StopPreview:
    case Kind::StopAll:
      for (Voice& voice : voices_)
        if (voice.pad == 0 || command.kind == Kind::StopAll)
          Fade(voice, FramesOf(voice.pad == 0 ? settings_.PreviewCutMs : settings_.StealFadeMs));
      break;
    case Kind::DropPreview:
    case Kind::DropAll:
      for (std::size_t v = voices_.size(); v-- > 0;)
        if (voices_[v].pad == 0 || command.kind == Kind::DropAll)
          RemoveVoice(v, rendered_.load(std::memory_order_relaxed));
      break;
  }
  return true;
}

// The lowest preview id that has not ended: the oldest preview voice, or the next one to come.
void Mixer::PublishPreviews() noexcept {
  std::uint64_t below = lastPreviewApplied_ + 1;
  for (const Voice& voice : voices_)
    if (voice.pad == 0 && !voice.ended) below = std::min(below, voice.previewId);
  previewsEndedBelow_.store(below, std::memory_order_release);
}

bool Mixer::MixVoice(Voice& voice, float* out, std::size_t frames, std::size_t& endOffset) {
  const auto channels = static_cast<std::size_t>(settings_.Channels);
  const TSample& sample = *voice.sample;
  // A mono sample is kept mono and sounds on every channel; any other matches the mix.
  const bool mono = sample.Channels == 1 && channels != 1;
  const std::size_t stride = mono ? 1 : channels;
  const std::size_t length = sample.FrameCount();
  const float* data = sample.Frames.data();
  std::size_t done = 0;
  while (done < frames) {
    if (voice.position >= length) {
      if (!voice.loop || length == 0) {
        endOffset = done;
        return false;
      }
      voice.position = 0;
    }
    std::size_t chunk = std::min(frames - done, length - voice.position);
    const float* from = data + voice.position * stride;
    float* to = out + done * channels;
    if (voice.fadeLength == 0) {
      const float gain = voice.gain;
      if (mono) {
        for (std::size_t f = 0; f < chunk; ++f)
          for (std::size_t c = 0; c < channels; ++c) to[f * channels + c] += from[f] * gain;
      } else {
        for (std::size_t i = 0; i < chunk * channels; ++i) to[i] += from[i] * gain;
      }
    } else {
      chunk = std::min(chunk, voice.fadeLeft);
      const float step = voice.gain / static_cast<float>(voice.fadeLength);
      for (std::size_t f = 0; f < chunk; ++f) {
        const float gain = step * static_cast<float>(voice.fadeLeft - f);
        for (std::size_t c = 0; c < channels; ++c)
          to[f * channels + c] += from[f * stride + (mono ? 0 : c)] * gain;
      }
      voice.fadeLeft -= chunk;
    }
    voice.position += chunk;
    done += chunk;
    if (voice.fadeLength > 0 && voice.fadeLeft == 0) {
      endOffset = done;
      return false;
    }
  }
  return true;
}

void Mixer::Render(float* out, std::size_t frames) noexcept {
  const auto channels = static_cast<std::size_t>(settings_.Channels);
  for (std::size_t done = 0; done < frames;) {
    ApplyQueued();
    std::size_t piece = frames - done;
    const std::uint64_t now = rendered_.load(std::memory_order_relaxed);
    if (waitingUntil_ > now) piece = static_cast<std::size_t>(std::min<std::uint64_t>(piece, waitingUntil_ - now));
    RenderPiece(out + done * channels, piece);
    done += piece;
  }
}

void Mixer::RenderPiece(float* out, std::size_t frames) noexcept {
  const auto channels = static_cast<std::size_t>(settings_.Channels);
  std::fill_n(out, frames * channels, 0.0f);
  const std::uint64_t start = rendered_.load(std::memory_order_relaxed);
  for (std::size_t v = 0; v < voices_.size();) {
    std::size_t endOffset = 0;
    if (!voices_[v].ended && MixVoice(voices_[v], out, frames, endOffset)) {
      ++v;
      continue;
    }
    const std::size_t before = voices_.size();
    RemoveVoice(v, start + endOffset);
    if (voices_.size() == before) ++v;  // kept until its sample can be handed over
  }
  sounding_.store(voices_.size(), std::memory_order_release);
  rendered_.store(start + frames, std::memory_order_release);
  PublishPreviews();
}

}  // namespace zb6
