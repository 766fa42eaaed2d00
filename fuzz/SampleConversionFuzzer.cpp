// Saving a kit with its samples reads whatever files the kit names: the probe and the WAV
// conversion must refuse arbitrary bytes or write a WAV from them.
#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "kit/collect/FileDescriptor.h"
#include "kit/collect/SampleConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Files in memory, named through /proc as libsndfile opens by name.
  const zb6::TFileDescriptor input(::memfd_create("sample", MFD_CLOEXEC));
  const zb6::TFileDescriptor output(::memfd_create("wav", MFD_CLOEXEC));
  if (!input.Valid() || !output.Valid()) return 0;
  if (::write(input.Get(), data, size) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(input.Get());
  const zb6::TSampleProbe probe = zb6::ProbeCollectSource(path);
  if (!probe.Ok()) return 0;
  zb6::TPosixDiskWriter disk;
  try {
    // A few bytes of some codecs claim hours of sound: a million frames tell enough.
    zb6::ConvertSampleToWav(path, output.Get(), probe.WavBitDepth, disk,
                            [](std::int64_t done, std::int64_t) { return done < 1000000; });
  } catch (const std::runtime_error&) {
  }
  return 0;
}
