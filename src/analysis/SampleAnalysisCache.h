#pragma once
// Measurements of sample files kept for as long as each file stays as it was: same path, same
// size, same modification and status change times, same inode. The header probe and the full
// analysis share it, so the kit check reads rates and depths from an analysis the overview
// already made, and a file is decoded once for both.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "analysis/SampleAnalysis.h"
#include "kit/FileStamp.h"
#include "kit/SampleFacts.h"

namespace zb6 {

class TSampleAnalysisCache {
 public:
  // How a file is measured when the cache has nothing up to date for it; a test counts calls
  // through here.
  struct TMeasures {
    std::function<TSampleFacts(const std::string& path)> Probe;
    std::function<TSampleAnalysis(const std::string& path)> Analyse;
  };

  // ProbeSample and AnalyseSample with thumbnails of `thumbnailColumns` columns.
  explicit TSampleAnalysisCache(int thumbnailColumns = DefaultThumbnailColumns);
  explicit TSampleAnalysisCache(TMeasures measures);

  // All three are thread-safe. Measuring happens outside the lock, so two threads asking for the
  // same new file at once may both measure it; the later result is kept.

  // The facts from whatever the cache holds for the file (a probe or a full analysis), else a
  // fresh probe.
  TSampleFacts Facts(const std::string& path);
  // The full analysis, measured now if the cache holds none for the file as it is. Never null;
  // a refused file gives an analysis whose Facts.Problem says why.
  std::shared_ptr<const TSampleAnalysis> Analysis(const std::string& path);
  // The full analysis only if one is up to date; null otherwise. Never decodes: one stat.
  std::shared_ptr<const TSampleAnalysis> Known(const std::string& path) const;
  // Whether `analysis`, made of `path`, still describes the file: false once the file has
  // changed or gone since, or a later analysis of it has been kept instead. A refusal that cannot
  // be dated (the file is missing, or cannot be read) counts as holding. Never decodes: one stat.
  bool StillHolds(const std::string& path,
                  const std::shared_ptr<const TSampleAnalysis>& analysis) const;

 private:
  using TStamp = TFileStamp;
  struct TEntry {
    TStamp Stamp;
    TSampleFacts Facts;
    std::shared_ptr<const TSampleAnalysis> Analysis;  // null after a probe only
  };

  // False when the file cannot be stat'ed: missing, or a folder on the way is closed to us.
  static bool StampOf(const std::string& path, TStamp& stamp);
  void Store(const std::string& path, const TStamp& stamp, const TSampleFacts& facts,
             std::shared_ptr<const TSampleAnalysis> analysis);

  TMeasures measures_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, TEntry> entries_;
};

}  // namespace zb6
