#pragma once
// An output for the engine's tests: a thread of its own asks for blocks in step with the clock,
// as a device does, and records what it is given. A test can hold it closed, refuse it or make
// it fail at a frame, and see each render from inside the audio thread.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/SoundOutput.h"

namespace zb6::test {

inline constexpr std::size_t kRecordingLatencyFrames = 441;
inline constexpr std::size_t kRecordingBlockFrames = 256;

// What the output was asked to do, shared with the test: the engine owns the output.
struct OutputLog {
  // Only to end a test that would hang; no result depends on it.
  static constexpr auto kHangGuard = std::chrono::seconds(20);

  std::mutex mutex;
  std::condition_variable changed;
  bool openAllowed = true;  // Open waits while false
  bool openSucceeds = true;
  bool inOpen = false;
  int opens = 0;
  std::size_t failAtFrame = std::numeric_limits<std::size_t>::max();  // fails there once
  std::vector<float> frames;        // everything taken, stereo
  std::vector<std::string> events;  // "open", "failed", "rest", "wake"
  // Called on the audio thread just before and just after each Render (true, then false).
  std::function<void(bool)> aroundRender;

  // Waits (bounded by the hang guard) until `done` holds under the lock.
  template <class TDone>
  bool WaitUntil(TDone done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kHangGuard, done);
  }
  void Set(const std::function<void(OutputLog&)>& change) {
    std::lock_guard lock(mutex);
    change(*this);
    changed.notify_all();
  }
  template <class T>
  T Read(T OutputLog::*field) {
    std::lock_guard lock(mutex);
    return this->*field;
  }
};

class RecordingOutput final : public SoundOutput {
 public:
  explicit RecordingOutput(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}
  ~RecordingOutput() override { Close(); }

  bool Open(SoundRenderer& renderer) override {
    std::unique_lock lock(log_->mutex);
    ++log_->opens;
    log_->inOpen = true;
    log_->changed.notify_all();
    log_->changed.wait(lock, [&] { return log_->openAllowed; });
    log_->inOpen = false;
    log_->changed.notify_all();
    if (!log_->openSucceeds) return false;
    log_->events.push_back("open");
    renderer.Start(2, 44100);
    quit_ = false;
    thread_ = std::thread([this, &renderer] { Run(renderer); });
    return true;
  }
  void Close() override {
    {
      std::lock_guard lock(log_->mutex);
      quit_ = true;
      log_->changed.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }
  // Resting, it asks for nothing, as a corked stream.
  void SetIdle(bool idle) override {
    std::lock_guard lock(log_->mutex);
    resting_ = idle;
    log_->events.push_back(idle ? "rest" : "wake");
    log_->changed.notify_all();
  }
  int Channels() const override { return 2; }
  int Rate() const override { return 44100; }
  std::size_t LatencyFrames() const override { return kRecordingLatencyFrames; }
  std::string Failure() const override { return "the test's output failed"; }

 private:
  void Run(SoundRenderer& renderer) {
    std::vector<float> block(kRecordingBlockFrames * 2);
    const auto period = std::chrono::microseconds(kRecordingBlockFrames * 1'000'000 / 44100);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
      if (log_->aroundRender) log_->aroundRender(true);
      renderer.Render(block.data(), kRecordingBlockFrames);
      if (log_->aroundRender) log_->aroundRender(false);
      std::unique_lock lock(log_->mutex);
      const std::size_t taken = log_->frames.size() / 2;
      const std::size_t take = std::min(kRecordingBlockFrames,
                                        log_->failAtFrame - std::min(log_->failAtFrame, taken));
      log_->frames.insert(log_->frames.end(), block.begin(), block.begin() + static_cast<long>(take * 2));
      log_->changed.notify_all();
      if (take < kRecordingBlockFrames) {
        log_->events.push_back("failed");
        log_->failAtFrame = std::numeric_limits<std::size_t>::max();  // once: it opens again
        lock.unlock();
        renderer.OutputFailed();
        return;
      }
      // In step with the clock, as a device plays.
      next += period;
      if (log_->changed.wait_until(lock, next, [&] { return quit_; })) return;
      if (resting_) {
        log_->changed.wait(lock, [&] { return quit_ || !resting_; });
        if (quit_) return;
        next = std::chrono::steady_clock::now();
      }
    }
  }

  std::shared_ptr<OutputLog> log_;
  bool quit_ = false;     // under the log's mutex
  bool resting_ = false;  // under the log's mutex
  std::thread thread_;
};

}  // namespace zb6::test
