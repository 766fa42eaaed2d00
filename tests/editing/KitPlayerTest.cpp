// Playing the kit through the editing layer: a hit at a velocity plays its zone of the kit as the
// document holds it (judged on the mixer's output, rendered here block by block), and refusals
// say why and play nothing. The MIDI ports' tests (MidiPortsTest.cpp) share the program.

#include "editing/KitPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KitPlayerFixture.h"
#include "common/FourZoneTable.h"
#include "player/MidiFileWriter.h"
#include "player/SampleCache.h"

namespace zb6::test {
namespace {

TEST(KeyboardPadsTest, TwoLetterRowsArePadsAndDigitsAreVelocities) {
  const struct {
    char Key;
    int Pad;
  } pads[] = {{'q', 1}, {'Q', 1}, {'o', 9}, {'a', 10}, {'L', 18}, {'p', 0}, {'z', 0}, {'1', 0}};
  for (const auto& c : pads) EXPECT_EQ(PadForKeyboardKey(c.Key), c.Pad) << c.Key;
  const int velocities[] = {0, 14, 28, 42, 56, 71, 85, 99, 113, 127, 0};  // digits 0..10
  for (int digit = 0; digit <= 10; ++digit)
    EXPECT_EQ(VelocityForDigitKey(digit), velocities[digit]) << digit;
  EXPECT_EQ(VelocityForDigitKey(7), TKitPlayer::kDefaultVelocity);
}

TEST_F(KitPlayerTest, AHitPlaysTheZoneOfItsVelocityOverTheSoundsRinging) {
  FillPad(5);
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  for (const TVelocityZone& c : kFourZoneEdges) {
    ASSERT_TRUE(player.HitPad(5, c.Velocity));
    EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[c.Zone - 1]) << "velocity " << c.Velocity;
  }
  // Two hits in one block sound together: a hit does not cut the one before.
  player.SetVelocity(127);
  ASSERT_TRUE(player.HitPad(5));
  ASSERT_TRUE(player.HitPad(5, 1));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[0] + kZoneLevels[3]);
}

// Within one zone a hit is softer the softer it is played: with the default sensitivity by the
// square-law curve, 20 log10((v/127)^2) dB; at 0 % every velocity alike. (Velocity once chose the
// zone and nothing else: a one-zone pad sounded the same however it was hit.)
TEST_F(KitPlayerTest, AHitIsSofterAtEachLowerVelocityByDefaultAndAlikeAtNoSensitivity) {
  OneZoneKick();
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  const struct {
    int Velocity;
    double CurveDb;
  } steps[] = {{127, 0.0}, {96, -4.8613}, {64, -11.9050}, {32, -23.9462}, {8, -48.0285}};
  editing_.Rules().SetVelocitySensitivity(kDefaultVelocitySensitivity);
  double louder = 1.0;
  for (const auto& step : steps) {
    ASSERT_TRUE(player.HitPad(4, step.Velocity));
    const double level = NextLevel();
    EXPECT_LT(level, louder) << "velocity " << step.Velocity;
    EXPECT_NEAR(20 * std::log10(level / 0.5), step.CurveDb, 0.01) << "velocity " << step.Velocity;
    louder = level;
  }
  editing_.Rules().SetVelocitySensitivity(0);
  for (const auto& step : steps) {
    ASSERT_TRUE(player.HitPad(4, step.Velocity));
    EXPECT_FLOAT_EQ(NextLevel(), 0.5f) << "velocity " << step.Velocity;
  }
}

// One zone, one loudness: the designed window's pad click and the overview's zone click, the
// overview's velocity play and sweep, Play selected pad and the keyboard, and a MIDI note all play
// a +3.8 dB zone at its level under the kit's 6 dB of headroom: 0.5 x 1.54882 x 0.50119 =
// 0.38812. (The clicks once played a copy at the level without the headroom, 0.77, close to
// clipping.) Only a file of the browser plays as it is.
TEST_F(KitPlayerTest, EveryWayOfHearingAZonePlaysItAtOneLoudness) {
  OneZoneKick();
  ASSERT_TRUE(editing_.Rules().SetZoneLevel(4, 1, 3.8).Done);
  // The browser's files go to the mixer's preview channel, as the sound stream plays them.
  SampleCache cache(kRate, 2);
  editing_.Sound().SetOutput({[&](const std::string& path) {
                                std::string error;
                                auto sample = cache.Get(path, error);
                                if (!sample) return false;
                                mixer_.Preview(std::move(sample), false);
                                return true;
                              },
                              [&] { mixer_.StopPreview(); },
                              {}});
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  const int key = kit_.Pads[4].RootKey;
  const struct {
    const char* Way;
    std::function<bool()> Play;
  } ways[] = {
      {"a pad or zone click", [&] { return editing_.Sound().PlayZone(4, 1); }},
      {"a velocity play or sweep", [&] { return editing_.Sound().PlayPadAtVelocity(4, 127); }},
      {"Play selected pad or a key", [&] { return player.HitPad(4, 127); }},
      {"a MIDI note",
       [&] {
         player.HitKey(key, 127);
         return true;
       }},
  };
  for (const auto& way : ways) {
    ASSERT_TRUE(way.Play()) << way.Way;
    EXPECT_NEAR(NextFrame(), 0.38812f, 1e-5) << way.Way;
  }
  ASSERT_TRUE(editing_.Sound().PlayPreview(Path("kick.wav")));
  EXPECT_FLOAT_EQ(NextFrame(), 0.5f);
}

// A hit that alone passes full scale is told once in the status line, until the kit changes:
// 0.5 at +18 dB under the 6 dB of headroom is 1.995, +6.0 dBFS.
TEST_F(KitPlayerTest, AHitThatClipsIsToldOnce) {
  OneZoneKick();
  ASSERT_TRUE(editing_.Rules().SetZoneLevel(4, 1, 12).Done);
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  status_.clear();
  ASSERT_TRUE(player.HitPad(4, 127));
  EXPECT_TRUE(status_.empty()) << "0.998 does not clip: " << status_.back();
  editing_.Document().EndMerging();
  ASSERT_TRUE(editing_.Rules().SetZoneLevel(4, 1, 18).Done);
  status_.clear();
  ASSERT_TRUE(player.HitPad(4, 127));
  ASSERT_EQ(status_.size(), 1u);
  EXPECT_EQ(status_.back(),
            "Clipping: pad 4, zone 1 peaks at +6.0 dBFS at velocity 127, past full scale; lower "
            "its level in the overview.");
  ASSERT_TRUE(player.HitPad(4, 127));
  EXPECT_EQ(status_.size(), 1u) << "told once";
}

TEST_F(KitPlayerTest, TheNextHitPlaysTheKitAsEditedWithoutWaitingForTheWindow) {
  FillPad(2);
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  ASSERT_TRUE(player.HitPad(2, 127));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[0]);
  WriteLevel(Path("new.wav"), 0.3f);
  ASSERT_TRUE(editing_.Rules().Transfer(2, 1, Path("new.wav")).Done);
  ASSERT_TRUE(player.HitPad(2, 127));
  EXPECT_FLOAT_EQ(NextLevel(), 0.3f);
  // Undone: the old sample again.
  editing_.Document().UndoStack().undo();
  ASSERT_TRUE(player.HitPad(2, 127));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[0]);
  // A zone level set in the overview: -6 dB, about half.
  ASSERT_TRUE(editing_.Rules().SetZoneLevel(2, 1, -6.0).Done);
  ASSERT_TRUE(player.HitPad(2, 127));
  EXPECT_NEAR(NextLevel(), kZoneLevels[0] * std::pow(10.0, -6.0 / 20), 1e-4);
}

TEST_F(KitPlayerTest, AHitThatCannotPlaySaysWhyAndPlaysNothing) {
  FillPad(3);
  TKitPlayer player(editing_);
  EXPECT_FALSE(player.HitPad(3, 100));
  EXPECT_EQ(status_.back(), "Cannot play: there is no sound output.");

  bool outputFails = false;
  player.Attach(mixer_, sequencer_, [&outputFails](std::string* why) {
    *why = "the sound device \"default\" cannot be opened";
    return !outputFails;
  });
  kit_.Sounds[kit_.SoundSlot(3, 2)].Path.clear();  // its file went away
  editing_.Rules().SetZoneCount(4, 1);
  const struct {
    int Pad;
    int Velocity;
    const char* Status;
  } cases[] = {
      {3, 100, "Pad 3, zone 2: the sample p3z2.wav is missing; File > Locate samples\u2026 can "
               "look for it."},
      {4, 100, "Pad 4, zone 1 has no sample."},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(player.HitPad(c.Pad, c.Velocity));
    EXPECT_EQ(status_.back(), c.Status);
    EXPECT_EQ(NextLevel(), 0.0f);
  }
  outputFails = true;
  EXPECT_FALSE(player.HitPad(3, 127));
  EXPECT_EQ(status_.back(), "Cannot play: the sound device \"default\" cannot be opened.");
  EXPECT_EQ(NextLevel(), 0.0f);
}

// The samples are decoded on the kit builder's thread: what it could not decode comes back, and
// a hit or a song that reaches such a zone names the file and the reason instead of playing
// silence unexplained.
TEST_F(KitPlayerTest, AZoneWhoseSampleCannotBeDecodedSaysWhyNamingTheFile) {
  FillPad(3);
  FillPad(6);
  // Broken and gone on disk after they were put in, before the kit is built.
  std::ofstream(Path("p3z2.wav"), std::ios::binary | std::ios::trunc) << "RIFF\x10\0\0\0WAVEjunk";
  ASSERT_EQ(std::remove(Path("p3z1.wav").c_str()), 0);
  TKitPlayer player(editing_);
  player.Attach(mixer_, sequencer_);
  const struct {
    int Velocity;
    const char* Status;
  } cases[] = {
      {100, "Cannot play pad 3, zone 2 (p3z2.wav): the file is not a sound this program reads."},
      {127, "Cannot play pad 3, zone 1 (p3z1.wav): the file is missing."},
  };
  for (const auto& c : cases) {
    status_.clear();
    EXPECT_FALSE(player.HitPad(3, c.Velocity));
    ASSERT_EQ(status_.size(), 1u);
    EXPECT_EQ(status_.back(), c.Status);
    EXPECT_EQ(NextLevel(), 0.0f);
  }
  // The pad's other zones play.
  ASSERT_TRUE(player.HitPad(3, 70));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[2]);

  // A song over both broken zones plays on, and says so.
  const int key3 = kit_.Pads[3].RootKey, key6 = kit_.Pads[6].RootKey;
  const auto bytes = WriteMidiFile(0, 96, {{TempoEvent(0, 120), NoteOnEvent(0, 9, key6, 100),
                                            NoteOnEvent(48, 9, key3, 100), NoteOnEvent(96, 9, key3, 127),
                                            NoteOnEvent(144, 9, key3, 110)}});
  std::ofstream(Path("song.mid"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(player.OpenSong(Path("song.mid")));
  ASSERT_TRUE(player.PlaySong());
  EXPECT_EQ(status_.back(),
            "The song plays 2 zones as silence: pad 3, zone 2 (p3z2.wav): the file is not a sound "
            "this program reads, and more.");
  player.StopSong();

  // A good sample put in its place plays: the reason went with the kit it belonged to.
  WriteLevel(Path("good.wav"), 0.5f);
  ASSERT_TRUE(editing_.Rules().Transfer(3, 2, Path("good.wav")).Done);
  status_.clear();
  ASSERT_TRUE(player.HitPad(3, 100));
  EXPECT_TRUE(status_.empty()) << status_.back();
  EXPECT_FLOAT_EQ(NextLevel(), 0.5f);
}

// A render's kit is the one of the moment it was asked for (on the window's thread), not the one
// its worker finds when it runs.
TEST_F(KitPlayerTest, ARenderPlaysTheKitAsItWasWhenItWasPrepared) {
  FillPad(3);
  const auto bytes =
      WriteMidiFile(0, 96, {{TempoEvent(0, 120), NoteOnEvent(0, 9, kit_.Pads[3].RootKey, 127)}});
  std::ofstream(Path("song.mid"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  TKitPlayer player(editing_);
  ASSERT_TRUE(player.OpenSong(Path("song.mid")));
  const TKitPlayer::TRenderJob job = player.PrepareRender();
  ASSERT_TRUE(editing_.Rules().EmptyZone(3, 1).Done);

  const TRenderResult prepared = player.RenderSong(job, Path("prepared.wav"));
  ASSERT_TRUE(prepared.Written) << prepared.Error;
  EXPECT_FLOAT_EQ(prepared.Peak, kZoneLevels[0] * kitGain_);
  const TRenderResult now = player.RenderSong(Path("now.wav"));
  ASSERT_TRUE(now.Written) << now.Error;
  EXPECT_EQ(now.Peak, 0.0f) << "the zone was emptied before this render was asked for";
}

}  // namespace
}  // namespace zb6::test

int main(int argc, char** argv) {
  // MIDI notes reach the listeners through the event loop.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
