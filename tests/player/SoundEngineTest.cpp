// The engine against a recording output that a test can hold closed, refuse or break: what it
// is given, in what order, and what its calls return, with no sound server. The output asks for
// blocks at the rate of the clock, as a device does; no result is judged by the clock.

#include "player/SoundEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordingOutput.h"
#include "player/PlayerKit.h"
#include "ToneFiles.h"

namespace zb6 {
namespace {

using namespace std::chrono_literals;
using test::OutputLog;

constexpr auto kHangGuard = OutputLog::kHangGuard;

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

  // Where the sound's samples first appear, whole and unchanged, in what the output took
  // (from sample `from` on); npos when they do not.
  static std::size_t Find(const std::vector<float>& taken, const std::vector<float>& sound,
                          std::size_t from = 0) {
    const auto at = std::search(taken.begin() + static_cast<long>(from), taken.end(), sound.begin(),
                                sound.end());
    return at == taken.end() ? std::string::npos : static_cast<std::size_t>(at - taken.begin());
  }

  // The output holds only silence before `first` and after `last` (samples).
  static bool SilentOutside(const std::vector<float>& taken, std::size_t first, std::size_t last) {
    for (std::size_t i = 0; i < taken.size(); ++i)
      if ((i < first || i >= last) && taken[i] != 0.0f) return false;
    return true;
  }

  test::TempFolder folder_;
  std::shared_ptr<OutputLog> log_ = std::make_shared<OutputLog>();
  SoundEngine engine_{std::make_unique<test::RecordingOutput>(log_)};
};

// The sound, whole, on a stream that runs on: nothing is stopped after it, and by the time the
// call returns the stream has gone the output's latency past its end.
TEST_F(SoundEngineTest, SyncPlayWritesTheWholeSoundBeforeItReturnsAndKeepsTheStreamRunning) {
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, true));
  const std::vector<float> taken = log_->Read(&OutputLog::frames);
  const std::vector<float> sound = Stereo("a.wav");
  const std::size_t at = Find(taken, sound);
  ASSERT_NE(at, std::string::npos) << "the sound did not reach the output whole";
  EXPECT_TRUE(SilentOutside(taken, at, at + sound.size()));
  EXPECT_GE(taken.size(), at + sound.size() + 2 * test::kRecordingLatencyFrames)
      << "returned before its end was played out";
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open"}));
  EXPECT_TRUE(log_->WaitUntil([&] { return log_->frames.size() > taken.size() + 4410; }))
      << "the stream stopped after the sound";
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

// The output breaking while a synchronous play sounds: the caller learns of it and why, and the
// next play opens the output again.
TEST_P(SoundEngineFailureTest, SyncPlayReturnsFalseWithTheReasonAndTheNextPlayReopens) {
  log_->Set([](OutputLog& log) { log.failAtFrame = GetParam().failAtFrame; });
  std::string why;
  EXPECT_FALSE(engine_.Play(Sound("a.wav"), false, true, &why));
  EXPECT_EQ(why, "the test's output failed");
  EXPECT_EQ(log_->Read(&OutputLog::frames).size(), GetParam().failAtFrame * 2)
      << "the writing went on after the failure";

  log_->Set([](OutputLog& log) {
    log.failAtFrame = std::numeric_limits<std::size_t>::max();
    log.frames.clear();
  });
  EXPECT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::opens), 2);
  EXPECT_NE(Find(log_->Read(&OutputLog::frames), Stereo("b.wav")), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(WhereTheOutputFails, SoundEngineFailureTest,
                         testing::Values(FailureCase{"AtTheFirstFrame", 0},
                                         FailureCase{"PartWay", 2000}),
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

  const std::vector<float> sound = Stereo("a.wav");
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->frames.size() > sound.size(); }));
  // Queued before the stream began, the sound starts on its first frame.
  EXPECT_EQ(Find(log_->Read(&OutputLog::frames), sound), 0u);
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
  const std::vector<float> taken = log_->Read(&OutputLog::frames);
  const std::vector<float> sound = Stereo("a.wav");
  const std::size_t at = Find(taken, sound);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(SilentOutside(taken, at, at + sound.size()));
}

TEST_F(SoundEngineTest, StopDropsASoundQueuedWhileTheOutputStarts) {
  log_->Set([](OutputLog& log) { log.openAllowed = false; });
  engine_.PrepareInBackground();
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->inOpen; }));
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, false));
  engine_.Stop(false);

  log_->Set([](OutputLog& log) { log.openAllowed = true; });
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  const std::vector<float> taken = log_->Read(&OutputLog::frames);
  const std::vector<float> b = Stereo("b.wav");
  const std::size_t at = Find(taken, b);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(SilentOutside(taken, at, at + b.size())) << "the stopped sound was played";
}

TEST_F(SoundEngineTest, WithoutADevicePlaysFailWithTheReasonAndALaterPlayTriesAgain) {
  log_->Set([](OutputLog& log) { log.openSucceeds = false; });
  for (const auto& [loop, wait] : {std::pair{false, false}, {true, false}, {false, true}}) {
    std::string why;
    EXPECT_FALSE(engine_.Play(Sound("a.wav"), loop, wait, &why));
    EXPECT_EQ(why, "the test's output failed");
  }
  EXPECT_EQ(log_->Read(&OutputLog::opens), 3);
  EXPECT_TRUE(log_->Read(&OutputLog::frames).empty());

  log_->Set([](OutputLog& log) { log.openSucceeds = true; });
  EXPECT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  // Nothing of the failed plays was kept for the stream.
  const std::vector<float> taken = log_->Read(&OutputLog::frames);
  const std::vector<float> b = Stereo("b.wav");
  EXPECT_EQ(Find(taken, b), 0u);
  EXPECT_TRUE(SilentOutside(taken, 0, b.size()));
}

// A loop ends only by a call: the stop that waits returns once the loop's fade is written, and
// every pass up to the fade is whole.
TEST_F(SoundEngineTest, StopUntilSilentReturnsOnceTheLoopHasFadedOut) {
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), true, false));
  const std::vector<float> pass = Stereo("b.wav");
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->frames.size() > 3 * pass.size(); }))
      << "the sound did not repeat";
  engine_.Stop(true);
  const std::vector<float> frames = log_->Read(&OutputLog::frames);
  const std::size_t start = Find(frames, pass);
  ASSERT_NE(start, std::string::npos);
  // The fade: at most a few milliseconds after the last unchanged sample, then silence.
  std::size_t firstChanged = start;
  while (firstChanged < frames.size() && frames[firstChanged] == pass[(firstChanged - start) % pass.size()])
    ++firstChanged;
  ASSERT_GT(firstChanged, start + 3 * pass.size());
  const std::size_t fadeSamples = 2 * static_cast<std::size_t>(std::ceil(0.003 * 44100)) + 2 * 128;
  EXPECT_TRUE(SilentOutside(frames, start, firstChanged + fadeSamples)) << "the loop went on";
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open"}));
}

// A hundred sounds, each cutting the last: the output is never stopped, and no cut clicks. Cut
// hard, these tones (amplitude 0.5) jump by up to 0.5 from one sample to the next; faded, the
// steps stay near a tone's own steps (two tones overlap during a fade).
TEST_F(SoundEngineTest, InterruptionsFadeOnARunningStreamWithoutStoppingIt) {
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, false));
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(1ms);  // lets the stream move on between some of the plays
    ASSERT_TRUE(engine_.Play(Sound(i % 2 ? "a.wav" : "b.wav"), false, false));
  }
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open"}));
  const std::vector<float> frames = log_->Read(&OutputLog::frames);
  float outputStep = 0;
  for (std::size_t i = 2; i < frames.size(); ++i)
    outputStep = std::max(outputStep, std::fabs(frames[i] - frames[i - 2]));
  EXPECT_LT(outputStep, 0.2f) << "a click at a cut";
}

// An output that goes away after it has run a while (a sound server that ends) is opened again
// by itself, and the user is told why the sound stopped and that it plays again. One that
// fails as it starts is left for the next play, as above.
TEST_F(SoundEngineTest, AnOutputThatGoesAwayWhilePlayingComesBackAndSaysWhy) {
  std::mutex mutex;
  std::vector<std::string> notices;
  engine_.SetNoticeHandler([&](const std::string& text) {
    std::lock_guard lock(mutex);
    notices.push_back(text);
  });
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), true, false));
  // A second of sound, then the output fails a few blocks on.
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->frames.size() >= 2 * 44100 + 2 * 4410; }));
  log_->Set([](OutputLog& log) { log.failAtFrame = log.frames.size() / 2 + 1000; });
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->opens == 2 && log_->events.size() == 3; }));
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open", "failed", "open"}));
  ASSERT_TRUE(log_->WaitUntil([&] {
    std::lock_guard lock(mutex);
    return !notices.empty();
  }));
  std::lock_guard lock(mutex);
  EXPECT_EQ(notices, (std::vector<std::string>{
                         "The sound output stopped (the test's output failed); it plays again."}));
}

// Quiet for a while, the output rests and is asked for nothing; the next sound wakes it and
// plays whole, from its first frame, on the output that stayed open.
TEST_F(SoundEngineTest, TheOutputRestsWhenQuietAndTheNextSoundWakesIt) {
  engine_.SetRestAfter(200ms);
  ASSERT_TRUE(engine_.Play(Sound("b.wav"), false, true));
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->events.size() == 2; }));
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open", "rest"}));
  log_->Set([](OutputLog& log) { log.frames.clear(); });
  ASSERT_TRUE(engine_.Play(Sound("a.wav"), false, true));
  EXPECT_EQ(log_->Read(&OutputLog::events), (std::vector<std::string>{"open", "rest", "wake"}));
  const std::vector<float> taken = log_->Read(&OutputLog::frames);
  const std::vector<float> a = Stereo("a.wav");
  const std::size_t at = Find(taken, a);
  ASSERT_NE(at, std::string::npos) << "the sound after the rest did not play whole";
  EXPECT_TRUE(SilentOutside(taken, at, at + a.size()));
}

// MIDI notes stamped as they come in keep their spacing on the output's frames (to the frame),
// instead of sounding together at the start of the block that takes them. The notes are stamped
// ahead of now, so that a busy moment of the test's thread does not make them late; a pair that
// comes late all the same (the mixer counts it) is sent again.
TEST_F(SoundEngineTest, TimedNotesTwoMillisecondsApartSoundEightyEightFramesApart) {
  auto sample = std::make_shared<TSample>();
  sample->Frames.assign(64 * 2, 0.5f);
  auto kit = std::make_shared<TPlayerKit>();
  kit->Pads[0].RootKey = 40;
  kit->Pads[0].Zones = 1;
  kit->Pads[0].Zone[0].Sample = sample;
  engine_.Player().SetKit(kit);
  ASSERT_TRUE(engine_.EnsureOpen());
  // The clock is settled by the first blocks; notes sent while it still moves shift by a frame.
  ASSERT_TRUE(log_->WaitUntil([&] { return log_->frames.size() >= 2 * 40 * test::kRecordingBlockFrames; }));
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::uint64_t late = engine_.Player().LateNotes();
    log_->Set([](OutputLog& log) { log.frames.clear(); });
    const auto first = std::chrono::steady_clock::now() + 30ms;
    engine_.Player().HitKeyAt(40, 100, first);
    engine_.Player().HitKeyAt(40, 100, first + 2ms);
    std::vector<std::size_t> onsets;
    ASSERT_TRUE(log_->WaitUntil([&] {
      onsets.clear();
      const std::vector<float>& taken = log_->frames;
      for (std::size_t f = 1; f < taken.size() / 2; ++f)
        if (taken[2 * f] != 0.0f && taken[2 * (f - 1)] == 0.0f) onsets.push_back(f);
      return onsets.size() >= 2 || (onsets.size() == 1 && taken.size() / 2 > onsets[0] + 4410);
    }));
    if (engine_.Player().LateNotes() != late) continue;
    ASSERT_EQ(onsets.size(), 2u) << "the two notes sounded as one";
    EXPECT_NEAR(static_cast<double>(onsets[1] - onsets[0]), 0.002 * 44100, 1.0);
    return;
  }
  FAIL() << "every pair came late";
}

// The lead a user asks for through the environment: a number of milliseconds, held to a range
// where the stream still runs; anything else leaves the default.
TEST(SoundEngineLeadTest, ASettingIsMillisecondsInRangeAndAnythingElseTheDefault) {
  const double standard = SoundEngine::kDefaultLeadMs;
  const struct {
    const char* Text;
    double Lead;
  } cases[] = {{nullptr, standard}, {"", standard},     {"12", 12.0},     {"12.5", 12.5},
               {"1", 5.0},          {"-20", 5.0},       {"900", 200.0},   {"10ms", standard},
               {"fast", standard},  {"nan", standard},  {"inf", standard}};
  for (const auto& c : cases)
    EXPECT_EQ(SoundEngine::LeadFromSetting(c.Text), c.Lead) << (c.Text ? c.Text : "(none)");
}

}  // namespace
}  // namespace zb6
