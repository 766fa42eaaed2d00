// The sound loader on an arbitrary wave image in memory: it must refuse it or decode every frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/sound/SoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto source = zb6::SoundSource::OpenImage(std::vector<std::uint8_t>(data, data + size));
  if (!source) return 0;
  std::vector<float> frames(256 * static_cast<std::size_t>(source->Channels()));
  while (source->Read(frames.data(), 256) > 0) {
  }
  return 0;
}
