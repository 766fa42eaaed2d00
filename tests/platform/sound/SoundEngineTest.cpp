// The engine against a recording output that a test can hold closed, refuse or break: what it
// writes, in what order, and what its calls return, with no sound server and no clock.

#include "platform/sound/SoundEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ToneFiles.h"
#include "platform/sound/SoundOutput.h"

namespace zb6 {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kDrainFrames = 441;
// Only to end a test that would hang; no result depends on it.
constexpr auto kHangGuard = 20s;

// What the fake output was asked to do, shared with the test: the engine owns the output.
struct OutputLog {
  std::mutex mutex;
  std::condition_variable changed;
  bool openAllowed = true;  // Open waits while false
  bool openSucceeds = true;
  bool inOpen = false;
  int opens = 0;
  std::size_t failAtFrame = std::numeric_limits<std::size_t>::max();
  std::vector<float> frames;        // everything taken, stereo
  std::vector<std::string> events;  // "open", "stop", "failed"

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

class FakeOutput final : public SoundOutput {
 public:
  explicit FakeOutput(std::shared_ptr<OutputLog> log) : log_(std::move(log)) {}

  bool Open() override {
    std::unique_lock lock(log_->mutex);
    if (open_) return true;
    ++log_->opens;
    log_->inOpen = true;
    log_->changed.notify_all();
    log_->changed.wait(lock, [&] { return log_->openAllowed; });
    log_->inOpen = false;
    open_ = log_->openSucceeds;
    if (open_) log_->events.push_back("open");
    log_->changed.notify_all();
    return open_;
  }
  int Channels() const override { return 2; }
  int Rate() const override { return 44100; }
  std::size_t DrainFrames() const override { return kDrainFrames; }

  bool Write(const float* frames, std::size_t count) override {
    std::lock_guard lock(log_->mutex);
    if (!open_) return false;
    const std::size_t taken = log_->frames.size() / 2;
    const std::size_t take =
        std::min(count, log_->failAtFrame - std::min(log_->failAtFrame, taken));
    log_->frames.insert(log_->frames.end(), frames, frames + take * 2);
    log_->changed.notify_all();
    if (take < count) {
      open_ = false;
      log_->events.push_back("failed");
      return false;
    }
    return true;
  }
  void Stop() override {
    std::lock_guard lock(log_->mutex);
    if (open_) log_->events.push_back("stop");
    log_->changed.notify_all();
  }

 private:
  std::shared_ptr<OutputLog> log_;
  bool open_ = false;
};

class SoundEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(test::WriteTone(folder_ / "a.wav",
                              {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {440.0}, 0.1, 0.5}),
              "");
    ASSERT_EQ(test::WriteTone(folder_ / "b.wav",
                              {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, {660.0}, 0.05, 0.5}),
              "");
  }

  std::unique_ptr<SoundSource> Sound(const char* name) const {
    return SoundSource::OpenFile((folder_ / name).string());
  }

  // The mono file as the output takes it: each frame on both channels.
  std::vector<float> Stereo(const char* name) const {
    auto source = Sound(name);
    std::vector<float> mono(static_cast<std::size_t>(source->Frames()));
    mono.resize(source->Read(mono.data(), mono.size()));
    std::vector<float> stereo;
    for (float sample : mono) stereo.insert(stereo.end(), {sample, sample});
    return stereo;
  }
  // The file, then the drain's silence.
  std::vector<float> Played(const char* name) const {
    std::vector<float> frames = Stereo(name);
    frames.resize(frames.size() + kDrainFrames * 2, 0.0f);
    return frames;
  }

  bool Stopped() {
    return log_->WaitUntil([&] { return !log_->events.empty() && log_->events.back() == "stop"; });
  }

  test::TempFolder folder_;
  std::shared_ptr<OutputLog> log_ = std::make_shared<OutputLog>();
  SoundEngine engine_{std::make_unique<FakeOutput>(log_)};
};

TEST_F(SoundEngineTest, SyncPlayWritesTheWholeSoundAndItsDrainBeforeItReturns) {
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("a.wav"));
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open", "stop"}));
}

struct FailureCase {
  const char* name;
  std::size_t failAtFrame;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class SoundEngineFailureTest : public SoundEngineTest,
                               public testing::WithParamInterface<FailureCase> {};

// The output breaking while a synchronous play writes: the caller learns of it, and the next play
// opens the output again.
TEST_P(SoundEngineFailureTest, SyncPlayReturnsFalseAndTheNextPlayReopens) {
  log_->Set([](OutputLog& log) { log.failAtFrame = GetParam().failAtFrame; });
  EXPECT_FALSE(engine_.Play(Sound("a.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::frames).size(), GetParam().failAtFrame * 2)
      << "the writing went on after the failure";

  log_->Set([](OutputLog& log) {
    log.failAtFrame = std::numeric_limits<std::size_t>::max();
    log.frames.clear();
  });
  EXPECT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::opens), 2);
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("b.wav"));
}

INSTANTIATE_TEST_SUITE_P(WhereTheOutputFails, SoundEngineFailureTest,
                         testing::Values(FailureCase{"AtTheFirstFrame", 0},
                                         FailureCase{"PartWay", 2000},
                                         FailureCase{"InTheDrainAfterTheSound", 4410 + 100}),
                         [](const testing::TestParamInfo<FailureCase>& row) {
                           return row.param.name;
                         });

TEST_F(SoundEngineTest, AsyncPlayIsQueuedWhileTheOutputStartsAndPlaysOnceItIsReady) {
  log_->Set([](OutputLog& log) { log.openAllowed = false; });
  engine_.PrepareInBackground();
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->inOpen; }));

  // The output cannot start until the call has returned.
  auto play =
      std::async(std::launch::async, [&] { return engine_.Play(Sound("a.wav"), false, false); });
  const bool returned = play.wait_for(kHangGuard) == std::future_status::ready;
  EXPECT_TRUE(returned) << "the call waited for the output to start";
  log_->Set([](OutputLog& log) { log.openAllowed = true; });
  EXPECT_TRUE(play.get());

  ASSERT_TRUE(Stopped());
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("a.wav"));
}

TEST_F(SoundEngineTest, SyncPlayMadeWhileTheOutputStartsWaitsAndPlays) {
  log_->Set([](OutputLog& log) { log.openAllowed = false; });
  engine_.PrepareInBackground();
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->inOpen; }));

  auto play =
      std::async(std::launch::async, [&] { return engine_.Play(Sound("a.wav"), false, true); });
  EXPECT_NE(play.wait_for(0s), std::future_status::ready) << "returned before the output started";
  log_->Set([](OutputLog& log) { log.openAllowed = true; });
  ASSERT_EQ(play.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_TRUE(play.get());
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("a.wav"));
}

TEST_F(SoundEngineTest, StopDropsASoundQueuedWhileTheOutputStarts) {
  log_->Set([](OutputLog& log) { log.openAllowed = false; });
  engine_.PrepareInBackground();
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->inOpen; }));
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, false));
  engine_.Stop(false);

  log_->Set([](OutputLog& log) { log.openAllowed = true; });
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("b.wav")) << "the stopped sound was played";
}

TEST_F(SoundEngineTest, WithoutADevicePlaysReturnFalseAndALaterPlayTriesAgain) {
  log_->Set([](OutputLog& log) { log.openSucceeds = false; });
  EXPECT_FALSE(engine_.Play(Sound("a.wav"), false, false));
  EXPECT_FALSE(engine_.Play(Sound("a.wav"), true, false));
  EXPECT_FALSE(engine_.Play(Sound("a.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::opens), 3);
  EXPECT_TRUE(log_->Read(&OutputLog::frames).empty());

  log_->Set([](OutputLog& log) { log.openSucceeds = true; });
  EXPECT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::frames), Played("b.wav"));
}

// A loop ends only by a call: the stop that waits returns once the output has been stopped, and
// the next sound follows the loop's last pass without the drain in between.
TEST_F(SoundEngineTest, StopUntilSilentReturnsOnceTheLoopHasStopped) {
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), true, false));
  const std::size_t onePass = Stereo("b.wav").size();
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->frames.size() > 3 * onePass; }))
      << "the sound did not repeat";
  engine_.Stop(true);
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open", "stop"}));

  // Every pass whole and in order, up to where the stop cut it.
  const std::vector<float> frames = log_->Read(&OutputLog::frames);
  const std::vector<float> pass = Stereo("b.wav");
  for (std::size_t i = 0; i < frames.size(); ++i)
    ASSERT_EQ(frames[i], pass[i % pass.size()]) << "sample " << i;
}

}  // namespace
}  // namespace zb6
