// The MIDI module: MidiModule.h's interface over RtMidi for the ALSA sequencer and over libjack
// itself for JACK. Built as a shared module that the program opens on first use, so RtMidi, ALSA
// and JACK are not loaded before the window appears.
#include <RtMidi.h>
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "player/MidiModule.h"

namespace zb6 {
namespace {

RtMidi::Api ApiOf(TMidiBackend backend) {
  return backend == TMidiBackend::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

// RtMidi reports some failures only through this (no JACK server is a warning, after which the
// backend lists no ports): errors are thrown so that the call in progress learns of them,
// warnings kept.
void OnRtMidiError(RtMidiError::Type type, const std::string& text, void* warning) {
  if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) throw RtMidiError(text, type);
  if (type == RtMidiError::WARNING) *static_cast<std::string*>(warning) = text;
}

std::string MessageOf(const std::exception& e) {
  if (const auto* midi = dynamic_cast<const RtMidiError*>(&e)) return midi->getMessage();
  return e.what();
}

class TRtMidiConnection final : public IMidiConnection {
 public:
  explicit TRtMidiConnection(std::unique_ptr<RtMidiIn> input) : input_(std::move(input)) {
    input_->setErrorCallback(&OnRtMidiError, &warning_);
  }

  bool PortNames(std::vector<std::string>& names, std::string& error) override {
    names.clear();
    try {
      const unsigned count = input_->getPortCount();
      for (unsigned i = 0; i < count; ++i) names.push_back(input_->getPortName(i));
      return true;
    } catch (const std::exception& e) {
      error = MessageOf(e);
      names.clear();
      return false;
    }
  }

  std::string LastWarning() const override { return warning_; }

  bool Open(unsigned index, TReceiver receiver, void* data, std::string& error) override {
    return Listening(receiver, data, error, [&] { input_->openPort(index, "input"); });
  }

  bool OpenOwn(const std::string& name, TReceiver receiver, void* data,
               std::string& error) override {
    return Listening(receiver, data, error, [&] { input_->openVirtualPort(name); });
  }

  void Close() override {
    try {
      input_->cancelCallback();
      input_->closePort();
    } catch (const std::exception&) {
      // Closing what the server already dropped: nothing left to do.
    }
  }

 private:
  template <typename OpenPort>
  bool Listening(TReceiver receiver, void* data, std::string& error, OpenPort open) {
    receiver_ = receiver;
    data_ = data;
    try {
      input_->ignoreTypes(true, true, true);  // sysex, timing and active sensing
      input_->setCallback(&TRtMidiConnection::Forward, this);
      open();
      return true;
    } catch (const std::exception& e) {
      error = MessageOf(e);
      return false;
    }
  }

  static void Forward(double, std::vector<unsigned char>* message, void* self) {
    const auto* connection = static_cast<const TRtMidiConnection*>(self);
    if (message != nullptr) connection->receiver_(message->data(), message->size(), connection->data_);
  }

  std::unique_ptr<RtMidiIn> input_;
  std::string warning_;
  TReceiver receiver_ = nullptr;
  void* data_ = nullptr;
};

// A JACK client of our own rather than RtMidi's: RtMidi unregisters its port while the client is
// still active, and libjack (jackd2 1.9.21) erases the port from the client's port list on the
// caller's thread while the client's notification thread may be walking that list for a latency
// callback, which another client coming or going sends at any time: the program crashed when a
// port was closed. Here the client is deactivated first; the server answers that only after the
// notifications under way, and an inactive client runs no latency callback.
class TJackConnection final : public IMidiConnection {
 public:
  explicit TJackConnection(const std::string& client)
      : client_(jack_client_open(client.c_str(), JackNoStartServer, nullptr)) {
    if (client_ == nullptr) {
      warning_ = "the JACK server is not running";
      return;
    }
    jack_set_process_callback(client_, &TJackConnection::Process, this);
  }
  ~TJackConnection() override {
    Close();
    if (client_ != nullptr) jack_client_close(client_);
  }
  TJackConnection(const TJackConnection&) = delete;
  TJackConnection& operator=(const TJackConnection&) = delete;

  bool PortNames(std::vector<std::string>& names, std::string& /*error*/) override {
    names.clear();
    sources_.clear();
    if (client_ == nullptr) return true;  // no server: no ports, and the warning says why
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    if (ports == nullptr) return true;
    for (const char** port = ports; *port != nullptr; ++port) sources_.emplace_back(*port);
    jack_free(ports);
    names = sources_;
    return true;
  }

  std::string LastWarning() const override { return warning_; }

  bool Open(unsigned index, TReceiver receiver, void* data, std::string& error) override {
    if (index >= sources_.size()) {
      error = "no such JACK port";
      return false;
    }
    if (!Register("input", receiver, data, error)) return false;
    if (const int failed =
            jack_connect(client_, sources_[index].c_str(), jack_port_name(port_.load()));
        failed != 0 && failed != EEXIST) {
      Close();
      error = "cannot connect to " + sources_[index];
      return false;
    }
    return true;
  }

  bool OpenOwn(const std::string& name, TReceiver receiver, void* data, std::string& error) override {
    return Register(name, receiver, data, error);
  }

  void Close() override {
    jack_port_t* port = port_.load();
    if (port == nullptr) return;
    // No process call and no latency callback after this; the port goes only then.
    jack_deactivate(client_);
    port_.store(nullptr);
    jack_port_unregister(client_, port);
  }

 private:
  bool Register(const std::string& name, TReceiver receiver, void* data, std::string& error) {
    Close();
    if (client_ == nullptr) {
      error = warning_;
      return false;
    }
    receiver_ = receiver;
    data_ = data;
    jack_port_t* port =
        jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (port == nullptr) {
      error = "cannot register the JACK port " + name;
      return false;
    }
    port_.store(port);  // the receiver is set before the process thread can see the port
    if (jack_activate(client_) != 0) {
      Close();
      error = "the JACK client cannot be activated";
      return false;
    }
    return true;
  }

  // JACK's process thread: each event of the cycle, as it came.
  static int Process(jack_nframes_t frames, void* self) {
    auto* connection = static_cast<TJackConnection*>(self);
    jack_port_t* port = connection->port_.load();
    if (port == nullptr) return 0;
    void* buffer = jack_port_get_buffer(port, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    for (std::uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, buffer, i) == 0)
        connection->receiver_(event.buffer, event.size, connection->data_);
    }
    return 0;
  }

  jack_client_t* client_;
  std::atomic<jack_port_t*> port_{nullptr};
  std::vector<std::string> sources_;  // the last list's ports, by index
  std::string warning_;
  TReceiver receiver_ = nullptr;
  void* data_ = nullptr;
};

class TRtMidiModule final : public IMidiModule {
 public:
  std::unique_ptr<IMidiConnection> Connect(TMidiBackend backend, const std::string& client,
                                           std::string& error) override {
    if (backend == TMidiBackend::Jack) return std::make_unique<TJackConnection>(client);
    try {
      return std::make_unique<TRtMidiConnection>(std::make_unique<RtMidiIn>(ApiOf(backend), client));
    } catch (const std::exception& e) {
      error = MessageOf(e);
      return nullptr;
    }
  }
};

}  // namespace
}  // namespace zb6

extern "C" __attribute__((visibility("default"))) zb6::IMidiModule* ZB6MidiModule(unsigned version) {
  static zb6::TRtMidiModule module;
  return version == zb6::kMidiModuleVersion ? &module : nullptr;
}
static_assert(std::is_same_v<decltype(&ZB6MidiModule), zb6::TMidiModuleFactory>);
