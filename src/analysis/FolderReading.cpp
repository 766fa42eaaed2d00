/*
 * Turns a folder into a list of measured sound files. Paths are gathered recursively and sorted,
 * then each file is analysed in turn; its loudness comes from the analysis, its ring time from the
 * analysis thumbnail, and its brightness from a second opening of the file. A file that cannot be
 * measured stays in the list with its problem set.
 */
#include "analysis/FolderReading.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "analysis/SampleAnalysis.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

bool Hidden(const fs::path& path) {
  const std::string name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

// The top folder has depth 0, and subfolders are entered while depth is below FolderDepth. A
// folder that cannot be opened adds nothing and stops nothing.
void Collect(const fs::path& folder, int depth, std::vector<std::string>& paths) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  for (const fs::directory_entry& entry : entries) {
    if (Hidden(entry.path())) continue;
    std::error_code kind;
    if (entry.is_directory(kind)) {
      if (depth < FolderDepth) Collect(entry.path(), depth + 1, paths);
    } else if (entry.is_regular_file(kind)) {
      paths.push_back(entry.path().generic_string());
    }
  }
}

}  // namespace

double AttackBrightness(SoundSource& source) {
  const int channels = source.Channels();
  // The first second, mixed; the attack is the 100 ms from the loudest sample on.
  const auto wanted = static_cast<std::size_t>(std::max(1, source.SampleRate()));
  std::vector<float> frames(wanted * static_cast<std::size_t>(channels));
  const std::size_t got = source.Read(frames.data(), wanted);
  std::vector<double> mixed(got);
  std::size_t peak = 0;
  for (std::size_t f = 0; f < got; ++f) {
    double sum = 0;
    for (int c = 0; c < channels; ++c)
      sum += frames[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
    mixed[f] = sum / channels;
    // Strictly greater, so the earliest of equal peaks starts the attack.
    if (std::abs(mixed[f]) > std::abs(mixed[peak])) peak = f;
  }
  const std::size_t end = std::min(got, peak + static_cast<std::size_t>(source.SampleRate() / 10));
  double power = 0;
  double slope = 0;
  for (std::size_t f = peak; f < end; ++f) {
    power += mixed[f] * mixed[f];
    if (f > peak) slope += (mixed[f] - mixed[f - 1]) * (mixed[f] - mixed[f - 1]);
  }
  // Covers an empty read as well as silence, and keeps the division below from a zero divisor.
  if (power <= 0) return 0;
  // For a sine of frequency f, the slope's amplitude is 2 sin(pi f / rate) times the sine's.
  const double ratio = std::min(2.0, std::sqrt(slope / power));
  // The sine relation solved for f: at 48000 Hz a ratio of 1 gives asin(0.5) = pi/6, so 8000 Hz.
  // The cap of 2 keeps asin in its domain and the result at half the rate or less.
  return source.SampleRate() / M_PI * std::asin(ratio / 2);
}

double RingSeconds(const TSampleAnalysis& analysis) {
  const std::vector<TWaveColumn>& columns = analysis.Thumbnail;
  // Written as a negation so that a NaN peak also returns 0.
  if (columns.empty() || !(analysis.PeakDbfs > -HUGE_VAL)) return 0;
  // The ring ends with the last column within 30 dB of the peak: if that is column 99 of 400 in a
  // 4 s sound, the result is 1 s.
  const double floor = std::pow(10.0, (analysis.PeakDbfs - 30) / 20);
  std::size_t last = 0;
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (std::max(std::abs(columns[c].Min), std::abs(columns[c].Max)) >= floor) last = c + 1;
  return analysis.Seconds * static_cast<double>(last) / static_cast<double>(columns.size());
}

std::vector<TFolderFile> ReadFolderFiles(const std::string& folder,
                                         const TFolderProgress& progress) {
  std::vector<std::string> paths;
  Collect(fs::path(folder), 0, paths);
  // Directory iteration has no specified order; sorting makes the result repeatable.
  std::sort(paths.begin(), paths.end());
  std::vector<TFolderFile> files;
  for (const std::string& path : paths) {
    TFolderFile file;
    file.Path = path;
    // Columns of 10 ms or so for the ring of a one-shot of a few seconds.
    const TSampleAnalysis analysis = AnalyseSample(path, 400);
    if (!analysis.Ok()) {
      file.Problem = analysis.Facts.Problem;
    } else if (std::isnan(analysis.MaxMomentaryLufs)) {
      file.Problem = "its loudness cannot be measured";
    } else {
      file.Lufs = analysis.MaxMomentaryLufs;
      file.RingSeconds = RingSeconds(analysis);
      if (auto source = SoundSource::OpenFile(path)) file.BrightnessHz = AttackBrightness(*source);
    }
    files.push_back(std::move(file));
    // Asked after the file is stored, so a stop returns the files so far, this one included.
    if (progress && !progress(static_cast<std::int64_t>(files.size()),
                              static_cast<std::int64_t>(paths.size())))
      break;
  }
  return files;
}

}  // namespace zb6
