// The MIDI ports: notes from a JACK server of the test's own (dummy backend) play the pad of
// their key and, when asked, select it; the port of an earlier run is reopened aside, found again
// when its numbers moved, and told when it is gone.

#include "editing/MidiPorts.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KitPlayerFixture.h"
#include "common/JackServer.h"
#include "editing/KitPlayer.h"

namespace zb6::test {
namespace {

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
