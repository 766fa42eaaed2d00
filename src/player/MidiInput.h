#pragma once
// MIDI input through RtMidi, in a module of ours opened on first use (MidiModule.h): lists the input ports of the ALSA sequencer and of a JACK server,
// opens one (or a port of our own that others connect to), and hands each note-on (key,
// velocity, channel) to a handler. The handler runs on RtMidi's thread: it must not block
// (Mixer::HitKey only queues). Note-offs, and note-ons of velocity 0, are not delivered: the
// kit's sounds are one-shots. Everything but notes is ignored. When the module cannot be opened,
// listing and opening fail with an error naming its file; nothing else does.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/MidiModule.h"

namespace zb6 {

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
  static std::unique_ptr<IMidiConnection> Connect(TMidiBackend backend, std::string& error);
  static void Deliver(const unsigned char* message, std::size_t size, void* data);

  std::shared_ptr<Shared> shared_;
  std::unique_ptr<IMidiConnection> input_;
};

}  // namespace zb6
