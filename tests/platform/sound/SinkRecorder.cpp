/*
 * Runs parecord as a child process whose standard output is a pipe, and collects the float samples
 * it writes. Start spawns the child and a reader thread, then returns once the first samples are
 * in. The reader appends samples and arrival times under mutex_, which the query methods also
 * take. Stop ends the child first, which in turn ends the reader.
 */
#include "SinkRecorder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace zb6::test {

// A std::thread destroyed while still joinable ends the program, so the reader is joined here if
// the test did not call Stop.
SinkRecorder::~SinkRecorder() {
  Stop();
}

std::string SinkRecorder::Start() {
  if (std::getenv("PULSE_SERVER") == nullptr)
    return "PULSE_SERVER is not set: run the sound tests through test.sh, or source "
           "scripts/test-services.sh and call zb6_start_test_services first";
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addclose(&actions, fds[1]);
  const std::string rate = "--rate=" + std::to_string(kRate);
  const std::string channels = "--channels=" + std::to_string(kChannels);
  const std::string latency = "--latency-msec=" + std::to_string(latencyMs_);
  std::vector<std::string> args{
      "parecord", "--raw", "--format=float32le", rate, channels, "--device=null.monitor", latency};
  // These pointers refer into the strings of args, which must stay unchanged until the spawn call
  // returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawnp(&child_, "parecord", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, the child's exit brings end of file; otherwise ReadLoop
  // would block and the join in Stop would hang.
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    child_ = -1;
    return std::string("cannot start parecord: ") + std::strerror(spawned);
  }
  pipe_ = fds[0];
  // Set before the thread starts, because ReadLoop reads it.
  origin_ = Clock::now();
  reader_ = std::thread([this] { ReadLoop(); });
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (Clock::now() < deadline) {
    {
      std::lock_guard lock(mutex_);
      if (!samples_.empty()) return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Stop();
  return "parecord delivered nothing from null.monitor within 5 s";
}

void SinkRecorder::ReadLoop() {
  std::vector<unsigned char> buffer(4096);
  for (;;) {
    const ssize_t n = read(pipe_, buffer.data(), buffer.size());
    if (n <= 0) break;
    const auto now = Clock::now();
    std::lock_guard lock(mutex_);
    pending_.insert(pending_.end(), buffer.begin(), buffer.begin() + n);
    // A read may end inside a float: 4099 pending bytes give 1024 floats and leave 3 bytes for the
    // next round.
    const std::size_t floats = pending_.size() / sizeof(float);
    const std::size_t old = samples_.size();
    samples_.resize(old + floats);
    std::memcpy(samples_.data() + old, pending_.data(), floats * sizeof(float));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(floats * sizeof(float)));
    arrivals_.emplace_back(samples_.size() / kChannels, now);
    // The last frame of this chunk was produced no later than now.
    const double position = static_cast<double>(samples_.size() / kChannels) / kRate;
    // Where frame 0 falls after origin_, judging by this chunk: 4800 frames (0.1 s) arriving at
    // 0.13 s give 0.03 s.
    const auto offset =
        std::chrono::duration<double>(now - origin_) - std::chrono::duration<double>(position);
    if (!haveTime_ || offset < earliestOffset_) earliestOffset_ = offset;
    haveTime_ = true;
    arrived_.notify_all();
  }
}

bool SinkRecorder::WaitUntil(const std::function<bool(const std::vector<float>&)>& done,
                             std::chrono::milliseconds guard) {
  std::unique_lock lock(mutex_);
  // The predicate runs with mutex_ held, so it must not call FrameCount or other methods that lock
  // it.
  return arrived_.wait_for(lock, guard, [&] { return done(samples_); });
}

void SinkRecorder::Stop(std::chrono::milliseconds tail) {
  if (child_ < 0) return;
  std::this_thread::sleep_for(tail);
  kill(child_, SIGTERM);
  int status = 0;
  waitpid(child_, &status, 0);
  child_ = -1;
  if (reader_.joinable()) reader_.join();
  // Closed only after the join, since the reader uses the descriptor until its loop ends.
  close(pipe_);
  pipe_ = -1;
}

std::size_t SinkRecorder::FrameCount() const {
  std::lock_guard lock(mutex_);
  return samples_.size() / kChannels;
}

SinkRecorder::Clock::time_point SinkRecorder::FrameTime(std::size_t index) const {
  std::lock_guard lock(mutex_);
  const auto position = std::chrono::duration<double>(static_cast<double>(index) / kRate);
  return origin_ + std::chrono::duration_cast<Clock::duration>(earliestOffset_ + position);
}

std::vector<std::pair<std::size_t, SinkRecorder::Clock::time_point>> SinkRecorder::Arrivals() const {
  std::lock_guard lock(mutex_);
  return arrivals_;
}

SinkRecorder::Clock::time_point SinkRecorder::ArrivalTime(std::size_t index) const {
  std::lock_guard lock(mutex_);
  // Counts never decrease, so the first match is the earliest. A count of 480 covers frames 0 to
  // 479; frame 480 needs a later entry.
  for (const auto& [frames, time] : arrivals_)
    if (index < frames) return time;
  return Clock::time_point::max();
}

}  // namespace zb6::test
