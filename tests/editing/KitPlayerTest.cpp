// Playing the kit through the editing layer: a hit at a velocity plays its zone of the kit as the
// document holds it (judged on the mixer's output, rendered here block by block), refusals say
// why and play nothing, and MIDI notes from a JACK server of the test's own (dummy backend) play
// the pad of their key and, when asked, select it.

#include "editing/KitPlayer.h"

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/FloatWave.h"
#include "common/FourZoneTable.h"
#include "common/JackServer.h"
#include "editing/Editing.h"
#include "editing/MidiPorts.h"
#include "player/MidiFileWriter.h"
#include "player/SampleCache.h"
#include "player/Sequencer.h"

namespace zb6::test {
namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 64;

// A sample of `frames` frames, all at `level`: the level heard tells which file played.
void WriteLevel(const std::string& path, float level, int frames = 32) {
  ASSERT_TRUE(WriteMonoFloatWave(path, std::vector<float>(static_cast<std::size_t>(frames), level), kRate));
}

class KitPlayerTest : public ::testing::Test {
 protected:
  KitPlayerTest() {
    editing_.Rules().StartWithDefaultKit({"C:\\samples", "jorin vasko"});
    editing_.StatusLine().AddListener([this](const std::string& text) { status_.push_back(text); });
    // The zones are told apart by their samples' levels, which velocity then leaves alone.
    editing_.Rules().SetVelocitySensitivity(0);
  }

  std::string Path(const std::string& name) const { return temp_.path().toStdString() + "/" + name; }

  // Pad `pad` with four zones, zone z playing a sample at kZoneLevels[z - 1].
  void FillPad(int pad) {
    editing_.Rules().SetZoneCount(pad, 4);
    for (int zone = 1; zone <= 4; ++zone) {
      // Appended rather than "p" + string: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
      std::string name = "p";
      name += std::to_string(pad) + "z" + std::to_string(zone) + ".wav";
      const std::string file = Path(name);
      WriteLevel(file, kZoneLevels[zone - 1]);
      ASSERT_TRUE(editing_.Rules().Transfer(pad, zone, file).Done);
    }
  }

  // The first frame of the next block, divided by the kit's gain: the level of the sample that
  // started in it (0 for silence). The block is long enough for the samples to end in it.
  float NextLevel() { return NextFrame() / kitGain_; }
  // The same as mixed, the kit's gain in it.
  float NextFrame() {
    std::vector<float> out(kFrames * 2);
    mixer_.Render(out.data(), kFrames);
    EXPECT_EQ(out[0], out[1]) << "a mono sample sounds alike on both sides";
    return out[0];
  }

  // Pad 4 with one zone holding a sample at 0.5.
  void OneZoneKick() {
    editing_.Rules().SetZoneCount(4, 1);
    WriteLevel(Path("kick.wav"), 0.5f);
    ASSERT_TRUE(editing_.Rules().Transfer(4, 1, Path("kick.wav")).Done);
  }

  static constexpr float kZoneLevels[4] = {0.8f, 0.6f, 0.4f, 0.2f};

  QTemporaryDir temp_;
  TKit kit_;
  TEditing editing_{kit_};
  Mixer mixer_{Mixer::Settings{}};
  Sequencer sequencer_{mixer_};
  float kitGain_ = static_cast<float>(std::pow(10.0, mixer_.Config().KitGainDb / 20.0));
  std::vector<std::string> status_;
};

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

// --- MIDI input --------------------------------------------------------------------------------

class KitPlayerMidiTest : public KitPlayerTest {
 protected:
  // Until a note of `key` has been heard on the event loop; the guard only ends a test that
  // would hang.
  bool WaitFor(int key) {
    const auto arrived = [&] {
      return std::any_of(heard_.begin(), heard_.end(), [key](const auto& note) { return note.first == key; });
    };
    QElapsedTimer guard;
    guard.start();
    while (!arrived() && guard.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return arrived();
  }

  // Until `done` is set by a reopen; the guard only ends a test that would hang.
  static bool WaitForReopen(const std::optional<bool>& done) {
    QElapsedTimer guard;
    guard.start();
    while (!done && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done.has_value();
  }

  // The controller's port as the JACK server lists it; `errors` has what the last listing said.
  static std::optional<TMidiPort> ListedPort(const std::string& part,
                                             std::vector<std::string>* errors = nullptr) {
    // A busy server may answer a listing late: asked again a few times.
    for (int tries = 0; tries < 20; ++tries) {
      if (errors) errors->clear();
      for (const TMidiPort& port : TMidiPorts::List(errors))
        if (port.Backend == TMidiBackend::Jack && port.Name.find(part) != std::string::npos) return port;
    }
    return std::nullopt;
  }

  // Pad 7 on key 50, and the player attached and its ports telling the notes they hear.
  void PlayPadSevenOnKey50(TKitPlayer& player, TMidiPorts& midi) {
    FillPad(7);
    editing_.Rules().SetRootKey(7, 50);
    player.Attach(mixer_, sequencer_);
    midi.AddNoteListener([this](int key, int velocity) { heard_.emplace_back(key, velocity); });
  }

  std::vector<std::pair<int, int>> heard_;
};

TEST(FindMidiPortTest, ThePortOfTheSameNameOrOfTheSameAlsaNamesWhoseNumbersMoved) {
  using enum TMidiBackend;
  const std::vector<TMidiPort> ports{{AlsaSequencer, "Midi Through:Midi Through Port-0 14:0"},
                                     {AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 1 28:0"},
                                     {AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 1"},
                                     {Jack, "a2j:nanoPAD2 [28] (capture): nanoPAD2 MIDI 1"},
                                     {Jack, "pads:in 20:0"}};
  const struct {
    TMidiPort Wanted;
    const char* Found;  // nullptr: none
  } cases[] = {
      {{AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 1 28:0"}, "nanoPAD2:nanoPAD2 MIDI 1 28:0"},
      {{AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 1 24:0"}, "nanoPAD2:nanoPAD2 MIDI 1 28:0"},
      {{AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 1"}, "nanoPAD2:nanoPAD2 MIDI 1"},
      {{AlsaSequencer, "nanoPAD2:nanoPAD2 MIDI 2 28:1"}, nullptr},
      {{AlsaSequencer, "a2j:nanoPAD2 [28] (capture): nanoPAD2 MIDI 1"}, nullptr},  // JACK's
      {{Jack, "a2j:nanoPAD2 [28] (capture): nanoPAD2 MIDI 1"}, "a2j:nanoPAD2 [28] (capture): nanoPAD2 MIDI 1"},
      {{Jack, "pads:in 21:0"}, nullptr},  // numbers moved only on the sequencer
  };
  for (const auto& c : cases) {
    const std::optional<TMidiPort> found = FindMidiPort(ports, c.Wanted);
    if (c.Found == nullptr) {
      EXPECT_FALSE(found) << c.Wanted.Name << " found " << found->Name;
    } else {
      ASSERT_TRUE(found) << c.Wanted.Name;
      EXPECT_EQ(found->Name, c.Found);
      EXPECT_EQ(found->Backend, c.Wanted.Backend);
    }
  }
}

TEST_F(KitPlayerMidiTest, ANoteFromAPortPlaysThePadOfItsKeyAndSelectsItWhenAsked) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");
  TKitPlayer player(editing_);
  TMidiPorts midi(player, editing_);
  PlayPadSevenOnKey50(player, midi);

  std::vector<std::string> errors;
  const std::optional<TMidiPort> pads = ListedPort("pads", &errors);
  ASSERT_TRUE(pads) << "the controller's port is not listed: " << ::testing::PrintToString(errors);
  ASSERT_TRUE(midi.Open(*pads)) << status_.back();
  ASSERT_EQ(midi.Port()->Name, pads->Name);

  // A key no pad has, until one arrives.
  const std::vector<unsigned char> unknownKey{0x99, 1, 64};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&unknownKey); },
                             [&] {
                               QCoreApplication::processEvents();
                               return !heard_.empty();
                             }))
      << "nothing arrived";
  // The probes still on their way are let in before the notes that count.
  const std::vector<unsigned char> marker{0x99, 2, 64};
  controller.sendMessage(&marker);
  ASSERT_TRUE(WaitFor(2));
  heard_.clear();
  EXPECT_EQ(NextLevel(), 0.0f) << "no pad has the keys 1 and 2";

  const std::vector<unsigned char> hard{0x99, 50, 127};
  controller.sendMessage(&hard);
  ASSERT_TRUE(WaitFor(50));
  EXPECT_EQ(heard_.back(), std::make_pair(50, 127));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[0]);
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1) << "selected without being asked";

  midi.SetSelectFromMidi(true);
  const std::vector<unsigned char> soft{0x90, 50, 20};
  heard_.clear();
  controller.sendMessage(&soft);
  ASSERT_TRUE(WaitFor(50));
  EXPECT_EQ(heard_.back(), std::make_pair(50, 20));
  EXPECT_FLOAT_EQ(NextLevel(), kZoneLevels[3]);
  EXPECT_EQ(editing_.Selection().SelectedPad(), 7);
  EXPECT_GE(midi.NotesReceived(), 4u);

  midi.Close();
  EXPECT_FALSE(midi.Port());
}

// At start the port chosen last time is opened on a thread of its own; the window goes on and
// hears of it later. A port that is not there is told once, naming it, and a port the user
// chose meanwhile wins over a late reopen.
TEST_F(KitPlayerMidiTest, APortReopenedAsideListensAndOneGoneIsToldNamingIt) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");
  TKitPlayer player(editing_);
  TMidiPorts midi(player, editing_);
  PlayPadSevenOnKey50(player, midi);
  const std::optional<TMidiPort> pads = ListedPort("pads");
  ASSERT_TRUE(pads) << "the controller's port is not listed";

  std::optional<bool> opened;
  midi.Reopen(*pads, [&opened](bool done) { opened = done; });
  ASSERT_TRUE(WaitForReopen(opened));
  ASSERT_TRUE(*opened) << status_.back();
  ASSERT_TRUE(midi.Port());
  EXPECT_EQ(midi.Port()->Name, pads->Name);
  EXPECT_EQ(status_.back(), "Listening to " + pads->Name + " (JACK).");
  player.WaitForKit();
  const std::vector<unsigned char> hard{0x99, 50, 127};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&hard); },
                             [&] {
                               QCoreApplication::processEvents();
                               return !heard_.empty();
                             }));
  EXPECT_EQ(heard_.front(), std::make_pair(50, 127));
  // Each note that arrived (one, or more when a repeat got through too) started in this block.
  const float notes = NextLevel() / kZoneLevels[0];
  EXPECT_GE(notes, 1.0f);
  EXPECT_NEAR(notes, std::round(notes), 1e-4f);

  // Chosen meanwhile (None here): the reopen that ends later is dropped unheard. The next reopen
  // waits for it, so its answer comes after the dropped one's.
  std::optional<bool> late;
  midi.Reopen(*pads, [&late](bool done) { late = done; });
  midi.Close();
  status_.clear();
  std::optional<bool> gone;
  const TMidiPort unplugged{TMidiBackend::Jack, "zb6 unplugged:pads"};
  midi.Reopen(unplugged, [&gone](bool done) { gone = done; });
  ASSERT_TRUE(WaitForReopen(gone));
  EXPECT_FALSE(*gone);
  EXPECT_FALSE(late) << "a reopen overtaken by the user's choice was heard";
  EXPECT_FALSE(midi.Port());
  EXPECT_EQ(status_, std::vector<std::string>{
                         "The MIDI input port chosen last time, zb6 unplugged:pads (JACK), is not "
                         "there: no such port on JACK now. It is listened to as soon as it is there."});
}

// A controller whose JACK client quits is told gone, and when it comes back under the same name
// it is listened to again without being chosen again; so is the port of an earlier run that was
// not there at start, once it appears.
TEST_F(KitPlayerMidiTest, APortThatGoesIsToldAndOneThatComesBackIsListenedToAgain) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  auto controller = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "zb6 test controller");
  controller->openVirtualPort("pads");
  TKitPlayer player(editing_);
  TMidiPorts midi(player, editing_);
  midi.SetWatchInterval(50);
  PlayPadSevenOnKey50(player, midi);
  const std::optional<TMidiPort> pads = ListedPort("pads");
  ASSERT_TRUE(pads) << "the controller's port is not listed";
  ASSERT_TRUE(midi.Open(*pads)) << status_.back();

  const auto told = [this](const std::string& text) {
    QElapsedTimer guard;
    guard.start();
    const auto seen = [&] { return !status_.empty() && status_.back() == text; };
    while (!seen() && guard.elapsed() < 20000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return seen();
  };
  controller.reset();
  EXPECT_TRUE(told("The MIDI input port " + pads->Name +
                   " (JACK) is gone; it is listened to again as soon as it is back."))
      << status_.back();
  controller = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, "zb6 test controller");
  controller->openVirtualPort("pads");
  ASSERT_TRUE(told("The MIDI input port " + pads->Name + " (JACK) is back: listening to it again."))
      << status_.back();
  heard_.clear();
  const std::vector<unsigned char> hard{0x99, 50, 127};
  ASSERT_TRUE(SendUntilHeard([&] { controller->sendMessage(&hard); },
                             [&] {
                               QCoreApplication::processEvents();
                               return !heard_.empty();
                             }))
      << "the port came back, its notes did not";

  std::optional<bool> opened;
  const TMidiPort later{TMidiBackend::Jack, "zb6 later:pads"};
  midi.Reopen(later, [&opened](bool done) { opened = done; });
  ASSERT_TRUE(WaitForReopen(opened));
  EXPECT_FALSE(*opened);
  RtMidiOut plugged(RtMidi::UNIX_JACK, "zb6 later");
  plugged.openVirtualPort("pads");
  ASSERT_TRUE(told("The MIDI input port zb6 later:pads (JACK) is back: listening to it again."))
      << status_.back();
  ASSERT_TRUE(midi.Port());
  EXPECT_EQ(midi.Port()->Name, "zb6 later:pads");
}

}  // namespace
}  // namespace zb6::test

int main(int argc, char** argv) {
  // MIDI notes reach the listeners through the event loop.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
