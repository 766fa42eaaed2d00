// The editor with its menus against the real sound server (started by scripts/test-services.sh),
// whose null sink's monitor is recorded: a long preview hands the window back while it plays, so
// keys typed right after land at once, and Esc or Edit > Stop sound silences it.
//
// Judged from the recording and the order of events, never from the clock: the tone is 20 s
// long, so a window held for the sound would give the keys back only once the recording holds
// nearly all of it, and a stop that failed would let the recording go on to its end.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QListWidget>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "SinkRecorder.h"
#include "ToneFiles.h"
#include "editor_window/zb6Edit.h"
#include "player/PlaySound.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "wave_player/WavePlay.h"

namespace zb6::test {
namespace {

constexpr int kRate = SinkRecorder::kRate;
constexpr int kChannels = SinkRecorder::kChannels;
constexpr float kAudible = 0.05f;  // the tone is written at amplitude 0.5
constexpr double kToneSeconds = 20.0;

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(seconds * kRate);
}

std::size_t Audible(const std::vector<float>& samples) {
  return AudibleFrames(samples, kChannels, kAudible);
}

enum class StopBy { EscapeKey, MenuItem };

class RealSoundTest : public ShellFixture, public testing::WithParamInterface<StopBy> {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    SetPlaySoundCall(nullptr);  // the real sound call, not the fixture's recorder
    ASSERT_EQ(WriteTone(Path("samples/long_tone.wav"),
                        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, kToneSeconds, 0.5}),
              "");
    ASSERT_EQ(WriteTone(Path("silence.wav"),
                        {SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, {440.0}, 0.02, 0.0}),
              "");
    // The first play of a process starts the audio system; the recording starts after it.
    ASSERT_TRUE(PlaySound(Path("silence.wav").c_str(), nullptr, SND_FILENAME)) << "no sound output";
    ASSERT_EQ(recorder_.Start(), "") << "the sound server cannot be recorded";
  }

  void TearDown() override {
    PlaySound(nullptr, nullptr, 0);
    recorder_.Stop();
    ShellFixture::TearDown();
  }

  // The audible frames recorded so far, read while the recording goes on.
  std::size_t AudibleNow() {
    std::size_t count = 0;
    recorder_.WaitUntil([&count](const std::vector<float>& samples) {
      count = Audible(samples);
      return true;
    });
    return count;
  }

  SinkRecorder recorder_;
};

TEST_P(RealSoundTest, ALongPreviewGivesTheWindowBackAndStopsWhenAsked) {
  OpenShell();
  ClickFile("long_tone.wav");
  ReplaceEditText(form_->PadNameEdit, "clap");
  EXPECT_EQ(Kit.Pads[1].Name, "clap");
  // The keys have landed while the tone is still far from its end.
  EXPECT_LT(AudibleNow(), Frames(kToneSeconds / 2))
      << "the click held the window until the sound had played";

  ASSERT_TRUE(recorder_.WaitUntil([](const std::vector<float>& samples) {
    return Audible(samples) >= Frames(0.3);
  })) << "the preview never reached the sound server";

  const std::size_t heardBeforeStop = AudibleNow();
  if (GetParam() == StopBy::EscapeKey) {
    form_->Widget()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
    QTest::keyClick(form_->FileList1->ListWidget(), Qt::Key_Escape);
  } else {
    Trigger("stopSound");
  }

  // Silence follows the stop: half a second of it after the last audible frame.
  const bool silenced = recorder_.WaitUntil([](const std::vector<float>& samples) {
    const Span span = AudibleSpan(samples, kChannels, -1, kAudible);
    return span.found && samples.size() / kChannels - span.last > Frames(0.5);
  });
  recorder_.Stop();
  ASSERT_TRUE(silenced) << "the tone went on after the stop";
  // What the output still held when the stop came may play out (a quarter second of buffer);
  // the rest of the 20 s tone never comes.
  EXPECT_LT(Audible(recorder_.Samples()) - heardBeforeStop, Frames(3.0));
  EXPECT_LT(Audible(recorder_.Samples()), Frames(kToneSeconds / 2));
}

INSTANTIATE_TEST_SUITE_P(Stop, RealSoundTest, testing::Values(StopBy::EscapeKey, StopBy::MenuItem),
                         [](const testing::TestParamInfo<StopBy>& stop) {
                           return stop.param == StopBy::EscapeKey ? "EscapeKey" : "MenuItem";
                         });

}  // namespace
}  // namespace zb6::test
