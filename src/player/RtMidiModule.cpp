// The MIDI module: MidiModule.h's interface over RtMidi. Built as a shared module that the
// program opens on first use, so RtMidi, ALSA and JACK are not loaded before the window appears.
#include <RtMidi.h>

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

class TRtMidiModule final : public IMidiModule {
 public:
  std::unique_ptr<IMidiConnection> Connect(TMidiBackend backend, const std::string& client,
                                           std::string& error) override {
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
