// The sample analysis on an arbitrary wave image: it must refuse it or measure every frame, with
// a thumbnail of the asked width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "analysis/SampleAnalysis.h"
#include "platform/sound/SoundSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto source = zb6::SoundSource::OpenImage(std::vector<std::uint8_t>(data, data + size));
  if (!source) return 0;
  const zb6::TSampleAnalysis analysis = zb6::AnalyseSound(*source, 64);
  if (analysis.Ok() && analysis.Thumbnail.size() != 64) std::abort();
  return 0;
}
