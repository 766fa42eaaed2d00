// The sample memory reader on arbitrary text: a memory or nothing, never a throw, and only zones
// the kit has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kit/SampleMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [where, sample] : zb6::ReadSampleMemoryText(text, "/kits/rock.txt"))
    if (where.first < 1 || where.first > zb6::PadCount || where.second < 1 ||
        where.second > zb6::ZonesPerPad)
      std::abort();
  return 0;
}
