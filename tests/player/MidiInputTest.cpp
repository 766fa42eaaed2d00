// MIDI input through a JACK server of the test's own (the dummy backend: no sound card) and a
// sending client made here: what arrives, in what order. The ALSA sequencer path needs the
// kernel's sequencer device; without it that test is skipped, saying so.

#include "player/MidiInput.h"

#include "common/JackServer.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace zb6 {
namespace {

using namespace std::chrono_literals;
using Note = std::tuple<int, int, int>;  // key, velocity, channel

// What the input delivered, for the test to wait on.
struct Received {
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<Note> notes;

  MidiInput::NoteHandler Handler() {
    return [this](int key, int velocity, int channel) {
      std::lock_guard lock(mutex);
      notes.emplace_back(key, velocity, channel);
      arrived.notify_all();
    };
  }
  // Until the note `key` has arrived; the guard only ends a test that would hang.
  bool WaitFor(int key) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, 20s, [&] {
      for (const Note& note : notes)
        if (std::get<0>(note) == key) return true;
      return false;
    });
  }
};

// Sends, as a MIDI controller would, the notes a test asks for, then a last note the test
// waits for: whatever was sent before it has arrived by then (a port delivers in order).
void SendAll(RtMidiOut& out, const std::vector<std::vector<unsigned char>>& messages) {
  for (const auto& message : messages) out.sendMessage(&message);
  const std::vector<unsigned char> last{0x90, 1, 1};
  out.sendMessage(&last);
}

// Until the connection carries notes; whatever was sent before is in and forgotten then.
bool WaitUntilConnected(RtMidiOut& sender, Received& received) {
  const std::vector<unsigned char> probe{0x90, 2, 1};
  const auto heard = [&received] {
    std::lock_guard lock(received.mutex);
    return !received.notes.empty();
  };
  if (!SendUntilHeard([&] { sender.sendMessage(&probe); }, heard)) return false;
  // The probes still on their way arrive before the last note.
  SendAll(sender, {});
  if (!received.WaitFor(1)) return false;
  std::lock_guard lock(received.mutex);
  received.notes.clear();
  return true;
}

// Connects the sender to the input port whose name holds `name`; false when none does.
bool ConnectTo(RtMidiOut& sender, const std::string& name) {
  for (unsigned i = 0; i < sender.getPortCount(); ++i) {
    if (sender.getPortName(i).find(name) == std::string::npos) continue;
    sender.openPort(i);
    return true;
  }
  return false;
}

const std::vector<std::vector<unsigned char>> kMessages{
    {0x99, 36, 100},  // kick on the drum channel
    {0x89, 36, 64},   // note-off: not delivered
    {0x99, 42, 0},    // note-on of velocity 0 is a note-off
    {0xB9, 7, 90},    // a controller
    {0xF8},           // timing clock
    {0x99, 42, 127},
    {0x90, 38, 1},
};
const std::vector<Note> kExpected{{36, 100, 9}, {42, 127, 9}, {38, 1, 0}, {1, 1, 0}};

TEST(MidiInputJackTest, NotesFromAConnectedPortArriveInOrderAndNothingElseDoes) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  RtMidiOut sender(RtMidi::UNIX_JACK, "zb6 test controller");
  sender.openVirtualPort("pads");

  std::string error;
  const std::vector<TMidiPort> ports = MidiInput::ListPorts(TMidiBackend::Jack, error);
  ASSERT_EQ(error, "");
  const auto port = std::find_if(ports.begin(), ports.end(),
                                 [](const TMidiPort& p) { return p.Name.find("pads") != std::string::npos; });
  ASSERT_NE(port, ports.end()) << "the controller's port is not listed";

  Received received;
  MidiInput input(received.Handler());
  ASSERT_TRUE(input.Open(*port, error)) << error;
  // The connection is made once the server has run a cycle; the first note waits for it.
  ASSERT_TRUE(WaitUntilConnected(sender, received)) << "nothing arrived";
  const unsigned long connected = input.NotesReceived();
  SendAll(sender, kMessages);
  ASSERT_TRUE(received.WaitFor(1)) << "the notes did not arrive";
  std::lock_guard lock(received.mutex);
  EXPECT_EQ(received.notes, kExpected);
  EXPECT_EQ(input.NotesReceived() - connected, kExpected.size());
}

TEST(MidiInputJackTest, AControllerConnectingToOurPortIsHeard) {
  JackServer server;
  ASSERT_EQ(server.WaitUntilUp(), "");
  Received received;
  MidiInput input(received.Handler());
  std::string error;
  ASSERT_TRUE(input.OpenOwnPort(TMidiBackend::Jack, "ZB6edit pads in", error)) << error;

  RtMidiOut sender(RtMidi::UNIX_JACK, "zb6 test controller");
  ASSERT_TRUE(ConnectTo(sender, "ZB6edit pads in")) << "our port is not offered to others";
  ASSERT_TRUE(WaitUntilConnected(sender, received)) << "nothing arrived";
  SendAll(sender, kMessages);
  ASSERT_TRUE(received.WaitFor(1));
  std::lock_guard lock(received.mutex);
  EXPECT_EQ(received.notes, kExpected);
}

TEST(MidiInputJackTest, WithoutAServerListingAndOpeningSayWhy) {
  setenv("JACK_DEFAULT_SERVER", "zb6-no-such-server", 1);
  std::string error;
  EXPECT_TRUE(MidiInput::ListPorts(TMidiBackend::Jack, error).empty());
  EXPECT_EQ(error, "No JACK server is running");
  MidiInput input(nullptr);
  error.clear();
  EXPECT_FALSE(input.Open({TMidiBackend::Jack, "pads"}, error));
  EXPECT_NE(error.find("no MIDI input port \"pads\" on JACK"), std::string::npos) << error;
}

// The library's words for a missing sequencer name its own function; the menu says it plainly.
TEST(MidiInputAlsaTest, WithoutASequencerTheListingSaysSoInWords) {
  if (std::filesystem::exists("/dev/snd/seq"))
    GTEST_SKIP() << "this machine has an ALSA sequencer (/dev/snd/seq)";
  std::string error;
  EXPECT_TRUE(MidiInput::ListPorts(TMidiBackend::AlsaSequencer, error).empty());
  EXPECT_EQ(error, "No ALSA sequencer on this system");
}

TEST(MidiInputAlsaTest, NotesFromAConnectedPortArrive) {
  if (!std::filesystem::exists("/dev/snd/seq"))
    GTEST_SKIP() << "no ALSA sequencer device (/dev/snd/seq is missing): the ALSA sequencer path "
                    "cannot be tried on this machine";
  Received received;
  MidiInput input(received.Handler());
  std::string error;
  ASSERT_TRUE(input.OpenOwnPort(TMidiBackend::AlsaSequencer, "ZB6edit pads in", error)) << error;
  RtMidiOut sender(RtMidi::LINUX_ALSA, "zb6 test controller");
  ASSERT_TRUE(ConnectTo(sender, "ZB6edit pads in")) << "our port is not offered to others";
  SendAll(sender, kMessages);
  ASSERT_TRUE(received.WaitFor(1));
  std::lock_guard lock(received.mutex);
  EXPECT_EQ(received.notes, kExpected);
}

}  // namespace
}  // namespace zb6
