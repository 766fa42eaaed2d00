#pragma once
// MIDI input through RtMidi: lists the input ports of the ALSA sequencer and of a JACK server,
// opens one (or a port of our own that others connect to), and hands each note-on (key,
// velocity, channel) to a handler. The handler runs on RtMidi's thread: it must not block
// (Mixer::HitKey only queues). Note-offs, and note-ons of velocity 0, are not delivered: the
// kit's sounds are one-shots. Everything but notes is ignored.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RtMidiIn;

namespace zb6 {

enum class TMidiBackend { AlsaSequencer, Jack };

struct TMidiPort {
  TMidiBackend Backend = TMidiBackend::AlsaSequencer;
  std::string Name;
};

const char* MidiBackendName(TMidiBackend backend);

class MidiInput {
 public:
  using NoteHandler = std::function<void(int key, int velocity, int channel)>;

  explicit MidiInput(NoteHandler handler);
  ~MidiInput();
  MidiInput(const MidiInput&) = delete;
  MidiInput& operator=(const MidiInput&) = delete;

  // The input ports the backend offers now; empty with `error` set when the backend cannot be
  // reached (no ALSA sequencer device, no JACK server running).
  static std::vector<TMidiPort> ListPorts(TMidiBackend backend, std::string& error);

  // Closes any port open, then connects to `port`. False with `error` when it cannot.
  bool Open(const TMidiPort& port, std::string& error);
  // A port of our own named `name`, for others to connect to.
  bool OpenOwnPort(TMidiBackend backend, const std::string& name, std::string& error);
  void Close();
  bool IsOpen() const;

  // Notes delivered so far (for an activity sign: changes when a note arrives).
  unsigned long NotesReceived() const;

 private:
  struct Shared;
  std::unique_ptr<RtMidiIn> MakeInput(TMidiBackend backend, std::string& error);
  void Listen(RtMidiIn& input);
  static void Deliver(double, std::vector<unsigned char>* message, void* data);

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<RtMidiIn> input_;
};

}  // namespace zb6
