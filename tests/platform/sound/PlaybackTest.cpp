// Plays through the real sound server started by scripts/test-services.sh and records its null
// sink's monitor to prove what arrived: the tone, its whole length including the tail, without
// gaps, in order, and what synchronous, asynchronous, looped and interrupted plays promise.
//
// Everything is judged from the recording and from the order of events, never from the clock:
// a call that should have waited for its sound is caught by the next call cutting that sound, a
// sound that should have stopped by the silence that must follow. Waits for the recording end
// at what they wait for; their guard only ends a test that would hang.

#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <thread>
#include <utility>

#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "player/PlaySound.h"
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
// A tone must fill this close to its length of recorded frames: a cut tail (once 9-22 ms) shows.
constexpr std::size_t kLengthToleranceFrames = kRate * 3 / 1000;

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}

// A stretch of sound in the recording and the tone that dominates it.
struct Heard {
  char tone;
  test::Span span;
};

class PlaybackTest : public testing::Test {
 protected:
  void SetUp() override {
    // The first play of a process starts the audio system; the recording starts after it.
    ASSERT_EQ(test::WriteTone(folder_ / "silence.wav",
                              {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.02, 0.0}),
              "");
    ASSERT_TRUE(PlaySound((folder_ / "silence.wav").c_str(), nullptr, SND_FILENAME))
        << "no sound output";
    const std::string problem = recorder_.Start();
    ASSERT_EQ(problem, "") << "the sound server cannot be recorded";
  }

  const std::vector<float>& Recorded() const { return recorder_.Samples(); }

  static std::size_t AudibleFrames(const std::vector<float>& samples, std::size_t from = 0) {
    return test::AudibleFrames(samples, kChannels, kAudible, from);
  }

  // Waits until the recording has `seconds` of sound from frame `from` on.
  bool WaitUntilHeard(double seconds, std::size_t from = 0) {
    // A sine is below the threshold near its zero crossings, some 6 % of the time.
    const std::size_t wanted = Frames(seconds * 0.9);
    return recorder_.WaitUntil(
        [&](const std::vector<float>& samples) { return AudibleFrames(samples, from) >= wanted; });
  }

  // Records until `seconds` of sound have arrived and then `quiet` of silence (the sound has
  // ended), then stops recording. False if less sound came (after two seconds of silence), or
  // the silence never came.
  bool RecordUntilSilence(double seconds, std::chrono::milliseconds quiet = 200ms) {
    const std::size_t wanted = Frames(seconds * 0.9);
    const std::size_t quietFrames = Frames(std::chrono::duration<double>(quiet).count());
    bool enough = false;
    const bool ended = recorder_.WaitUntil([&](const std::vector<float>& samples) {
      const test::Span span = test::AudibleSpan(samples, kChannels, -1, kAudible);
      const std::size_t silence = samples.size() / kChannels - (span.found ? span.last : 0);
      enough = AudibleFrames(samples) >= wanted;
      return silence > quietFrames && (enough || silence > Frames(2.0));
    });
    recorder_.Stop();
    return ended && enough;
  }

  double Magnitude(int channel, double frequency, const test::Span& span) const {
    return test::ToneMagnitude(Recorded(), kChannels, channel, kRate, frequency, span.first,
                               span.Frames());
  }

  // The recording's stretches of sound, each named by the loudest of `tones` on channel 0. A
  // stretch in which one sound follows another without a pause (a sound cut by the next) is
  // split where its 5 ms windows change their loudest tone.
  std::vector<Heard> HeardTones(const std::vector<std::pair<char, double>>& tones) const {
    constexpr std::size_t kWindow = kRate / 200;
    const auto loudest = [&](const test::Span& span) {
      char tone = '?';
      double level = 0;
      for (const auto& [name, frequency] : tones) {
        if (const double m = Magnitude(0, frequency, span); m > level) {
          level = m;
          tone = name;
        }
      }
      return tone;
    };
    std::vector<Heard> heard;
    for (const test::Span& run :
         test::AudibleRuns(Recorded(), kChannels, kAudible, kMaxGapFrames)) {
      // The last window takes the rest, so that no window is too short to name.
      const std::size_t windows = std::max<std::size_t>(1, run.Frames() / kWindow);
      bool continues = false;  // the next window may extend the last stretch
      for (std::size_t w = 0; w < windows; ++w) {
        const std::size_t first = run.first + w * kWindow;
        const test::Span window{first, w + 1 == windows ? run.last : first + kWindow - 1, true};
        const char tone = loudest(window);
        if (continues && heard.back().tone == tone)
          heard.back().span.last = window.last;
        else
          heard.push_back({tone, window});
        continues = true;
      }
    }
    return heard;
  }
  // The tones in the order heard, one letter per stretch: "ab" is a then b, each whole without
  // a gap; "aab" is a with a gap in it.
  static std::string Order(const std::vector<Heard>& heard) {
    std::string order;
    for (const Heard& h : heard) order += h.tone;
    return order;
  }
  // For a failure message: each stretch's tone and where it lies, in milliseconds.
  static std::string Describe(const std::vector<Heard>& heard) {
    std::string text;
    for (const Heard& h : heard)
      text += std::string(1, h.tone) + " " + std::to_string(h.span.first * 1000 / kRate) + "-" +
              std::to_string(h.span.last * 1000 / kRate) + " ms; ";
    return text;
  }
  static std::size_t FramesOf(const std::vector<Heard>& heard, char tone) {
    std::size_t frames = 0;
    for (const Heard& h : heard)
      if (h.tone == tone) frames += h.span.Frames();
    return frames;
  }
  // The recording holds `tone` for as many frames as `seconds` of it make: a length counted in
  // recorded frames, not timed.
  static void ExpectRecordedLength(const std::vector<Heard>& heard, char tone, double seconds,
                                   std::size_t toleranceFrames = kLengthToleranceFrames) {
    EXPECT_NEAR(static_cast<double>(FramesOf(heard, tone)), static_cast<double>(Frames(seconds)),
                static_cast<double>(toleranceFrames))
        << "tone " << tone << " arrived cut or stretched";
  }
  static test::Span SpanOf(const std::vector<Heard>& heard, char tone) {
    test::Span span;
    for (const Heard& h : heard) {
      if (h.tone != tone) continue;
      if (!span.found) span = h.span;
      span.last = h.span.last;
    }
    return span;
  }

  // The tone dominates the channel: well above its neighbours and the other channel's tone.
  void ExpectTone(int channel, double frequency, const test::Span& span) const {
    const double at = Magnitude(channel, frequency, span);
    EXPECT_GT(at, 0.1) << "no " << frequency << " Hz on channel " << channel;
    for (double other : {frequency * 0.5, frequency * 1.5, frequency * 2.0, 1234.0})
      EXPECT_LT(Magnitude(channel, other, span), at / 20)
          << other << " Hz beside " << frequency << " Hz on channel " << channel;
  }

  std::string WriteTone(const char* name, double frequency, double seconds) {
    return test::WriteTone(folder_ / name,
                           {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {frequency}, seconds, 0.5});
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

void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.name;
}

class PlaybackFormatTest : public PlaybackTest, public testing::WithParamInterface<FormatCase> {};

// Each container, sample format, rate and channel count, played synchronously. A marker tone
// played the moment the call returns would cut whatever of the tone had not reached the server.
TEST_P(PlaybackFormatTest, WholeToneReachesTheServerBeforeTheCallReturns) {
  const FormatCase& c = GetParam();
  constexpr double kSeconds = 0.3;
  const std::vector<double> tones =
      c.channels == 1 ? std::vector{440.0} : std::vector{440.0, 660.0};
  const auto path = folder_ / "tone";
  ASSERT_EQ(test::WriteTone(path, {c.format, c.rate, tones, kSeconds, 0.5}), "");
  ASSERT_EQ(WriteTone("marker.wav", 1500.0, 0.1), "");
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

  ASSERT_TRUE(PlaySound(sound, nullptr, flags | SND_SYNC));
  ASSERT_TRUE(PlaySound((folder_ / "marker.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(RecordUntilSilence(kSeconds + 0.1)) << "the tone and the marker did not arrive";

  const std::vector<Heard> heard = HeardTones({{'t', 440.0}, {'m', 1500.0}});
  ASSERT_EQ(Order(heard), "tm") << Describe(heard)
                                << "t: the tone, m: the marker; a repeated letter is a gap";
  ExpectRecordedLength(heard, 't', kSeconds);
  const test::Span span = SpanOf(heard, 't');
  ExpectTone(0, 440.0, span);
  ExpectTone(1, c.channels == 1 ? 440.0 : 660.0, span);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PlaybackFormatTest,
    testing::Values(
        FormatCase{"Wav16Mono22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, Source::File},
        FormatCase{"Wav16Stereo48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Source::File},
        FormatCase{"Wav16Mono48000", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, Source::File},
        FormatCase{"Wav16Stereo22050", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 2, Source::File},
        FormatCase{"Wav16Mono44100", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, Source::File},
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

// What a synchronous play leaves unsent when it returns would be lost to the next play, which
// drops what the device still holds.
TEST_F(PlaybackTest, BackToBackSyncPlaysKeepEveryTail) {
  ASSERT_EQ(WriteTone("a.wav", 440.0, 0.2), "");
  ASSERT_EQ(WriteTone("b.wav", 660.0, 0.2), "");
  ASSERT_EQ(test::WriteTone(folder_ / "c.aiff",
                            {SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 22050, {880.0, 880.0}, 0.2, 0.5}),
            "");
  for (const char* name : {"a.wav", "b.wav", "c.aiff"})
    ASSERT_TRUE(PlaySound((folder_ / name).c_str(), nullptr, SND_FILENAME)) << name;
  EXPECT_TRUE(RecordUntilSilence(0.6));

  const std::vector<Heard> heard = HeardTones({{'a', 440.0}, {'b', 660.0}, {'c', 880.0}});
  ASSERT_EQ(Order(heard), "abc") << Describe(heard);
  for (char tone : {'a', 'b', 'c'}) ExpectRecordedLength(heard, tone, 0.2);
}

TEST_F(PlaybackTest, BuiltInClickResourcePlays) {
  ASSERT_TRUE(PlaySound(kClickResourceName, nullptr, SND_RESOURCE));
  EXPECT_TRUE(RecordUntilSilence(0.05));
  const std::vector<Heard> heard = HeardTones({{'k', 1000.0}});
  ASSERT_EQ(Order(heard), "k") << Describe(heard);
  ExpectRecordedLength(heard, 'k', 0.050);
  ExpectTone(0, 1000.0, SpanOf(heard, 'k'));
}

// Had the call waited for its sound, the stop that follows it would find nothing left to cut.
TEST_F(PlaybackTest, AsyncCallReturnsBeforeItsSoundEnds) {
  ASSERT_EQ(WriteTone("t.wav", 523.0, 1.0), "");
  ASSERT_TRUE(PlaySound((folder_ / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(PlaySound(nullptr, nullptr, 0));
  const std::size_t stopped = recorder_.FrameCount();
  // Half a second of the recording after the stop: the rest of the tone would be in it.
  EXPECT_TRUE(recorder_.WaitUntil([&](const std::vector<float>& samples) {
    return samples.size() / kChannels > stopped + Frames(0.5);
  }));
  recorder_.Stop();
  EXPECT_LT(AudibleFrames(Recorded()), Frames(0.9)) << "the call waited for the whole sound";
}

TEST_F(PlaybackTest, AsyncSoundArrivesWhole) {
  ASSERT_EQ(WriteTone("t.wav", 523.0, 1.0), "");
  ASSERT_TRUE(PlaySound((folder_ / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(RecordUntilSilence(1.0));
  const std::vector<Heard> heard = HeardTones({{'t', 523.0}});
  ASSERT_EQ(Order(heard), "t") << Describe(heard);
  ExpectRecordedLength(heard, 't', 1.0);
  ExpectTone(0, 523.0, SpanOf(heard, 't'));
}

TEST_F(PlaybackTest, AsyncMemoryImageMayBeFreedAsSoonAsTheCallReturns) {
  ASSERT_EQ(WriteTone("t.wav", 440.0, 0.3), "");
  auto image = std::make_unique<std::vector<std::uint8_t>>(test::ReadBytes(folder_ / "t.wav"));
  ASSERT_TRUE(
      PlaySound(reinterpret_cast<const char*>(image->data()), nullptr, SND_MEMORY | SND_ASYNC));
  std::fill(image->begin(), image->end(), std::uint8_t{0x55});
  image.reset();
  EXPECT_TRUE(RecordUntilSilence(0.3));
  const std::vector<Heard> heard = HeardTones({{'t', 440.0}});
  ASSERT_EQ(Order(heard), "t") << Describe(heard);
  ExpectRecordedLength(heard, 't', 0.3);
  ExpectTone(0, 440.0, SpanOf(heard, 't'));
}

TEST_F(PlaybackTest, NewCallCutsTheSoundThatPlays) {
  ASSERT_EQ(WriteTone("a.wav", 440.0, 5.0), "");
  ASSERT_EQ(WriteTone("b.wav", 880.0, 0.2), "");
  ASSERT_TRUE(PlaySound((folder_ / "a.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  ASSERT_TRUE(WaitUntilHeard(0.1)) << "the first sound did not arrive";
  ASSERT_TRUE(PlaySound((folder_ / "b.wav").c_str(), nullptr, SND_FILENAME));
  EXPECT_TRUE(RecordUntilSilence(0.1 + 0.2));

  const std::vector<Heard> heard = HeardTones({{'a', 440.0}, {'b', 880.0}});
  ASSERT_EQ(Order(heard), "ab") << Describe(heard)
                                << "the first sound went on under the second, or had a gap";
  EXPECT_LT(FramesOf(heard, 'a'), Frames(4.5)) << "the first sound was not cut";
  // Where b follows the cut without a pause, its start is known to a 5 ms window.
  ExpectRecordedLength(heard, 'b', 0.2, Frames(0.005) + kLengthToleranceFrames);
}

// Previews stepped through quickly: each sound cuts the one before, and the sound goes on
// without a gap. Stopping and restarting the device at each cut left a gap of the device's start
// each time, and inside the pulse plugin a restart could block for over a second.
TEST_F(PlaybackTest, InterruptingRepeatedlyLeavesNoGap) {
  constexpr int kPlays = 60;
  ASSERT_EQ(WriteTone("t.wav", 440.0, 0.5), "");
  const std::string name = (folder_ / "t.wav").string();
  for (int i = 0; i < kPlays; ++i) {
    ASSERT_TRUE(PlaySound(name.c_str(), nullptr, SND_FILENAME | SND_ASYNC)) << "play " << i;
    std::this_thread::sleep_for(20ms);  // a fast hand on the arrow keys
  }
  ASSERT_TRUE(RecordUntilSilence(0.5)) << "the last sound did not arrive whole";
  const std::vector<test::Span> runs = test::AudibleRuns(Recorded(), kChannels, kAudible, Frames(0.005));
  std::string gaps;
  for (std::size_t i = 1; i < runs.size(); ++i)
    gaps += std::to_string((runs[i].first - runs[i - 1].last) * 1000 / kRate) + " ms at " +
            std::to_string(runs[i - 1].last * 1000 / kRate) + " ms; ";
  EXPECT_EQ(runs.size(), 1u) << "gaps of over 5 ms: " << gaps;
}

TEST_F(PlaybackTest, SyncPlayOnAnotherThreadEndsWhenANewCallStopsIt) {
  ASSERT_EQ(WriteTone("t.wav", 440.0, 3.0), "");
  const std::string name = (folder_ / "t.wav").string();
  auto play = std::async(std::launch::async,
                         [&] { return PlaySound(name.c_str(), nullptr, SND_FILENAME); });
  ASSERT_TRUE(WaitUntilHeard(0.1)) << "the sound did not arrive";
  EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
  ASSERT_EQ(play.wait_for(20s), std::future_status::ready) << "the synchronous play did not end";
  EXPECT_TRUE(play.get()) << "an interrupted play is not a failed one";
  ASSERT_TRUE(RecordUntilSilence(0.1));
  EXPECT_LT(AudibleFrames(Recorded()), Frames(2.5)) << "the sound was not cut";
}

// The silence after the stop shows that the loop ended; waiting for it would hang otherwise.
TEST_F(PlaybackTest, LoopRepeatsSeamlesslyUntilTheNextCall) {
  // 100 ms of 440 Hz is 44 whole periods, so passes join without a seam.
  ASSERT_EQ(WriteTone("t.wav", 440.0, 0.1), "");
  ASSERT_TRUE(PlaySound((folder_ / "t.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_LOOP));
  ASSERT_TRUE(WaitUntilHeard(0.45)) << "the sound did not repeat";
  ASSERT_TRUE(PlaySound(nullptr, nullptr, 0));
  ASSERT_TRUE(RecordUntilSilence(0.45, 300ms)) << "the loop went on after the next call";

  const std::vector<Heard> heard = HeardTones({{'t', 440.0}});
  ASSERT_EQ(Order(heard), "t") << "a gap between passes: " << Describe(heard);
  ExpectTone(0, 440.0, SpanOf(heard, 't'));
}

TEST_F(PlaybackTest, FailedCallStillStopsTheSoundThatPlays) {
  ASSERT_TRUE(PlaySound(kClickResourceName, nullptr, SND_RESOURCE | SND_ASYNC | SND_LOOP));
  ASSERT_TRUE(WaitUntilHeard(0.2)) << "the loop did not start";
  EXPECT_FALSE(PlaySound((folder_ / "missing.wav").c_str(), nullptr, SND_FILENAME));
  EXPECT_TRUE(RecordUntilSilence(0.2, 300ms)) << "the loop went on after the failed call";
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
  ASSERT_TRUE(RecordUntilSilence(0.02)) << "the probe's sound never arrived, or never ended";
  ExpectTone(0, 1000.0, test::AudibleSpan(Recorded(), kChannels, -1, kAudible));
}

TEST_F(PlaybackTest, PlayRightAfterPreparingInTheBackgroundIsWhole) {
  EXPECT_EQ(RunExitProbe("--prepare-and-play"), 0) << "the click did not play";
  EXPECT_TRUE(RecordUntilSilence(0.05)) << "the click never arrived";
  const std::vector<Heard> heard = HeardTones({{'k', 1000.0}});
  ASSERT_EQ(Order(heard), "k") << Describe(heard);
  ExpectRecordedLength(heard, 'k', 0.050);
}

TEST_F(PlaybackTest, ProcessExitsCleanlyWhileTheOutputIsBeingPrepared) {
  EXPECT_EQ(RunExitProbe("--prepare-and-leave"), 0);
}

}  // namespace
}  // namespace zb6
