#pragma once
// The narrow interface between the program and its MIDI module (zb6_midi_rtmidi.so), which links
// RtMidi and, through it, ALSA, JACK and their own libraries: the program links none of them and
// opens the module when MIDI is first used. Nothing thrown crosses the interface; failures come
// back as text. Program and module are built together, but an old module left in a folder must
// not be called through a changed table: the factory answers only its own version.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zb6 {

enum class TMidiBackend { AlsaSequencer, Jack };

// Raised whenever anything below changes.
inline constexpr unsigned kMidiModuleVersion = 1;
inline constexpr const char* kMidiModuleFile = "zb6_midi_rtmidi.so";
inline constexpr const char* kMidiModuleFactory = "ZB6MidiModule";

// One client of a backend: lists its input ports, then listens to one of them or to a port of
// its own.
class IMidiConnection {
 public:
  // Each message as received, on the backend's thread.
  using TReceiver = void (*)(const unsigned char* message, std::size_t size, void* data);

  virtual ~IMidiConnection() = default;

  // The input ports' names now; false with `error` when they cannot be listed.
  virtual bool PortNames(std::vector<std::string>& names, std::string& error) = 0;
  // The backend's last warning, empty if none (no JACK server is one: the list is then empty).
  virtual std::string LastWarning() const = 0;
  // Listens to port `index` of the last list, or to a new port of ours named `name`.
  virtual bool Open(unsigned index, TReceiver receiver, void* data, std::string& error) = 0;
  virtual bool OpenOwn(const std::string& name, TReceiver receiver, void* data,
                       std::string& error) = 0;
  // No message is received after this returns.
  virtual void Close() = 0;
};

class IMidiModule {
 public:
  // A client named `client`; null with `error` when the backend cannot be reached.
  virtual std::unique_ptr<IMidiConnection> Connect(TMidiBackend backend, const std::string& client,
                                                   std::string& error) = 0;

 protected:
  ~IMidiModule() = default;
};

// The module's factory: its one instance, or null when `version` is not the module's own.
using TMidiModuleFactory = IMidiModule* (*)(unsigned version);

}  // namespace zb6
