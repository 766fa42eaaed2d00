#pragma once
// Analyses sample files on worker threads, never on the caller's: a queue of paths, results
// through the shared cache, progress as done / queued. No toolkit: the window side marshals the
// results onto its own thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "analysis/SampleAnalysis.h"
#include "analysis/SampleAnalysisCache.h"

namespace zb6 {

class TBackgroundAnalyser {
 public:
  // Called on a worker thread, once per analysed path, possibly on several threads at once; it
  // must not throw, nor call Stop() or destroy the analyser. `analysis` is never null; a refused
  // file has Facts.Problem set.
  using TResultCallback =
      std::function<void(const std::string& path, std::shared_ptr<const TSampleAnalysis> analysis)>;

  // Work since the analyser was last idle. Queued counts the paths enqueued since then less the
  // cancelled ones; Done those whose callback has returned.
  struct TProgress {
    std::size_t Done = 0;
    std::size_t Queued = 0;
    bool Idle() const { return Done == Queued; }
    friend bool operator==(const TProgress&, const TProgress&) = default;
  };

  // `threads` workers, at most the machine's cores; 0 means as many as the cores. The cache must
  // outlive the analyser.
  TBackgroundAnalyser(TSampleAnalysisCache& cache, TResultCallback onResult, unsigned threads = 0);
  // Stop().
  ~TBackgroundAnalyser();
  TBackgroundAnalyser(const TBackgroundAnalyser&) = delete;
  TBackgroundAnalyser& operator=(const TBackgroundAnalyser&) = delete;

  // Adds paths at the end of the queue; one already waiting there is not added twice. Ignored
  // after Stop().
  void Enqueue(const std::string& path);
  // A name of its own: two string literals in braces would also make one std::string.
  void EnqueueAll(const std::vector<std::string>& paths);
  // Drops the paths still waiting; those being analysed finish and are reported.
  void CancelPending();
  // Cancels what waits, lets the running analyses finish and report, and ends the workers. No
  // callback runs after it returns.
  void Stop();

  TProgress Progress() const;
  unsigned Threads() const { return static_cast<unsigned>(workers_.size()); }
  // Blocks until nothing waits or runs; for tools and tests, never for a window's thread.
  void WaitUntilIdle();

 private:
  void Work();
  // Under mutex_.
  void DropPending();

  TSampleAnalysisCache& cache_;
  TResultCallback onResult_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;  // work arrived, or stop
  std::condition_variable idle_;  // nothing waits or runs
  std::deque<std::string> pending_;
  std::unordered_set<std::string> pendingSet_;
  std::size_t running_ = 0;
  TProgress progress_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace zb6
