#include "player/Mixer.h"

#include <algorithm>
#include <cmath>

#include "kit/VelocityZones.h"
#include "player/HitGain.h"

namespace zb6 {

Mixer::Mixer(Settings settings) : settings_(settings) {
  settings_.MaxVoices = std::max(1, settings_.MaxVoices);
  kitGain_ = static_cast<float>(std::pow(10.0, settings_.KitGainDb / 20.0));
  // Room for every voice the limit allows, the ones fading out after a steal or a choke, and
  // the preview being cut with the one that cuts it.
  voices_.reserve(static_cast<std::size_t>(settings_.MaxVoices) * 2 + 4);
  applying_.reserve(64);
}

std::size_t Mixer::FramesOf(double ms) const {
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(ms * settings_.Rate / 1000.0)));
}

void Mixer::Queue(Command command) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(command));
}

void Mixer::SetKit(std::shared_ptr<const TPlayerKit> kit) {
  Command command;
  command.kind = Kind::NewKit;
  command.kit = std::move(kit);
  Queue(std::move(command));
}

void Mixer::Hit(int pad, int velocity) {
  if (pad < 1 || pad > PadCount || velocity <= 0) return;
  Queue({Kind::Hit, pad, std::min(velocity, 127), false, 0, nullptr, nullptr});
}

void Mixer::HitKey(int key, int velocity) {
  if (velocity <= 0) return;
  Queue({Kind::HitKey, key, std::min(velocity, 127), false, 0, nullptr, nullptr});
}

std::uint64_t Mixer::Preview(std::shared_ptr<const TSample> sample, bool loop) {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = nextPreviewId_++;
  queued_.push_back({Kind::Preview, 0, 0, loop, id, std::move(sample), nullptr});
  return id;
}

void Mixer::StopPreview() {
  Queue({Kind::StopPreview, 0, 0, false, 0, nullptr, nullptr});
}

void Mixer::StopAll() {
  Queue({Kind::StopAll, 0, 0, false, 0, nullptr, nullptr});
}

void Mixer::DropPreview(bool kit) {
  Queue({kit ? Kind::DropAll : Kind::DropPreview, 0, 0, false, 0, nullptr, nullptr});
}

void Mixer::Fade(Voice& voice, std::size_t frames) {
  if (voice.fadeLength > 0 && voice.fadeLeft <= frames) return;  // already going faster
  voice.fadeLength = voice.fadeLeft = frames;
}

void Mixer::StartPad(int pad, int velocity) {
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
    *nearest = std::move(voices_.back());
    voices_.pop_back();
  }
  Voice voice;
  voice.sample = chosen.Sample;
  voice.gain = HitGain(chosen.Gain, velocity, kit_->VelocitySensitivity, kitGain_);
  voice.pad = pad;
  voice.group = entry.Group;
  voice.order = nextOrder_++;
  voices_.push_back(std::move(voice));
}

void Mixer::Apply(Command& command) {
  switch (command.kind) {
    case Kind::NewKit:
      kit_ = std::move(command.kit);
      break;
    case Kind::Hit:
      StartPad(command.a, command.b);
      break;
    case Kind::HitKey:
      if (!kit_) break;
      for (int pad = 1; pad <= PadCount; ++pad)
        if (kit_->Pads[static_cast<std::size_t>(pad - 1)].RootKey == command.a)
          StartPad(pad, command.b);
      break;
    case Kind::Preview: {
      for (Voice& voice : voices_)
        if (voice.pad == 0) Fade(voice, FramesOf(settings_.PreviewCutMs));
      if (voices_.size() == voices_.capacity()) break;  // cannot happen: previews are few
      Voice voice;
      voice.sample = std::move(command.sample);
      voice.loop = command.loop;
      voice.previewId = command.id;
      voice.order = nextOrder_++;
      voices_.push_back(std::move(voice));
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
      for (std::size_t v = 0; v < voices_.size();) {
        if (voices_[v].pad != 0 && command.kind == Kind::DropPreview) {
          ++v;
          continue;
        }
        if (voices_[v].pad == 0 && previewEnded_)
          previewEnded_(voices_[v].previewId, rendered_.load(std::memory_order_relaxed));
        voices_[v] = std::move(voices_.back());
        voices_.pop_back();
      }
      break;
  }
}

bool Mixer::MixVoice(Voice& voice, float* out, std::size_t frames, std::size_t& endOffset) {
  const auto channels = static_cast<std::size_t>(settings_.Channels);
  const TSample& sample = *voice.sample;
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
    const float* from = data + voice.position * channels;
    float* to = out + done * channels;
    if (voice.fadeLength == 0) {
      const float gain = voice.gain;
      for (std::size_t i = 0; i < chunk * channels; ++i) to[i] += from[i] * gain;
    } else {
      chunk = std::min(chunk, voice.fadeLeft);
      const float step = voice.gain / static_cast<float>(voice.fadeLength);
      for (std::size_t f = 0; f < chunk; ++f) {
        const float gain = step * static_cast<float>(voice.fadeLeft - f);
        for (std::size_t c = 0; c < channels; ++c) to[f * channels + c] += from[f * channels + c] * gain;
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

void Mixer::Render(float* out, std::size_t frames) {
  {
    std::lock_guard lock(mutex_);
    applying_.swap(queued_);
  }
  for (Command& command : applying_) Apply(command);
  applying_.clear();

  std::fill_n(out, frames * static_cast<std::size_t>(settings_.Channels), 0.0f);
  const std::uint64_t start = rendered_.load(std::memory_order_relaxed);
  for (std::size_t v = 0; v < voices_.size();) {
    std::size_t endOffset = 0;
    if (MixVoice(voices_[v], out, frames, endOffset)) {
      ++v;
      continue;
    }
    if (voices_[v].pad == 0 && previewEnded_) previewEnded_(voices_[v].previewId, start + endOffset);
    voices_[v] = std::move(voices_.back());
    voices_.pop_back();
  }
  sounding_.store(voices_.size(), std::memory_order_release);
  rendered_.store(start + frames, std::memory_order_release);
}

}  // namespace zb6
