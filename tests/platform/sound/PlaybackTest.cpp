// Plays through the real sound server started by scripts/test-services.sh and records its null
// sink's monitor to prove what arrived: the tone, its whole length including the tail, without
// gaps, and the timing that synchronous, asynchronous, looped and interrupted plays promise.

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "platform/sound/PlaySound.h"
#include "platform/sound/SoundResources.h"

extern char** environ;

namespace zb6 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::SinkRecorder;

constexpr int kRate = SinkRecorder::kRate;
constexpr int kChannels = SinkRecorder::kChannels;
constexpr float kAudible = 0.05f;                    // tones are written at amplitude 0.5
constexpr std::size_t kMaxGapFrames = kRate / 1000;  // a dropout of 1 ms is a fault

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}
double Seconds(std::size_t frames) {
  return static_cast<double>(frames) / kRate;
}

class PlaybackTest : public testing::Test {
 protected:
  void SetUp() override {
    // The audio system starts on the first play of a process; the tests time later plays.
    ASSERT_EQ(test::WriteTone(folder_ / "silence.wav",
                              {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.02, 0.0}),
              "");
    ASSERT_TRUE(PlaySound((folder_ / "silence.wav").c_str(), nullptr, SND_FILENAME))
        << "no sound output";
    const std::string problem = recorder_.Start();
    ASSERT_EQ(problem, "") << "the sound server cannot be recorded";
  }

  const std::vector<float>& Recorded() const { return recorder_.Samples(); }

  test::Span Audible(int channel = -1, std::size_t from = 0) const {
    return test::AudibleSpan(Recorded(), kChannels, channel, kAudible, from);
  }

  // The longest run of quiet frames inside the span: a dropout or a gap between loop passes.
  std::size_t LongestGap(const test::Span& span) const {
    std::size_t longest = 0, run = 0;
    for (std::size_t f = span.first; f <= span.last; ++f) {
      bool quiet = true;
      for (int c = 0; c < kChannels; ++c)
        quiet =
            quiet && std::fabs(Recorded()[f * kChannels + static_cast<std::size_t>(c)]) <= kAudible;
      run = quiet ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    return longest;
  }

  double Magnitude(int channel, double frequency, const test::Span& span) const {
    return test::ToneMagnitude(Recorded(), kChannels, channel, kRate, frequency, span.first,
                               span.Frames());
  }

  // The tone dominates the channel: well above its neighbours and the other channel's tone.
  void ExpectTone(int channel, double frequency, const test::Span& span) const {
    const double at = Magnitude(channel, frequency, span);
    EXPECT_GT(at, 0.1) << "no " << frequency << " Hz on channel " << channel;
    for (double other : {frequency * 0.5, frequency * 1.5, frequency * 2.0, 1234.0})
      EXPECT_LT(Magnitude(channel, other, span), at / 20)
          << other << " Hz beside " << frequency << " Hz on channel " << channel;
  }

  SinkRecorder recorder_;
  test::TempFolder folder_;
};

enum class Source { File, Memory, Resource };

struct FormatCase {
  const char* name;
  int format;
  int rate;
  int channels;
  Source source;
};

class PlaybackFormatTest : public PlaybackTest, public testing::WithParamInterface<FormatCase> {};

// Each container, sample format, rate and channel count, played synchronously.
TEST_P(PlaybackFormatTest, WholeToneReachesTheServerBeforeTheCallReturns) {
  const FormatCase& c = GetParam();
  constexpr double kSeconds = 0.3;
  const std::vector<double> tones =
      c.channels == 1 ? std::vector{440.0} : std::vector{440.0, 660.0};
  const auto path = folder_ / "tone";
  ASSERT_EQ(test::WriteTone(path, {c.format, c.rate, tones, kSeconds, 0.5}), "");
  const std::vector<std::uint8_t> image = test::ReadBytes(path);
  std::string name = path.string();
  std::uint32_t flags = SND_FILENAME;
  const char* sound = name.c_str();
  if (c.source == Source::Memory) {
    flags = SND_MEMORY;
    sound = reinterpret_cast<const char*>(image.data());
  } else if (c.source == Source::Resource) {
    name = std::string("ZB6_TEST_") + c.name;
    RegisterSoundResource(name, image);
    flags = SND_RESOURCE;
    sound = name.c_str();
  }

  const auto start = Clock::now();
  ASSERT_TRUE(PlaySound(sound, nullptr, flags | SND_SYNC));
  const auto returned = Clock::now();
  recorder_.Stop(150ms);

  // A busy server may take in a few milliseconds of sound at once when it catches up.
  EXPECT_GE(Seconds(returned - start), kSeconds - 0.015)
      << "the call returned before the sound could end";
  const test::Span span = Audible();
  ASSERT_TRUE(span.found) << "nothing arrived at the server";
  EXPECT_NEAR(Seconds(span.Frames()), kSeconds, 0.003) << "the tone arrived cut or stretched";
  EXPECT_LE(LongestGap(span), kMaxGapFrames);
  EXPECT_LT(Seconds(recorder_.FrameTime(span.last) - returned), 0.010)
      << "the tail reached the server after the call returned";
  if (c.channels == 1) {
    ExpectTone(0, 440.0, span);
    ExpectTone(1, 440.0, span);
  } else {
    ExpectTone(0, 440.0, span);
    ExpectTone(1, 660.0, span);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlaybackFormatTest,
    testing::Values(
        FormatCase{"Wav16Mono22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, Source::File},
        FormatCase{"Wav16Stereo48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Source::File},
        FormatCase{"Wav16Mono48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, Source::File},
        FormatCase{"Wav16Stereo22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, Source::File},
        FormatCase{"WavFloatMono48000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, Source::File},
        FormatCase{"WavFloatStereo22050", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, Source::File},
        FormatCase{"Aiff16Mono22050", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, 1, Source::File},
        FormatCase{"Aiff16Stereo48000", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 48000, 2, Source::File},
        FormatCase{"Wav24Stereo44100", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, Source::File},
        FormatCase{"WavU8Mono11025", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, Source::File},
        FormatCase{"MemoryWav16Stereo48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2,
                   Source::Memory},
        FormatCase{"MemoryAiffFloatMono22050", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 22050, 1,
                   Source::Memory},
        FormatCase{"ResourceWavFloatStereo48000", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2,
                   Source::Resource}),
    [](const testing::TestParamInfo<FormatCase>& row) { return row.param.name; });

// What a synchronous play leaves in the server's queue when it returns would be lost to the
// next play, which restarts the stream (same shape) or replaces it (another shape).
TEST_F(PlaybackTest, BackToBackSyncPlaysKeepEveryTail) {
  ASSERT_EQ(test::WriteTone(folder_ / "a.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.2, 0.5}),
            "");
  ASSERT_EQ(test::WriteTone(folder_ / "b.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {660.0}, 0.2, 0.5}),
            "");
  ASSERT_EQ(test::WriteTone(folder_ / "c.aiff",
                            {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, {880.0, 880.0}, 0.2, 0.5}),
            "");
  for (const char* name : {"a.wav", "b.wav", "c.aiff"})
    ASSERT_TRUE(PlaySound((folder_ / name).c_str(), nullptr, SND_FILENAME)) << name;
  recorder_.Stop(150ms);

  // Each tone's share of 5 ms windows: the whole 200 ms of each, in order.
  constexpr std::size_t kWindow = kRate / 200;
  std::vector<char> order;
  std::map<char, int> windows;
  for (std::size_t first = 0; first + kWindow <= recorder_.FrameCount(); first += kWindow) {
    const test::Span window{first, first + kWindow - 1, true};
    for (const auto& [tone, frequency] : {std::pair{'a', 440.0}, {'b', 660.0}, {'c', 880.0}}) {
      if (Magnitude(0, frequency, window) > 0.15) {
        ++windows[tone];
        if (order.empty() || order.back() != tone) order.push_back(tone);
      }
    }
  }
  EXPECT_EQ(std::string(order.begin(), order.end()), "abc");
  for (char tone : {'a', 'b', 'c'}) EXPECT_NEAR(windows[tone], 40, 1) << tone;
}

TEST_F(PlaybackTest, BuiltInClickResourcePlays) {
  ASSERT_TRUE(PlaySound(kClickResourceName, nullptr, SND_RESOURCE));
  recorder_.Stop(150ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_NEAR(Seconds(span.Frames()), 0.050, 0.003);
  ExpectTone(0, 1000.0, span);
}

TEST_F(PlaybackTest, AsyncReturnsAtOnceAndTheSoundArrives) {
  ASSERT_EQ(test::WriteTone(folder_ / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {523.0}, 1.0, 0.5}),
            "");
  const auto start = Clock::now();
  ASSERT_TRUE(PlaySound((folder_ / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_LT(Seconds(Clock::now() - start), 0.5) << "an asynchronous call waited for the sound";
  std::this_thread::sleep_for(1200ms);
  recorder_.Stop(100ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_NEAR(Seconds(span.Frames()), 1.0, 0.003);
  EXPECT_LE(LongestGap(span), kMaxGapFrames);
  ExpectTone(0, 523.0, span);
}

TEST_F(PlaybackTest, AsyncMemoryImageMayBeFreedAsSoonAsTheCallReturns) {
  ASSERT_EQ(test::WriteTone(folder_ / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.3, 0.5}),
            "");
  auto image = std::make_unique<std::vector<std::uint8_t>>(test::ReadBytes(folder_ / "t.wav"));
  ASSERT_TRUE(
      PlaySound(reinterpret_cast<const char*>(image->data()), nullptr, SND_MEMORY | SND_ASYNC));
  std::fill(image->begin(), image->end(), std::uint8_t{0x55});
  image.reset();
  std::this_thread::sleep_for(500ms);
  recorder_.Stop(100ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_NEAR(Seconds(span.Frames()), 0.3, 0.003);
  ExpectTone(0, 440.0, span);
}

// Classifies 10 ms windows by which of two tones dominates them.
struct Windows {
  static constexpr std::size_t kFrames = kRate / 100;
  std::vector<char> kind;  // 'a', 'b' or ' '
  long Last(char k) const {
    for (long i = static_cast<long>(kind.size()) - 1; i >= 0; --i)
      if (kind[static_cast<std::size_t>(i)] == k) return i;
    return -1;
  }
  long First(char k) const {
    for (std::size_t i = 0; i < kind.size(); ++i)
      if (kind[i] == k) return static_cast<long>(i);
    return -1;
  }
  long Count(char k) const { return static_cast<long>(std::count(kind.begin(), kind.end(), k)); }
};

TEST_F(PlaybackTest, NewCallCutsTheSoundThatPlays) {
  ASSERT_EQ(test::WriteTone(folder_ / "a.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 2.0, 0.5}),
            "");
  ASSERT_EQ(test::WriteTone(folder_ / "b.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {880.0}, 0.2, 0.5}),
            "");
  ASSERT_TRUE(PlaySound((folder_ / "a.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  std::this_thread::sleep_for(300ms);
  ASSERT_TRUE(PlaySound((folder_ / "b.wav").c_str(), nullptr, SND_FILENAME));
  recorder_.Stop(400ms);

  Windows windows;
  for (std::size_t first = 0; first + Windows::kFrames <= recorder_.FrameCount();
       first += Windows::kFrames) {
    const test::Span window{first, first + Windows::kFrames - 1, true};
    const double a = Magnitude(0, 440.0, window), b = Magnitude(0, 880.0, window);
    windows.kind.push_back(a > 0.05 && a > 5 * b ? 'a' : b > 0.05 && b > 5 * a ? 'b' : ' ');
  }
  ASSERT_GE(windows.First('b'), 0) << "the second sound did not arrive";
  EXPECT_LE(windows.Last('a'), windows.First('b')) << "the first sound went on under the second";
  EXPECT_GE(windows.Count('a'), 20) << "the first sound did not play before it was cut";
  EXPECT_LE(windows.Count('a'), 45) << "the first sound was not cut";
  EXPECT_NEAR(windows.Count('b'), 20, 1);
}

TEST_F(PlaybackTest, SyncPlayOnAnotherThreadEndsWhenANewCallStopsIt) {
  ASSERT_EQ(test::WriteTone(folder_ / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 3.0, 0.5}),
            "");
  const std::string name = (folder_ / "t.wav").string();
  auto play = std::async(std::launch::async, [&] {
    const auto start = Clock::now();
    const bool played = PlaySound(name.c_str(), nullptr, SND_FILENAME);
    return std::make_pair(played, Clock::now() - start);
  });
  std::this_thread::sleep_for(400ms);
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  ASSERT_EQ(play.wait_for(2s), std::future_status::ready) << "the synchronous play did not end";
  const auto [played, lasted] = play.get();
  EXPECT_TRUE(played);
  EXPECT_LT(Seconds(lasted), 1.5);
  recorder_.Stop(100ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_LT(Seconds(span.Frames()), 1.0);
}

TEST_F(PlaybackTest, LoopRepeatsSeamlesslyUntilTheNextCall) {
  // 100 ms of 440 Hz is 44 whole periods, so passes join without a seam.
  ASSERT_EQ(test::WriteTone(folder_ / "t.wav",
                            {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.1, 0.5}),
            "");
  ASSERT_TRUE(PlaySound((folder_ / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
  std::this_thread::sleep_for(650ms);
  const auto stopped = Clock::now();
  ASSERT_TRUE(PlaySound(nullptr, nullptr, 0));
  recorder_.Stop(300ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_GT(Seconds(span.Frames()), 0.55) << "the sound did not repeat";
  EXPECT_LE(LongestGap(span), kMaxGapFrames);
  EXPECT_LT(Seconds(recorder_.FrameTime(span.last) - stopped), 0.050)
      << "the loop went on after the next call";
  ExpectTone(0, 440.0, span);
}

TEST_F(PlaybackTest, FailedCallStillStopsTheSoundThatPlays) {
  ASSERT_TRUE(PlaySound(kClickResourceName, nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP));
  std::this_thread::sleep_for(300ms);
  const auto stopped = Clock::now();
  EXPECT_FALSE(PlaySound((folder_ / "missing.wav").c_str(), nullptr, SND_FILENAME));
  recorder_.Stop(300ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found);
  EXPECT_LT(Seconds(recorder_.FrameTime(span.last) - stopped), 0.050)
      << "the loop went on after the failed call";
}

// Runs the exit probe with `mode` (empty: a looped click) and waits for it; fails on a hang.
int RunExitProbe(const char* mode) {
  pid_t child = -1;
  char program[] = ZB6_SOUND_EXIT_PROBE;
  std::string modeText = mode;
  char* argv[] = {program, modeText.empty() ? nullptr : modeText.data(), nullptr};
  EXPECT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
  if (child <= 0) return -1;
  int status = 0;
  pid_t done = 0;
  const auto deadline = Clock::now() + 20s;
  while ((done = waitpid(child, &status, WNOHANG)) == 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (done == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    ADD_FAILURE() << "the process hung at exit";
    return -1;
  }
  EXPECT_TRUE(WIFEXITED(status)) << "the process died of signal " << WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PlaybackTest, ProcessExitsCleanlyWhileALoopPlays) {
  EXPECT_EQ(RunExitProbe(""), 0) << "the looped sound did not start";
  recorder_.Stop(100ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found) << "the probe's sound never arrived";
  ExpectTone(0, 1000.0, span);
}

TEST_F(PlaybackTest, PlayRightAfterPreparingInTheBackgroundIsWhole) {
  EXPECT_EQ(RunExitProbe("--prepare-and-play"), 0) << "the click did not play";
  recorder_.Stop(150ms);
  const test::Span span = Audible();
  ASSERT_TRUE(span.found) << "the click never arrived";
  EXPECT_NEAR(Seconds(span.Frames()), 0.050, 0.003);
  ExpectTone(0, 1000.0, span);
}

TEST_F(PlaybackTest, ProcessExitsCleanlyWhileTheOutputIsBeingPrepared) {
  EXPECT_EQ(RunExitProbe("--prepare-and-leave"), 0);
}

}  // namespace
}  // namespace zb6
