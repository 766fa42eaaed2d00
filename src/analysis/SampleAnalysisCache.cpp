/*
 * Answers questions about a sample file from memory while the file's stamp is unchanged, and has
 * it measured afresh otherwise. A lookup takes the stamp first, then compares it with the kept
 * entry under the mutex, and lets the mutex go before any measuring, so a slow decode holds up no
 * other thread. Probe and analysis share one entry per path: an analysis also serves later
 * requests for facts, while a probe's entry has a null analysis and cannot serve a request for
 * one.
 */
#include "analysis/SampleAnalysisCache.h"

#include <utility>

#include "analysis/SampleProbe.h"
#include "platform/sound/SoundSource.h"

namespace zb6 {

namespace {

// A permission can change without touching size or modification time, so this verdict is never
// kept.
bool Lasting(const TSampleFacts& facts) {
  // ProbeSample words Problem through the same RefusalText, so comparing the texts identifies the
  // verdict.
  return facts.Problem != RefusalText(TSoundRefusal::Unreadable);
}

}  // namespace

TSampleAnalysisCache::TSampleAnalysisCache(int thumbnailColumns)
    : TSampleAnalysisCache(
          TMeasures{.Probe = ProbeSample, .Analyse = [thumbnailColumns](const std::string& path) {
                      return AnalyseSample(path, thumbnailColumns);
                    }}) {}

TSampleAnalysisCache::TSampleAnalysisCache(TMeasures measures) : measures_(std::move(measures)) {}

bool TSampleAnalysisCache::StampOf(const std::string& path, TStamp& stamp) {
  // The status change time and the inode catch what size and modification time miss:
  // permissions taken away, or another file moved onto the name.
  stamp = FileStampOf(path);
  return stamp.Exists;
}

// The stamp must be the one taken before measuring: if the file changes during the measurement,
// the entry carries the old stamp and the next lookup measures again.
void TSampleAnalysisCache::Store(const std::string& path, const TStamp& stamp,
                                 const TSampleFacts& facts,
                                 std::shared_ptr<const TSampleAnalysis> analysis) {
  std::lock_guard lock(mutex_);
  // A verdict that is not kept also removes the older entry, which no longer describes the file.
  if (Lasting(facts))
    entries_[path] = TEntry{stamp, facts, std::move(analysis)};
  else
    entries_.erase(path);
}

TSampleFacts TSampleAnalysisCache::Facts(const std::string& path) {
  TStamp stamp;
  // Without a stamp nothing can be compared later, so the entry is dropped and the probe is left
  // to name the reason.
  if (!StampOf(path, stamp)) {
    {
      std::lock_guard lock(mutex_);
      entries_.erase(path);
    }
    return measures_.Probe(path);
  }
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    if (found != entries_.end() && found->second.Stamp == stamp) return found->second.Facts;
  }
  TSampleFacts facts = measures_.Probe(path);
  Store(path, stamp, facts, nullptr);
  return facts;
}

std::shared_ptr<const TSampleAnalysis> TSampleAnalysisCache::Analysis(const std::string& path) {
  TStamp stamp;
  const bool stamped = StampOf(path, stamp);
  if (stamped) {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    // A probe's entry can match the stamp and still hold no analysis, hence the third condition.
    if (found != entries_.end() && found->second.Stamp == stamp && found->second.Analysis)
      return found->second.Analysis;
  }
  auto analysis = std::make_shared<const TSampleAnalysis>(measures_.Analyse(path));
  if (stamped) {
    Store(path, stamp, analysis->Facts, analysis);
  } else {
    std::lock_guard lock(mutex_);
    entries_.erase(path);
  }
  return analysis;
}

std::shared_ptr<const TSampleAnalysis> TSampleAnalysisCache::Known(const std::string& path) const {
  TStamp stamp;
  if (!StampOf(path, stamp)) return nullptr;
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(path);
  // Past this test the result may still be null, when only a probe was made.
  if (found == entries_.end() || !(found->second.Stamp == stamp)) return nullptr;
  return found->second.Analysis;
}

bool TSampleAnalysisCache::StillHolds(
    const std::string& path, const std::shared_ptr<const TSampleAnalysis>& analysis) const {
  TStamp stamp;
  // A file that cannot be stat'ed contradicts an analysis that succeeded, but not a refusal.
  if (!StampOf(path, stamp)) return !analysis->Facts.Ok();
  // Store never keeps such a verdict, so the search below could not find it and would report it as
  // outdated each time.
  if (!Lasting(analysis->Facts)) return true;
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(path);
  // The pointers are compared, not the contents: a later analysis makes the earlier one outdated
  // even if both measured the same.
  return found != entries_.end() && found->second.Stamp == stamp &&
         found->second.Analysis == analysis;
}

}  // namespace zb6
