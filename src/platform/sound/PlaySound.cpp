#include "platform/sound/PlaySound.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/SoundEngine.h"
#include "platform/sound/SoundResources.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {
namespace {

// The SND_RESOURCE bit of its own; SND_RESOURCE also carries the SND_MEMORY bit.
constexpr std::uint32_t kResourceBit = SND_RESOURCE & ~SND_MEMORY;

std::unique_ptr<SoundSource> OpenSource(const char* sound, std::uint32_t flags) {
  if ((flags & kResourceBit) != 0) {
    if ((flags & SND_FILENAME) != 0) return nullptr;
    const auto image = FindSoundResource(sound);
    if (image.empty()) return nullptr;
    return SoundSource::OpenImage(std::vector<std::uint8_t>(image.begin(), image.end()));
  }
  if ((flags & SND_FILENAME) == 0 && (flags & SND_MEMORY) != 0)
    return SoundSource::OpenImage(sound);
  return SoundSource::OpenFile(sound);
}

}  // namespace

bool PlaySound(const char* sound, void* /*module*/, std::uint32_t flags) noexcept {
  try {
    SoundEngine& engine = SoundEngine::Instance();
    if (sound == nullptr) {
      engine.Stop(true);
      return true;
    }
    // Not waiting for silence: the next sound is queued behind the stop anyway.
    engine.Stop(false);
    const bool async = (flags & SND_ASYNC) != 0;
    const bool loop = (flags & SND_LOOP) != 0;
    if (loop && !async) return false;
    auto source = OpenSource(sound, flags);
    if (!source) return false;
    return engine.Play(std::move(source), loop, !async);
  } catch (const std::exception&) {
    return false;  // out of memory or threads: the sound is not played
  }
}

void PrepareSoundOutput() noexcept {
  try {
    SoundEngine::Instance().PrepareInBackground();
  } catch (...) {
    // Only an optimisation: the first play starts the audio system itself.
  }
}

}  // namespace zb6
