#pragma once
// Records the test sound server's null sink monitor ("null.monitor") with parecord while a test
// plays, so a test can prove what reached the server. Needs PULSE_SERVER (test.sh sets it).

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zb6::test {

class SinkRecorder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;

  // `latencyMs`: how long the server may hold the monitor's frames before delivering them; the
  // smaller, the closer a frame's arrival follows its making, at more wake-ups.
  explicit SinkRecorder(int latencyMs = 20) : latencyMs_(latencyMs) {}
  SinkRecorder(const SinkRecorder&) = delete;
  SinkRecorder& operator=(const SinkRecorder&) = delete;
  ~SinkRecorder();

  // Empty when recording runs (the first frames have arrived), else why it does not.
  std::string Start();
  // Keeps recording for `tail` more, then stops.
  void Stop(std::chrono::milliseconds tail = std::chrono::milliseconds(0));

  // Until `done` holds for what has been recorded so far (checked as frames arrive), or `guard`
  // has passed, which only ends a wait that would hang; tells whether `done` held.
  bool WaitUntil(const std::function<bool(const std::vector<float>&)>& done,
                 std::chrono::milliseconds guard = std::chrono::seconds(20));

  // Interleaved stereo float frames at kRate; read them once recording has stopped.
  const std::vector<float>& Samples() const { return samples_; }
  // The frames recorded so far; may be asked while recording.
  std::size_t FrameCount() const;
  // The clock time at which the server produced frame `index`: the earliest any frame was
  // delivered relative to its position, so delivery delay is taken out as far as it can be.
  Clock::time_point FrameTime(std::size_t index) const;
  // The clock time at which frame `index` reached this process: later than FrameTime by the
  // monitor's delivery delay.
  Clock::time_point ArrivalTime(std::size_t index) const;
  // Per read so far: the frame count after it and when it arrived.
  std::vector<std::pair<std::size_t, Clock::time_point>> Arrivals() const;

 private:
  void ReadLoop();

  int latencyMs_;
  pid_t child_ = -1;
  int pipe_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<float> samples_;
  std::vector<unsigned char> pending_;  // a partial float between reads
  // Per read: the frame count after it and when it arrived.
  std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;
  bool haveTime_ = false;
  std::chrono::duration<double> earliestOffset_{};  // min of (arrival - position) over chunks
  Clock::time_point origin_{};
};

}  // namespace zb6::test
