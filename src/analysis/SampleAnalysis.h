#pragma once
// The full analysis of one sample file: what the overview shows in a cell and what the loudness
// order compares. Loudness is EBU R128 (ITU-R BS.1770) as libebur128 measures it.

#include <limits>
#include <string>
#include <vector>

#include "kit/SampleFacts.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

// The lowest and highest sample value, over all channels, of the frames one pixel column of a
// waveform thumbnail stands for. Full scale is -1..1.
struct TWaveColumn {
  float Min = 0;
  float Max = 0;
  friend bool operator==(const TWaveColumn&, const TWaveColumn&) = default;
};

inline constexpr int DefaultThumbnailColumns = 200;

struct TSampleAnalysis {
  // When Facts.Problem is set, nothing else was measured and the rest keeps its defaults.
  TSampleFacts Facts;
  double Seconds = 0;
  // Highest |sample| over all channels, in dB relative to full scale; -inf for a silent file.
  double PeakDbfs = -std::numeric_limits<double>::infinity();
  // LUFS; -inf for a silent file (it sorts as the softest). NaN when it cannot be measured: a
  // rate below 16 Hz, or more than 384 kHz x 16 channels of data per second. A file shorter than
  // 400 ms is measured as if followed by silence up to 400 ms, one gating block: the sound heard
  // through a 400 ms window.
  double IntegratedLufs = -std::numeric_limits<double>::infinity();
  // The loudest 400 ms window, taken every 100 ms as a momentary meter does: for a one-shot the
  // loudness of the hit, whatever the length of its tail.
  double MaxMomentaryLufs = -std::numeric_limits<double>::infinity();
  // Column c stands for frames [c * Frames / columns, (c + 1) * Frames / columns); with fewer
  // frames than columns, a frame spans several columns.
  std::vector<TWaveColumn> Thumbnail{};

  bool Ok() const { return Facts.Ok(); }
};

// Opens, validates (as the player does) and decodes `path` once. Problem "truncated" also when
// the decoder delivers fewer frames than the header promised.
TSampleAnalysis AnalyseSample(const std::string& path,
                              int thumbnailColumns = DefaultThumbnailColumns);
// The same for a sound just opened, from a file or a memory image.
TSampleAnalysis AnalyseSound(SoundSource& source, int thumbnailColumns = DefaultThumbnailColumns);

}  // namespace zb6
