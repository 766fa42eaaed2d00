#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kit/DiskWriter.h"

namespace zb6 {

// How a source sample goes into a collected kit's folder, from its container and encoding as
// libsndfile reads them (never from its name).
struct TSampleProbe {
  // Empty when libsndfile reads the file; otherwise why not, in a few words.
  std::string Problem;
  // WAV (also WAVE_FORMAT_EXTENSIBLE) and AIFF (also AIFF-C) are what the instrument plays: such a
  // file is copied byte for byte. Anything else is converted to WAV.
  bool PlaysAsIs = false;
  // The container's name, for the notes shown to the user ("FLAC (Free Lossless Audio Codec)").
  std::string Format;
  // What a conversion writes: PCM 16 for 8 and 16-bit sources and the 16-bit codecs (ADPCM, u-law,
  // A-law, GSM); PCM 24 for 24 and 32-bit integers, float, double and anything else. Lossy
  // sources (Vorbis, Opus, MPEG) carry no depth; they become 16 bit, as finer steps would only
  // record the codec's noise.
  int WavBitDepth = 0;
  bool Lossy = false;

  bool Ok() const { return Problem.empty(); }
};

// Only reads the file's header. `path` must name a regular file: a FIFO would block. Named apart
// from the analysis's ProbeSample, which the same program links.
TSampleProbe ProbeCollectSource(const std::string& path);

// Called after each block with the source frames converted so far and the source's frame count
// (which some streams only estimate); false stops the conversion. May be empty.
using TConversionProgress = std::function<bool(std::int64_t done, std::int64_t frames)>;

// Decodes `source` and writes it as PCM WAV of `bitDepth` (16 or 24) bits, with its rate and
// channels, to the empty file open for writing at `fd`, its bytes going through `disk`.
// Integer samples of up to `bitDepth` bits are kept exactly; deeper integers lose their lowest
// bits; float samples are rounded to the nearest step and clipped to full scale. Returns false
// when `progress` stopped it; throws std::runtime_error saying what failed.
bool ConvertSampleToWav(const std::string& source, int fd, int bitDepth, TDiskWriter& disk,
                        const TConversionProgress& progress);

}  // namespace zb6
