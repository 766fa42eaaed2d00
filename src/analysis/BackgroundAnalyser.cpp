/*
 * Runs a fixed set of workers over one queue of paths. Callers add paths under the mutex and wake
 * the workers; each worker takes the front path, analyses it and reports it with the mutex
 * released, then counts it as done. Stopping empties the queue first, so workers end after their
 * current path.
 */
#include "analysis/BackgroundAnalyser.h"

#include <algorithm>
#include <utility>

namespace zb6 {

TBackgroundAnalyser::TBackgroundAnalyser(TSampleAnalysisCache& cache, TResultCallback onResult,
                                         unsigned threads)
    : cache_(cache), onResult_(std::move(onResult)) {
  // hardware_concurrency() may return 0 when the count is unknown; at least one worker must exist
  // or the queue would never drain.
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  const unsigned count = threads == 0 ? cores : std::min(threads, cores);
  workers_.reserve(count);
  for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

TBackgroundAnalyser::~TBackgroundAnalyser() {
  Stop();
}

void TBackgroundAnalyser::Enqueue(const std::string& path) {
  EnqueueAll({path});
}

void TBackgroundAnalyser::EnqueueAll(const std::vector<std::string>& paths) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    // A new batch restarts the count: after 5 of 5, two new paths show 0 of 2, not 5 of 7.
    if (progress_.Idle()) progress_ = {};
    for (const std::string& path : paths) {
      // The set holds waiting paths only, so a path already being analysed can be queued again.
      if (!pendingSet_.insert(path).second) continue;
      pending_.push_back(path);
      ++progress_.Queued;
    }
  }
  wake_.notify_all();
}

void TBackgroundAnalyser::DropPending() {
  // With 3 done, 1 running and 6 waiting, Queued falls from 10 to 4, which Done reaches when the
  // running one finishes.
  progress_.Queued -= pending_.size();
  pending_.clear();
  pendingSet_.clear();
  if (running_ == 0) idle_.notify_all();
}

void TBackgroundAnalyser::CancelPending() {
  std::lock_guard lock(mutex_);
  DropPending();
}

void TBackgroundAnalyser::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    DropPending();
  }
  // The joins happen without the mutex, since a worker needs it to finish its path.
  wake_.notify_all();
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

TBackgroundAnalyser::TProgress TBackgroundAnalyser::Progress() const {
  std::lock_guard lock(mutex_);
  return progress_;
}

void TBackgroundAnalyser::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return pending_.empty() && running_ == 0; });
}

void TBackgroundAnalyser::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and Stop() dropped what waited
    std::string path = std::move(pending_.front());
    pending_.pop_front();
    pendingSet_.erase(path);
    // Counted before unlocking, so WaitUntilIdle() cannot see an empty queue and take this path
    // for finished.
    ++running_;
    lock.unlock();

    onResult_(path, cache_.Analysis(path));

    lock.lock();
    --running_;
    ++progress_.Done;
    if (pending_.empty() && running_ == 0) idle_.notify_all();
  }
}

}  // namespace zb6
