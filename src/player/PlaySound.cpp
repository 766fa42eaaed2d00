#include "player/PlaySound.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "player/SoundEngine.h"
#include "platform/sound/SoundResources.h"
#include "platform/sound/SoundSource.h"
#include "player/SampleCache.h"

namespace zb6 {
namespace {

// The SND_RESOURCE bit of its own; SND_RESOURCE also carries the SND_MEMORY bit.
constexpr std::uint32_t kResourceBit = SND_RESOURCE & ~SND_MEMORY;

thread_local std::string lastFailure;

bool Fail(std::string why) {
  lastFailure = std::move(why);
  return false;
}

std::unique_ptr<SoundSource> OpenSource(const char* sound, std::uint32_t flags, std::string& why) {
  if ((flags & kResourceBit) != 0) {
    if ((flags & SND_FILENAME) != 0) {
      why = "a sound cannot be both a file and a resource";
      return nullptr;
    }
    const auto image = FindSoundResource(sound);
    if (image.empty()) {
      why = std::string("there is no built-in sound \"") + sound + "\"";
      return nullptr;
    }
    auto source = SoundSource::OpenImage(std::vector<std::uint8_t>(image.begin(), image.end()));
    if (!source) why = "the built-in sound is not audio";
    return source;
  }
  if ((flags & SND_FILENAME) == 0 && (flags & SND_MEMORY) != 0) {
    auto source = SoundSource::OpenImage(sound);
    if (!source) why = "the sound in memory is not audio, or is cut short";
    return source;
  }
  TSoundRefusal refusal = TSoundRefusal::None;
  auto source = SoundSource::OpenFile(sound, refusal);
  if (!source) {
    why = DescribeRefusal(static_cast<int>(refusal));
    return nullptr;
  }
  // Refused as the sample check refuses it, so a preview and the check give the same reason.
  why = SampleRateProblem(source->SampleRate());
  return why.empty() ? std::move(source) : nullptr;
}

}  // namespace

bool PlaySound(const char* sound, void* /*module*/, std::uint32_t flags) noexcept {
  lastFailure.clear();
  try {
    SoundEngine& engine = SoundEngine::Instance();
    if (sound == nullptr) {
      engine.Stop(true);
      return true;
    }
    // A call that fails stops the sound that plays; one that plays cuts it only once the new
    // sound is decoded, so that the old one sounds until the new one takes over, without a gap.
    const auto stopAndFail = [&](std::string why) {
      engine.Stop(false);
      return Fail(std::move(why));
    };
    const bool async = (flags & SND_ASYNC) != 0;
    const bool loop = (flags & SND_LOOP) != 0;
    if (loop && !async) return stopAndFail("a looped sound must be played asynchronously");
    std::string why;
    auto source = OpenSource(sound, flags, why);
    if (!source) return stopAndFail(why);
    if (!engine.Play(std::move(source), loop, !async, &why)) return Fail(why);
    return true;
  } catch (const std::exception& e) {
    // Out of memory or threads: the sound is not played.
    try {
      SoundEngine::Instance().Stop(false);
    } catch (const std::exception&) {
    }
    return Fail(e.what());
  }
}

std::string PlaySoundFailure() {
  return lastFailure;
}

void PrepareSoundOutput() noexcept {
  try {
    SoundEngine::Instance().PrepareInBackground();
  } catch (...) {
    // Only an optimisation: the first play starts the audio system itself.
  }
}

}  // namespace zb6
