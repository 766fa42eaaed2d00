#include "player/MidiInput.h"

#include <RtMidi.h>

#include <atomic>

namespace zb6 {
namespace {

constexpr const char* kClientName = "ZB6edit";

RtMidi::Api ApiOf(TMidiBackend backend) {
  return backend == TMidiBackend::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// RtMidi reports some failures only through this (no JACK server is a warning, after which the
// backend lists no ports): errors are thrown so that the caller learns of them, warnings kept.
void OnRtMidiError(RtMidiError::Type type, const std::string& text, void* warning) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) throw RtMidiError(text, type);
  if (warning != nullptr && type == RtMidiError::WARNING) *static_cast<std::string*>(warning) = text;
}

}  // namespace

const char* MidiBackendName(TMidiBackend backend) {
  return backend == TMidiBackend::Jack ? "JACK" : "ALSA sequencer";
}

struct MidiInput::Shared {
  NoteHandler handler;
  std::string warning;  // RtMidi's last warning
  std::atomic<unsigned long> notes{0};
};

MidiInput::MidiInput(NoteHandler handler) : shared_(std::make_shared<Shared>()) {
  shared_->handler = std::move(handler);
}

MidiInput::~MidiInput() {
  Close();
}

std::unique_ptr<RtMidiIn> MidiInput::MakeInput(TMidiBackend backend, std::string& error) {
  try {
    auto input = std::make_unique<RtMidiIn>(ApiOf(backend), kClientName);
    shared_->warning.clear();
    input->setErrorCallback(&OnRtMidiError, &shared_->warning);
    return input;
  } catch (const RtMidiError& e) {
    error = std::string(MidiBackendName(backend)) + ": " + e.getMessage();
  } catch (const std::exception& e) {
    error = std::string(MidiBackendName(backend)) + ": " + e.what();
  }
  return nullptr;
}

std::vector<TMidiPort> MidiInput::ListPorts(TMidiBackend backend, std::string& error) {
  std::vector<TMidiPort> ports;
  MidiInput probe(nullptr);
  auto input = probe.MakeInput(backend, error);
  if (!input) return ports;
  try {
    const unsigned count = input->getPortCount();
    for (unsigned i = 0; i < count; ++i) ports.push_back({backend, input->getPortName(i)});
    if (count == 0 && !probe.shared_->warning.empty())
      error = std::string(MidiBackendName(backend)) + ": " + probe.shared_->warning;
  } catch (const RtMidiError& e) {
    error = std::string(MidiBackendName(backend)) + ": " + e.getMessage();
    ports.clear();
  }
  return ports;
}

void MidiInput::Deliver(double, std::vector<unsigned char>* message, void* data) {
  auto* shared = static_cast<Shared*>(data);
  if (message == nullptr || message->size() < 3) return;
  const unsigned char status = (*message)[0];
  if ((status & 0xF0) != 0x90 || (*message)[2] == 0) return;
  shared->notes.fetch_add(1, std::memory_order_relaxed);
  if (shared->handler) shared->handler((*message)[1] & 0x7F, (*message)[2] & 0x7F, status & 0x0F);
}

void MidiInput::Listen(RtMidiIn& input) {
  input.ignoreTypes(true, true, true);  // sysex, timing and active sensing
  input.setCallback(&MidiInput::Deliver, shared_.get());
}

bool MidiInput::Open(const TMidiPort& port, std::string& error) {
  Close();
  auto input = MakeInput(port.Backend, error);
  if (!input) return false;
  try {
    const unsigned count = input->getPortCount();
    unsigned index = count;
    for (unsigned i = 0; i < count && index == count; ++i)
      if (input->getPortName(i) == port.Name) index = i;
    if (index == count) {
      error = "no MIDI input port \"" + port.Name + "\" on " + MidiBackendName(port.Backend);
      if (!shared_->warning.empty()) error += ": " + shared_->warning;
      return false;
    }
    Listen(*input);
    input->openPort(index, "input");
  } catch (const RtMidiError& e) {
    error = std::string(MidiBackendName(port.Backend)) + ": " + e.getMessage();
    return false;
  }
  input_ = std::move(input);
  return true;
}

bool MidiInput::OpenOwnPort(TMidiBackend backend, const std::string& name, std::string& error) {
  Close();
  auto input = MakeInput(backend, error);
  if (!input) return false;
  try {
    Listen(*input);
    input->openVirtualPort(name);
  } catch (const RtMidiError& e) {
    error = std::string(MidiBackendName(backend)) + ": " + e.getMessage();
    return false;
  }
  input_ = std::move(input);
  return true;
}

void MidiInput::Close() {
  if (!input_) return;
  try {
    input_->cancelCallback();
    input_->closePort();
  } catch (const RtMidiError&) {
    // Closing what the server already dropped: nothing left to do.
  }
  input_.reset();
}

bool MidiInput::IsOpen() const {
  return input_ != nullptr;
}

unsigned long MidiInput::NotesReceived() const {
  return shared_->notes.load(std::memory_order_relaxed);
}

}  // namespace zb6
