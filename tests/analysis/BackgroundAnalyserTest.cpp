/*
 * Runs real worker threads over gated fake measures and checks what is queued, measured, reported
 * and counted. Most tests park a worker on a path that starts with "hold", look at what waits
 * behind it, then open the gate and wait until the analyser is idle. The gate supplies the cache's
 * measures, the analyser works through the cache, and its callback fills the results. Gate and
 * results each have their own mutex, since workers write them while the test thread reads.
 */
#include "analysis/BackgroundAnalyser.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "SampleFiles.h"
#include "ToneFiles.h"

namespace zb6 {
namespace {

using TProgress = TBackgroundAnalyser::TProgress;

// Measures that hold paths named "hold*" until released and tell when one has started, so a
// test knows what runs and what waits. The seconds of the analysis tell the paths apart.
class TGatedMeasures {
 public:
  // The Analyse lambda keeps a pointer to this gate, so the gate must outlive the cache built from
  // it.
  TSampleAnalysisCache::TMeasures Measures() {
    return {.Probe = [](const std::string&) { return TSampleFacts{}; },
            .Analyse = [this](const std::string& path) { return Analyse(path); }};
  }

  // Counts starts since the gate was made, not the analyses now running. A start that came before
  // the call satisfies the wait at once.
  void WaitUntilStarted(int count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return started_ >= count; });
  }
  // The gate stays open for good: a "hold" path that starts after this no longer blocks.
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  // A multiset, so a path measured twice shows up twice instead of being hidden.
  std::multiset<std::string> Measured() const {
    std::lock_guard lock(mutex_);
    return measured_;
  }

 private:
  TSampleAnalysis Analyse(const std::string& path) {
    std::unique_lock lock(mutex_);
    ++started_;
    // Recorded before the wait below, so once WaitUntilStarted returns, the held path is already
    // in Measured.
    measured_.insert(path);
    changed_.notify_all();
    // Waiting gives up the mutex, which lets other workers start and lets Release get in.
    if (path.starts_with("hold")) changed_.wait(lock, [&] { return released_; });
    TSampleAnalysis analysis;
    analysis.Seconds = static_cast<double>(path.size());
    return analysis;
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int started_ = 0;
  bool released_ = false;
  std::multiset<std::string> measured_;
};

// What the callback saw, from whichever thread called it.
class TResults {
 public:
  TBackgroundAnalyser::TResultCallback Callback() {
    return [this](const std::string& path, std::shared_ptr<const TSampleAnalysis> analysis) {
      std::lock_guard lock(mutex_);
      seen_[path].push_back(analysis);
      // Compared with the thread that built this object, which is the one running the test body.
      if (std::this_thread::get_id() == caller_) ++onCallerThread_;
    };
  }
  std::map<std::string, std::vector<std::shared_ptr<const TSampleAnalysis>>> Seen() const {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  int OnCallerThread() const {
    std::lock_guard lock(mutex_);
    return onCallerThread_;
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::shared_ptr<const TSampleAnalysis>>> seen_;
  std::thread::id caller_ = std::this_thread::get_id();
  int onCallerThread_ = 0;
};

class BackgroundAnalyserTest : public testing::Test {
 protected:
  TGatedMeasures gate_;
  // Declared after the gate because its initialiser uses it; it is also destroyed before the gate.
  TSampleAnalysisCache cache_{gate_.Measures()};
  TResults results_;
};

TEST_F(BackgroundAnalyserTest, AnalysesRealFilesOffTheCallersThread) {
  test::TempFolder folder;
  TSampleAnalysisCache cache;
  std::vector<std::string> paths;
  // Five different levels, so a result delivered under the wrong path shows as a wrong peak.
  for (const double level : {-6.0, -12.0, -18.0, -24.0, -30.0}) {
    paths.push_back((folder / ("level" + std::to_string(paths.size()) + ".wav")).string());
    ASSERT_EQ(test::WriteToneAt(paths.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
                                {.PeakDbfs = level, .Seconds = 0.5}),
              "");
  }
  // Not written to disk. It still has to be reported and counted, which makes six of six below.
  paths.push_back((folder / "missing.wav").string());
  TBackgroundAnalyser analyser(cache, results_.Callback(), 2);
  analyser.EnqueueAll(paths);
  analyser.WaitUntilIdle();

  EXPECT_EQ(analyser.Progress(), (TProgress{6, 6}));
  const auto seen = results_.Seen();
  ASSERT_EQ(seen.size(), 6u);
  const double peaks[] = {-6.0, -12.0, -18.0, -24.0, -30.0};
  for (std::size_t i = 0; i < 5; ++i) {
    ASSERT_EQ(seen.at(paths[i]).size(), 1u) << paths[i];
    EXPECT_NEAR(seen.at(paths[i])[0]->PeakDbfs, peaks[i], 0.01) << paths[i];
    // Compares pointers: the callback got the very object the cache keeps.
    EXPECT_EQ(cache.Known(paths[i]), seen.at(paths[i])[0]) << "kept in the shared cache";
  }
  EXPECT_EQ(seen.at(paths[5])[0]->Facts.Problem, "missing");
  EXPECT_EQ(results_.OnCallerThread(), 0);
}

TEST_F(BackgroundAnalyserTest, PathWaitingInTheQueueIsNotQueuedTwice) {
  TBackgroundAnalyser analyser(cache_, results_.Callback(), 1);
  analyser.Enqueue("hold");
  // The only worker is now held, so nothing queued after this can start and the progress below is
  // exact.
  gate_.WaitUntilStarted(1);
  analyser.EnqueueAll({"b", "b", "c"});
  analyser.Enqueue("c");
  // None finished, three queued: the running "hold", one "b" and one "c". The repeated names add
  // nothing.
  EXPECT_EQ(analyser.Progress(), (TProgress{0, 3}));
  gate_.Release();
  analyser.WaitUntilIdle();
  EXPECT_EQ(gate_.Measured(), (std::multiset<std::string>{"hold", "b", "c"}));
  EXPECT_EQ(analyser.Progress(), (TProgress{3, 3}));
}

TEST_F(BackgroundAnalyserTest, ProgressStartsAfreshOnceIdle) {
  TBackgroundAnalyser analyser(cache_, results_.Callback(), 1);
  analyser.EnqueueAll({"a", "b"});
  analyser.WaitUntilIdle();
  EXPECT_EQ(analyser.Progress(), (TProgress{2, 2}));
  analyser.Enqueue("hold");
  // "a" and "b" were the first two starts, so the third is "hold".
  gate_.WaitUntilStarted(3);
  EXPECT_EQ(analyser.Progress(), (TProgress{0, 1}));
  gate_.Release();
  analyser.WaitUntilIdle();
  EXPECT_EQ(analyser.Progress(), (TProgress{1, 1}));
}

TEST_F(BackgroundAnalyserTest, CancelDropsWhatWaitsAndLetsTheRunningOneReport) {
  TBackgroundAnalyser analyser(cache_, results_.Callback(), 1);
  analyser.EnqueueAll({"hold", "b", "c"});
  gate_.WaitUntilStarted(1);
  analyser.CancelPending();
  // Three were queued; dropping "b" and "c" leaves the running one.
  EXPECT_EQ(analyser.Progress(), (TProgress{0, 1}));
  gate_.Release();
  analyser.WaitUntilIdle();
  EXPECT_EQ(gate_.Measured(), (std::multiset<std::string>{"hold"}));
  EXPECT_EQ(results_.Seen().count("hold"), 1u);
  // Still working after a cancel.
  analyser.Enqueue("d");
  analyser.WaitUntilIdle();
  EXPECT_EQ(results_.Seen().count("d"), 1u);
}

TEST_F(BackgroundAnalyserTest, StopWaitsForTheRunningAnalysisAndDropsTheRest) {
  auto analyser = std::make_unique<TBackgroundAnalyser>(cache_, results_.Callback(), 1);
  analyser->EnqueueAll({"hold", "b", "c"});
  gate_.WaitUntilStarted(1);
  // Stop blocks until "hold" is done, so it needs its own thread while this one opens the gate.
  std::thread stopper([&] { analyser->Stop(); });
  // The count falls from 3 to 1 once Stop has dropped "b" and "c". Opening the gate earlier could
  // let the worker go on to "b".
  while (analyser->Progress().Queued != 1)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  gate_.Release();
  stopper.join();
  EXPECT_EQ(results_.Seen().count("hold"), 1u) << "reported before Stop returned";
  // A path queued after Stop is neither measured nor reported, as the two checks at the end show.
  analyser->Enqueue("d");
  analyser.reset();
  EXPECT_EQ(gate_.Measured(), (std::multiset<std::string>{"hold"}));
  EXPECT_EQ(results_.Seen().size(), 1u);
}

TEST_F(BackgroundAnalyserTest, UsesAtMostTheCores) {
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  EXPECT_EQ(TBackgroundAnalyser(cache_, results_.Callback(), 1).Threads(), 1u);
  // Zero asks for one thread per core; 1000 is cut down to that number.
  EXPECT_EQ(TBackgroundAnalyser(cache_, results_.Callback(), 0).Threads(), cores);
  EXPECT_EQ(TBackgroundAnalyser(cache_, results_.Callback(), 1000).Threads(), cores);
}

TEST_F(BackgroundAnalyserTest, WorkersAnalyseAtTheSameTime) {
  // With one core the analyser has one worker, and the wait for a second start would not end.
  if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core";
  TBackgroundAnalyser analyser(cache_, results_.Callback(), 2);
  analyser.EnqueueAll({"hold1", "hold2"});
  // Both have started although neither can finish: two workers.
  gate_.WaitUntilStarted(2);
  EXPECT_EQ(analyser.Progress(), (TProgress{0, 2}));
  gate_.Release();
  analyser.WaitUntilIdle();
  EXPECT_EQ(results_.Seen().size(), 2u);
}

}  // namespace
}  // namespace zb6
