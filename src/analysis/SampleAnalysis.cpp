#include "analysis/SampleAnalysis.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "analysis/SampleProbe.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

namespace {

struct TEbur128Deleter {
  void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using TEbur128 = std::unique_ptr<ebur128_state, TEbur128Deleter>;

// Frames decoded per read: large enough that libsndfile's per-call cost vanishes, small enough
// to stay in the cache for the passes over it.
constexpr std::int64_t kBlockFrames = 16384;

// Feeds libebur128 and keeps the loudest momentary value. Frames go in at most one hop (100 ms,
// libebur128's block step) at a time, and the momentary loudness is read at each hop boundary.
class TLoudnessMeter {
 public:
  TLoudnessMeter(int channels, int rate)
      : state_(Fits(channels, rate) ? ebur128_init(static_cast<unsigned>(channels),
                                                   static_cast<unsigned long>(rate), EBUR128_MODE_I)
                                    : nullptr),
        channels_(channels),
        hop_(std::max<std::int64_t>((std::int64_t{rate} + 5) / 10, 1)) {}

  bool Measurable() const { return state_ != nullptr && !failed_; }

  void Add(const float* frames, std::int64_t count) {
    while (count > 0 && !failed_) {
      const std::int64_t piece = std::min(count, hop_ - fed_ % hop_);
      failed_ = ebur128_add_frames_float(state_.get(), frames, static_cast<std::size_t>(piece)) !=
                EBUR128_SUCCESS;
      frames += piece * channels_;
      count -= piece;
      fed_ += piece;
      if (fed_ % hop_ == 0) ReadMomentary();
    }
  }

  // Silence up to one whole 400 ms block for a short file, then the final readings.
  void Finish(double& integrated, double& maxMomentary) {
    const std::int64_t block = 4 * hop_;
    if (fed_ < block) {
      const std::vector<float> silence(static_cast<std::size_t>(hop_ * channels_), 0.0f);
      while (fed_ < block && !failed_) Add(silence.data(), std::min(hop_, block - fed_));
    }
    if (fed_ % hop_ != 0) ReadMomentary();
    ebur128_loudness_global(state_.get(), &integrated);
    maxMomentary = maxMomentary_;
  }

 private:
  // libebur128 keeps 400 ms of every channel as doubles; a header claiming 64 channels at 1.5 MHz
  // would make that 300 MB per worker. 384 kHz x 16 channels (20 MB) is far beyond any drum
  // sample.
  static bool Fits(int channels, int rate) {
    return std::int64_t{channels} * rate <= std::int64_t{384'000} * 16;
  }

  void ReadMomentary() {
    double momentary = 0;
    if (ebur128_loudness_momentary(state_.get(), &momentary) == EBUR128_SUCCESS)
      maxMomentary_ = std::max(maxMomentary_, momentary);
  }

  TEbur128 state_;
  std::int64_t channels_;
  std::int64_t hop_;
  std::int64_t fed_ = 0;
  bool failed_ = false;
  double maxMomentary_ = -HUGE_VAL;
};

// Widens `column` to the values in [from, to). Four independent lanes instead of one running
// pair: the compiler turns them into vector min/max, and no lane waits for another.
void MinMax(const float* from, const float* to, TWaveColumn& column) {
  float low[4] = {column.Min, column.Min, column.Min, column.Min};
  float high[4] = {column.Max, column.Max, column.Max, column.Max};
  for (; to - from >= 4; from += 4)
    for (int lane = 0; lane < 4; ++lane) {
      low[lane] = std::min(low[lane], from[lane]);
      high[lane] = std::max(high[lane], from[lane]);
    }
  for (; from < to; ++from) {
    low[0] = std::min(low[0], *from);
    high[0] = std::max(high[0], *from);
  }
  column.Min = std::min({low[0], low[1], low[2], low[3]});
  column.Max = std::max({high[0], high[1], high[2], high[3]});
}

// Min/max per column over interleaved frames that arrive block by block.
class TThumbnailBuilder {
 public:
  // With no columns asked for, one is still kept: the peak comes from the columns.
  TThumbnailBuilder(std::int64_t frames, int columns, int channels)
      : frames_(frames),
        requested_(std::max(columns, 0)),
        columnCount_(std::max(columns, 1)),
        channels_(channels),
        columns_(
            static_cast<std::size_t>(columnCount_),
            {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {}

  void Add(const float* samples, std::int64_t count) {
    const std::int64_t blockStart = position_;
    const std::int64_t end = blockStart + count;
    // A column that stands for no frame (fewer frames than columns) is passed over here and
    // filled in Take().
    while (position_ < end && column_ < columnCount_) {
      const std::int64_t columnEnd = ColumnStart(column_ + 1);
      const std::int64_t stop = std::min(end, columnEnd);
      MinMax(samples + (position_ - blockStart) * channels_,
             samples + (stop - blockStart) * channels_,
             columns_[static_cast<std::size_t>(column_)]);
      position_ = stop;
      if (stop == columnEnd) ++column_;
    }
    position_ = end;
  }

  // Highest |sample| so far.
  float Peak() const {
    float peak = 0;
    for (const TWaveColumn& column : columns_)
      if (column.Min <= column.Max) peak = std::max({peak, -column.Min, column.Max});
    return peak;
  }

  std::vector<TWaveColumn> Take() {
    if (requested_ == 0) return {};
    // An empty column shows the frame its range starts at, which is the next column's first.
    for (int c = columnCount_ - 1; c >= 0; --c) {
      TWaveColumn& column = columns_[static_cast<std::size_t>(c)];
      if (column.Min <= column.Max) continue;
      column = c + 1 < columnCount_ ? columns_[static_cast<std::size_t>(c + 1)] : TWaveColumn{};
    }
    return std::move(columns_);
  }

 private:
  std::int64_t ColumnStart(std::int64_t column) const { return column * frames_ / columnCount_; }

  std::int64_t frames_;
  int requested_;
  int columnCount_;
  std::int64_t channels_;
  std::vector<TWaveColumn> columns_;
  std::int64_t position_ = 0;
  int column_ = 0;
};

double Decibels(double amplitude) {
  return 20.0 * std::log10(amplitude);
}

}  // namespace

TSampleAnalysis AnalyseSample(const std::string& path, int thumbnailColumns) {
  TSoundRefusal refusal = TSoundRefusal::None;
  const auto source = SoundSource::OpenFile(path, refusal);
  if (!source) return {.Facts = {.Problem = RefusalText(refusal)}};
  return AnalyseSound(*source, thumbnailColumns);
}

TSampleAnalysis AnalyseSound(SoundSource& source, int thumbnailColumns) {
  TSampleAnalysis result;
  result.Facts = FactsOf(source);
  if (!result.Facts.Ok()) return result;
  const int channels = source.Channels();
  const std::int64_t frames = source.Frames();

  TLoudnessMeter meter(channels, source.SampleRate());
  TThumbnailBuilder thumbnail(frames, thumbnailColumns, channels);
  std::vector<float> block(static_cast<std::size_t>(kBlockFrames * channels));
  std::int64_t decoded = 0;
  while (decoded < frames) {
    const auto got = static_cast<std::int64_t>(source.Read(
        block.data(), static_cast<std::size_t>(std::min(kBlockFrames, frames - decoded))));
    if (got == 0) break;
    const float* samples = block.data();
    thumbnail.Add(samples, got);
    if (meter.Measurable()) meter.Add(samples, got);
    decoded += got;
  }
  if (decoded < frames) {
    return {.Facts = {.Problem = RefusalText(TSoundRefusal::Truncated)}};
  }

  result.Seconds = static_cast<double>(frames) / source.SampleRate();
  result.PeakDbfs = Decibels(thumbnail.Peak());
  if (meter.Measurable()) meter.Finish(result.IntegratedLufs, result.MaxMomentaryLufs);
  if (!meter.Measurable()) {
    result.IntegratedLufs = result.MaxMomentaryLufs = std::numeric_limits<double>::quiet_NaN();
  }
  result.Thumbnail = thumbnail.Take();
  return result;
}

}  // namespace zb6
