// The Play menu as a user drives it: the computer keyboard as pads (and never while typing), a
// MIDI file played, stopped and looped through the sequencer, rendered to WAV through the
// window's path with its progress, and the demo grooves offered. The sound goes to a mixer the
// test renders itself, block by block, instead of a device.

#include "app/PlayMenu.h"

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "common/FloatWave.h"
#include "common/JackServer.h"
#include "common/UnwritableSettings.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/settings/SettingsStore.h"
#include "platform/toolkit/DirectoryListBox.h"
#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/SpinEdit.h"
#include "player/MidiFileWriter.h"
#include "player/SampleCache.h"
#include "player/Sequencer.h"

namespace zb6::test {
namespace {

constexpr int kRate = 44100;
constexpr int kSampleFrames = 4000;

// A falling ramp from `level`, so that where a hit starts and which sample it is both show.
void WriteRamp(const std::string& path, float level) {
  std::vector<float> samples(kSampleFrames);
  for (int i = 0; i < kSampleFrames; ++i)
    samples[static_cast<std::size_t>(i)] = level * (1.0f - static_cast<float>(i) / kSampleFrames);
  ASSERT_TRUE(WriteMonoFloatWave(path, samples, kRate));
}

std::vector<float> ReadFrames(const std::string& path) {
  return ReadFloatWave(path).Frames;
}

class PlayMenuTest : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    OpenShell();
    Player().Attach(mixer_, sequencer_);
    FillPads();
  }

  // Pad 1 (key 36) and pad 2 (key 38) play ramps of their own level in their one zone, which
  // tells them apart: velocity leaves the level alone.
  void FillPads() {
    Editing().Rules().SetVelocitySensitivity(0);
    for (const auto& [pad, key, level] : {std::tuple{1, 36, 0.8f}, std::tuple{2, 38, 0.4f}}) {
      const std::string file = Path("pad" + std::to_string(pad) + ".wav");
      WriteRamp(file, level);
      Editing().Rules().SetZoneCount(pad, 1);
      Editing().Rules().SetRootKey(pad, key);
      ASSERT_TRUE(Editing().Rules().Transfer(pad, 1, file).Done);
    }
  }

  // The program closed and started again over the same settings: a new window and shell, the
  // player attached before the window's first paint has been handled, as at start.
  void Restart() {
    shell_.reset();
    OpenShell();
    Player().Attach(mixer_, sequencer_);
    FillPads();
  }

  // The MIDI menu's port whose label has `part`, listed as the menu opens.
  QAction* MenuPort(const char* part) {
    auto* menu = form_->MenuBar()->findChild<QMenu*>("midiMenu");
    // A busy server may answer a listing late: the menu is opened again a few times.
    for (int tries = 0; tries < 20; ++tries) {
      Q_EMIT menu->aboutToShow();
      for (QAction* action : menu->actions())
        if (action->text().contains(part) && action->text().endsWith("(JACK)")) return action;
    }
    return nullptr;
  }

  // Chooses the port whose label has `part` in the MIDI menu, as a click does; it must open.
  void ChooseMenuPort(const char* part) {
    QAction* port = MenuPort(part);
    ASSERT_NE(port, nullptr) << "the controller's port is not offered";
    port->trigger();
    ASSERT_TRUE(Midi().Port()) << Status();
  }

  // Until `done` holds, handling events; the guard only ends a test that would hang.
  template <typename Done>
  static bool Until(Done done) {
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  static QStringList RememberedSetting() { return QSettings().value("midi/inputPort").toStringList(); }

  TEditing& Editing() { return form_->Editing(); }
  TKitPlayer& Player() { return shell_->Player(); }
  TMidiPorts& Midi() { return shell_->PlayMenu().Midi(); }

  // The next `frames` frames of the mix (the left side).
  std::vector<float> Render(std::size_t frames) {
    std::vector<float> out(frames * 2);
    sequencer_.Render(out.data(), frames);
    std::vector<float> left(frames);
    for (std::size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
    return left;
  }

  // The first frame of the next block, in the sample's own level.
  float NextLevel() { return Render(64)[0] / kitGain_; }
  // Until the hits made so far have rung out.
  void RingOut() { Render(kSampleFrames); }

  // A song of two notes (key 36 at 0 s, key 38 at 0.25 s) at 120 BPM, ending at 0.5 s.
  std::string WriteSong(const std::string& name) {
    const std::vector<std::uint8_t> bytes =
        WriteMidiFile(0, 480, {{TempoEvent(0, 120), NoteOnEvent(0, 9, 36, 127),
                                NoteOnEvent(240, 9, 38, 127), TMidiEventOut{480, {0xFF, 0x01, 0x00}}}});
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  void OpenSong(const std::string& path) {
    dialogAnswer_ = path;
    Trigger("openSong");
    ASSERT_TRUE(Player().HasSong()) << Status();
  }

  Mixer mixer_{Mixer::Settings{}};
  Sequencer sequencer_{mixer_};
  float kitGain_ = static_cast<float>(std::pow(10.0, mixer_.Config().KitGainDb / 20.0));
};

TEST_F(PlayMenuTest, LetterKeysPlayPadsAtTheDigitsVelocityButNeverWhileTyping) {
  QWidget* list = form_->FileList1->ListWidget();
  form_->Widget()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_->Widget()));
  QWidget* pad = form_->PadButton(5)->Widget();
  pad->setFocus();
  QTest::keyClick(pad, Qt::Key_W);
  EXPECT_FLOAT_EQ(NextLevel(), 0.4f) << "W is pad 2";
  EXPECT_TRUE(form_->PadButton(2)->Down()) << "a hit shows on its pad for a moment";
  EXPECT_EQ(Editing().Selection().SelectedPad(), 1) << "a hit does not move the selection";
  RingOut();

  QTest::keyClick(pad, Qt::Key_3);
  EXPECT_EQ(Player().Velocity(), 42);
  EXPECT_EQ(form_->StatusBar()->findChild<QLabel*>("velocitySign")->text(), "Velocity 42");

  // In a text field the keys are text: the pad's name and the group take them, nothing plays.
  QLineEdit* name = form_->PadNameEdit->LineEdit();
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "qw");
  EXPECT_EQ(form_->PadNameEdit->Text(), "qw");
  TypeGroup("9");
  EXPECT_EQ(Player().Velocity(), 42);
  EXPECT_EQ(NextLevel(), 0.0f);

  // A list with the focus keeps its letters and digits for type-to-find, as a text field does:
  // "sfz" in the folder list finds the folder, "p2" in the file list the file, nothing plays.
  std::filesystem::create_directories(Path("sfz kits"));
  const std::string root = std::filesystem::path(Path("sfz kits")).parent_path().string();
  form_->DirList1->SetDirectory(root);
  QListWidget* folders = form_->DirList1->ListWidget();
  folders->setFocus();
  QTest::keyClicks(folders, "sfz");
  ASSERT_NE(folders->currentItem(), nullptr);
  EXPECT_EQ(folders->currentItem()->text().trimmed().toStdString(), "sfz kits");
  list->setFocus();
  QTest::keyClicks(list, "pad2");
  EXPECT_EQ(form_->FileList1->FileName(), Path("pad2.wav"));
  EXPECT_EQ(Player().Velocity(), 42) << "the digit went to the list";
  EXPECT_EQ(NextLevel(), 0.0f);

  // Switched off, the pads' keys do nothing anywhere.
  Trigger("keyboardPads");
  pad->setFocus();
  QTest::keyClick(pad, Qt::Key_Q);
  EXPECT_EQ(NextLevel(), 0.0f);
}

TEST_F(PlayMenuTest, PlaySelectedPadUsesTheVelocityChosenInTheMenu) {
  Trigger("velocity9");
  EXPECT_EQ(Player().Velocity(), 127);
  // The click on the pad plays its zone 1 through the kit player too, at the same level.
  ClickPad(2);
  EXPECT_FLOAT_EQ(NextLevel(), 0.4f);
  RingOut();
  Trigger("playPad");
  EXPECT_FLOAT_EQ(NextLevel(), 0.4f);
}

TEST_F(PlayMenuTest, ASongPlaysItsNotesOnTheirFramesUntilStoppedOrItsEnd) {
  OpenSong(WriteSong("two.mid"));
  EXPECT_EQ(Status(), "two.mid: 2 notes, 0.5 s at 120 BPM.");
  Trigger("playSong");
  ASSERT_TRUE(sequencer_.Playing());
  const std::vector<float> heard = Render(kRate / 2);
  EXPECT_FLOAT_EQ(heard[0] / kitGain_, 0.8f);
  const std::size_t second = kRate / 4;
  // The snare comes in over the kick's ramp, on its own frame.
  EXPECT_NEAR(heard[second] - heard[second - 1], 0.4f * kitGain_, 1e-3f);
  EXPECT_EQ(Status(), "Playing two.mid.");
  Render(64);
  EXPECT_FALSE(sequencer_.Playing()) << "a song not looped ends";
  EXPECT_TRUE(Until([this] { return Status().empty(); })) << "still: " << Status();

  Trigger("loopSong");
  Trigger("playSong");
  EXPECT_EQ(Status(), "Playing two.mid, looped.");
  Render(kRate);
  EXPECT_TRUE(sequencer_.Playing()) << "a looped song starts again at its end";
  Trigger("stopSong");
  EXPECT_FALSE(sequencer_.Playing());
  EXPECT_EQ(Status(), "");

  // Escape stops everything that sounds, the song too.
  Trigger("playSong");
  Trigger("stopSound");
  EXPECT_FALSE(sequencer_.Playing());
  EXPECT_EQ(Status(), "");

  // A message that came after the song's is not taken away when the song stops.
  Trigger("playSong");
  Editing().StatusLine().Show("Saved.");
  Trigger("stopSong");
  EXPECT_EQ(Status(), "Saved.");
}

// Notes on keys no pad has play silently: the open says how many, on which keys.
TEST_F(PlayMenuTest, OpeningASongTellsTheNotesOnKeysNoPadHas) {
  const std::vector<std::uint8_t> bytes = WriteMidiFile(
      0, 480,
      {{TempoEvent(0, 120), NoteOnEvent(0, 9, 36, 100), NoteOnEvent(0, 9, 61, 100),
        NoteOnEvent(120, 9, 63, 100), NoteOnEvent(120, 9, 61, 100), TMidiEventOut{480, {0xFF, 0x01, 0x00}}}});
  const std::string path = Path("stray.mid");
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  OpenSong(path);
  EXPECT_EQ(Status(),
            "stray.mid: 4 notes, 0.5 s at 120 BPM. 3 notes play no pad, as no pad has its key: key "
            "61 (2 notes), key 63 (1 note).");
}

// Play > Render song to WAV... and zb6_render_song, given the same kit file, song and settings,
// write the same file, sample for sample: the kit saved with its samples away from it (only the
// editor's note finds them), a zone at a level of its own, the velocity curve at 70 %.
TEST_F(PlayMenuTest, TheMenusRenderAndTheCommandLineRendererWriteTheSameFile) {
  ASSERT_TRUE(Editing().Rules().SetZoneLevel(1, 1, 3.8).Done);
  Editing().Rules().SetVelocitySensitivity(70);
  std::filesystem::create_directories(Path("kits"));
  ASSERT_TRUE(Editing().Files().Save(Path("kits/groove")).Done) << Status();
  // Velocity 100 on key 36 and 64 on key 38, so that the curve shows.
  const std::vector<std::uint8_t> bytes =
      WriteMidiFile(0, 480, {{TempoEvent(0, 120), NoteOnEvent(0, 9, 36, 100),
                              NoteOnEvent(240, 9, 38, 64), TMidiEventOut{480, {0xFF, 0x01, 0x00}}}});
  std::ofstream(Path("curve.mid"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  OpenSong(Path("curve.mid"));
  dialogAnswer_ = Path("menu.wav");
  Trigger("renderSong");
  ASSERT_TRUE(Exists(Path("menu.wav"))) << Status();

  const std::string command = std::string(ZB6_RENDER_SONG) + " --memory-folder '" +
                              SampleMemoryFolder() + "' '" + Path("kits/groove.txt") + "' '" +
                              Path("curve.mid") + "' '" + Path("command.wav") + "' > '" +
                              Path("command.txt") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(Path("command.txt"));
  const std::vector<float> menu = ReadFrames(Path("menu.wav"));
  // Past the second note at 0.25 s: the song ends at its last note's tail.
  ASSERT_GT(menu.size(), static_cast<std::size_t>(2 * kRate / 4));
  EXPECT_EQ(ReadFrames(Path("command.wav")), menu);
  // Pad 1 at velocity 100: 0.8 x 10^((3.8 - 6) / 20) x (0.3 + 0.7 x (100/127)^2) = 0.4558.
  EXPECT_NEAR(menu[0], 0.4558f, 1e-4);
}

TEST_F(PlayMenuTest, RenderingThroughTheMenuWritesTheOfflineRenderWithItsProgress) {
  const std::string song = WriteSong("two.mid");
  OpenSong(song);
  dialogAnswer_ = Path("two.wav");
  Trigger("renderSong");
  EXPECT_EQ(dialogs_.back().Kind, TFileDialogKind::Save);
  EXPECT_EQ(dialogs_.back().FileName, Path("two.wav"));  // beside the song
  ASSERT_TRUE(Exists(Path("two.wav"))) << Status();
  EXPECT_EQ(Status().rfind("Rendered two.mid to two.wav (", 0), 0u) << Status();

  // The same song through the same kit, rendered here without the window.
  SampleCache cache(kRate, 2);
  const TRenderResult reference = RenderSongToFile(
      *ReadMidiFile(song).Song, MakePlayerKit(Kit, cache), Path("reference.wav"));
  ASSERT_TRUE(reference.Written) << reference.Error;
  const std::vector<float> written = ReadFrames(Path("two.wav"));
  // Past the second note at 0.25 s: the song ends at its last note's tail.
  ASSERT_GT(written.size(), static_cast<std::size_t>(2 * kRate / 4));
  EXPECT_EQ(written, ReadFrames(Path("reference.wav")));

  ASSERT_EQ(progressRuns_.size(), 1u);
  ASSERT_GE(reports_.size(), 2u);
  EXPECT_EQ(reports_.back(), std::make_pair(std::int64_t{1000}, std::int64_t{1000}));

  // Cancelled at its first report: nothing is written, and the file there stays.
  cancelAtReport_ = 1;
  Trigger("renderSong");
  EXPECT_EQ(ReadFrames(Path("two.wav")), written);
  EXPECT_EQ(Status(), "The render of two.mid was cancelled; nothing was written.");
  EXPECT_FALSE(Exists(Path("two.wav.part")));
}

TEST_F(PlayMenuTest, AFileThatIsNotMidiIsRefusedAndTheSongBeforeStays) {
  OpenSong(WriteSong("two.mid"));
  std::ofstream(Path("notes.mid")) << "not a MIDI file";
  dialogAnswer_ = Path("notes.mid");
  Trigger("openSong");
  EXPECT_EQ(Status().rfind("Cannot open notes.mid: ", 0), 0u) << Status();
  EXPECT_EQ(Player().SongFile(), Path("two.mid"));
}

TEST_F(PlayMenuTest, TheDemoGroovesAreOfferedAndOpen) {
  for (const char* groove : {"groove_funk", "groove_roll", "groove_rock"})
    ASSERT_NE(shell_->Action(groove), nullptr) << groove << " is not offered";
  Trigger("groove_rock");
  EXPECT_EQ(std::filesystem::path(Player().SongFile()).filename(), "rock.mid");
  EXPECT_EQ(Status().rfind("rock.mid: ", 0), 0u) << Status();
}

TEST_F(PlayMenuTest, AMidiPortChosenInTheMenuPlaysLightsAndSelectsThePadOfTheNote) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");

  auto* menu = form_->MenuBar()->findChild<QMenu*>("midiMenu");
  ASSERT_NE(menu, nullptr);
  QAction* port = MenuPort("pads");
  ASSERT_NE(port, nullptr) << "the controller's port is not offered";
  port->trigger();
  ASSERT_TRUE(Midi().Port()) << Status();
  auto* sign = form_->StatusBar()->findChild<QLabel*>("midiSign");
  EXPECT_TRUE(sign->isEnabled());
  Trigger("selectFromMidi");

  // The snare's key, hard, until it arrives.
  const std::vector<unsigned char> snare{0x99, 38, 127};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&snare); },
                             [&] {
                               QCoreApplication::processEvents();
                               return Editing().Selection().SelectedPad() == 2;
                             }));
  EXPECT_EQ(Editing().Selection().SelectedPad(), 2) << "the note did not select its pad";
  // Each snare that arrived (one, or more when a repeat got through too) started in this block.
  const float snares = NextLevel() / 0.4f;
  EXPECT_GE(snares, 1.0f);
  EXPECT_NEAR(snares, std::round(snares), 1e-4f);
  EXPECT_TRUE(form_->PadButton(2)->Down());
  EXPECT_FALSE(sign->styleSheet().isEmpty()) << "the MIDI sign did not light";

  Q_EMIT menu->aboutToShow();
  shell_->Action("midiNone")->trigger();
  EXPECT_FALSE(Midi().Port());
  EXPECT_FALSE(sign->isEnabled());
}

// Learn key: the next note becomes the selected pad's key, one undo step; Esc before a note
// leaves the key. The status line's sign names the last note and what it plays.
TEST_F(PlayMenuTest, LearnKeyGivesTheSelectedPadTheNextNotesKeyAndEscCancels) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");
  ASSERT_NO_FATAL_FAILURE(ChooseMenuPort("pads"));
  auto* lastNote = form_->StatusBar()->findChild<QLabel*>("lastNote");
  ASSERT_NE(lastNote, nullptr);

  Editing().Selection().SelectPad(2);
  Trigger("learnKey");
  EXPECT_EQ(Status(), "Strike the pad on the controller: its note becomes the key of pad 2. Esc cancels.");
  QUndoStack& stack = form_->Document().UndoStack();
  const int steps = stack.index();
  const std::vector<unsigned char> note61{0x99, 61, 90};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&note61); },
                             [&] {
                               QCoreApplication::processEvents();
                               return Kit.Pads[2].RootKey == 61;
                             }));
  EXPECT_EQ(Status(), "Pad 2 now plays on key 61.");
  EXPECT_FALSE(Midi().Learning());
  EXPECT_EQ(stack.index(), steps + 1);
  stack.undo();
  EXPECT_EQ(Kit.Pads[2].RootKey, 38);

  // Key 61 is no pad's now: the sign says so.
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&note61); },
                             [&] {
                               QCoreApplication::processEvents();
                               return lastNote->text() == "note 61 plays no pad (velocity 90)";
                             }))
      << lastNote->text().toStdString();

  Trigger("learnKey");
  Trigger("stopSound");  // Esc
  EXPECT_FALSE(Midi().Learning());
  EXPECT_EQ(Status(), "Learn key was cancelled; the key stays as it was.");
  const std::vector<unsigned char> snare{0x99, 38, 100};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&snare); },
                             [&] {
                               QCoreApplication::processEvents();
                               return lastNote->text() == "note 38 (velocity 100): pads 2, 3";  // pad 3 of the default fill too
                             }))
      << lastNote->text().toStdString();
  EXPECT_EQ(Kit.Pads[2].RootKey, 38);
  EXPECT_EQ(stack.index(), steps);
}

// The port chosen is remembered by its backend and name: the next start opens it again once the
// window is up, and its notes play. Unplugged, it is told naming it, None shows checked, and it
// stays remembered for the start after.
TEST_F(PlayMenuTest, TheMidiPortChosenIsOpenedAgainAtTheNextStartAndKeptWhenItIsGone) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");
  ASSERT_NO_FATAL_FAILURE(ChooseMenuPort("pads"));
  const std::string name = Midi().Port()->Name;
  const QStringList remembered{"jack", QString::fromStdString(name)};
  EXPECT_EQ(RememberedSetting(), remembered);

  Restart();
  EXPECT_FALSE(Midi().Port()) << "opened before the window's first paint was handled";
  ASSERT_TRUE(Until([this] { return Midi().Port().has_value(); })) << Status();
  EXPECT_EQ(Midi().Port()->Name, name);
  EXPECT_EQ(Status(), "Listening to " + name + " (JACK).");
  auto* sign = form_->StatusBar()->findChild<QLabel*>("midiSign");
  EXPECT_TRUE(sign->isEnabled());
  Player().WaitForKit();
  const std::vector<unsigned char> snare{0x99, 38, 127};
  ASSERT_TRUE(SendUntilHeard([&] { controller.sendMessage(&snare); },
                             [&] {
                               QCoreApplication::processEvents();
                               return !sign->styleSheet().isEmpty();
                             }));
  // Each snare that arrived (one, or more when a repeat got through too) started in this block.
  const float snares = NextLevel() / 0.4f;
  EXPECT_GE(snares, 1.0f);
  EXPECT_NEAR(snares, std::round(snares), 1e-4f);

  controller.closePort();
  Restart();
  // What the kit opened at start says is not hidden by the port's message: it comes first.
  const std::string kitSays = "Opened kit.txt. 1 sample is missing.";
  Editing().StatusLine().Show(kitSays);
  const std::string told = "The MIDI input port chosen last time, " + name + " (JACK), is not there";
  ASSERT_TRUE(Until([&] { return Status().find(told) != std::string::npos; })) << Status();
  EXPECT_EQ(Status().rfind(kitSays + " " + told, 0), 0u) << Status();
  EXPECT_FALSE(Midi().Port());
  auto* menu = form_->MenuBar()->findChild<QMenu*>("midiMenu");
  Q_EMIT menu->aboutToShow();
  EXPECT_TRUE(shell_->Action("midiNone")->isChecked());
  EXPECT_EQ(RememberedSetting(), remembered) << "a port not there now was forgotten";

  // None is a choice too: nothing is opened at the next start.
  shell_->Action("midiNone")->trigger();
  EXPECT_EQ(RememberedSetting(), QStringList{"none"});
  EXPECT_FALSE(TPlayMenu::RememberedMidiPort());
}

// The MIDI sign shows whether the remembered port is listened to as soon as that changes by
// itself: dark when its controller goes, lit when it comes back, with no note needed either way;
// also when it was not there at start and comes later.
TEST_F(PlayMenuTest, TheMidiSignFollowsTheRememberedPortGoingAndComingBackByItself) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut controller(RtMidi::UNIX_JACK, "zb6 test controller");
  controller.openVirtualPort("pads");
  ASSERT_NO_FATAL_FAILURE(ChooseMenuPort("pads"));
  const std::string name = Midi().Port()->Name;
  const auto shown = [this](const std::string& part) {
    return Until([&] { return Status().find(part) != std::string::npos; });
  };

  Restart();
  Midi().SetWatchInterval(50);
  auto* sign = form_->StatusBar()->findChild<QLabel*>("midiSign");
  ASSERT_TRUE(shown("Listening to " + name)) << Status();
  EXPECT_TRUE(sign->isEnabled());
  controller.closePort();
  ASSERT_TRUE(shown(name + " (JACK) is gone")) << Status();
  EXPECT_FALSE(sign->isEnabled());
  controller.openVirtualPort("pads");
  ASSERT_TRUE(shown(name + " (JACK) is back")) << Status();
  EXPECT_TRUE(sign->isEnabled());

  controller.closePort();
  Restart();
  Midi().SetWatchInterval(50);
  sign = form_->StatusBar()->findChild<QLabel*>("midiSign");
  ASSERT_TRUE(shown("is not there")) << Status();
  EXPECT_FALSE(sign->isEnabled());
  controller.openVirtualPort("pads");
  ASSERT_TRUE(shown(name + " (JACK) is back")) << Status();
  EXPECT_TRUE(sign->isEnabled());
}

// A settings file that cannot be written: told once, and the choice kept while the editor runs.
TEST_F(PlayMenuTest, AMidiPortChoiceThatCannotBeRememberedIsToldOnce) {
  const TUnwritableSettings blocked;
  ASSERT_TRUE(blocked.Ready());
  auto* menu = form_->MenuBar()->findChild<QMenu*>("midiMenu");
  Q_EMIT menu->aboutToShow();
  shell_->Action("midiNone")->trigger();
  EXPECT_EQ(Status().rfind("The settings cannot be written to \"" + TUnwritableSettings::FileName() +
                               "\"", 0),
            0u)
      << Status();
  Editing().StatusLine().Show("");
  Q_EMIT menu->aboutToShow();
  shell_->Action("midiNone")->trigger();
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(ReadSetting("midi/inputPort").toStringList(), QStringList{"none"});
}

}  // namespace
}  // namespace zb6::test
