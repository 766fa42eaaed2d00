#include "player/MidiInput.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>

#include "platform/libraries/LazyLibrary.h"

namespace zb6 {
namespace {

// Apart from the sound output's JACK client "ZB6edit", which would otherwise become
// "ZB6edit-01" whenever MIDI input opened first.
constexpr const char* kClientName = "ZB6edit MIDI";

// The module installed in the library folder beside the program's, or, for a program run from
// the build tree, the build's. Never from the environment or the current folder: whoever can set
// those could make the program run their code.
std::string MidiModulePath() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  const fs::path build = ZB6_BUILD_DIR;
  // Compared by whole path components, so a program under /a/build2 does not count as inside
  // /a/build.
  const bool inBuild =
      std::mismatch(build.begin(), build.end(), program.begin(), program.end()).first == build.end();
  if (!error && inBuild) return fs::path(ZB6_MIDI_MODULE_BUILD_DIR) / kMidiModuleFile;
  return (program.parent_path() / ZB6_MIDI_MODULE_FROM_PROGRAM / kMidiModuleFile).lexically_normal();
}

constinit TLazyLibrary gMidiModuleLibrary(&MidiModulePath);

IMidiModule* Module(std::string& error) {
  std::string why;
  const auto factory =
      reinterpret_cast<TMidiModuleFactory>(gMidiModuleLibrary.TryFunction(kMidiModuleFactory, why));
  // The factory gets the version this program was built with; null back is reported as a mismatch.
  IMidiModule* module = factory != nullptr ? factory(kMidiModuleVersion) : nullptr;
  if (factory == nullptr)
    error = "the MIDI module cannot be opened (" + why + ")";
  else if (module == nullptr)
    error = std::string("the MIDI module ") + kMidiModuleFile + " is of another version of ZB6edit";
  return module;
}

}  // namespace

const char* MidiBackendName(TMidiBackend backend) {
  return backend == TMidiBackend::Jack ? "JACK" : "ALSA sequencer";
}

// Held on the heap, so the address handed to a connection stays the same; handler is set once,
// before any connection exists.
struct MidiInput::Shared {
  NoteHandler handler;
  std::atomic<unsigned long> notes{0};
};

MidiInput::MidiInput(NoteHandler handler) : shared_(std::make_shared<Shared>()) {
  shared_->handler = std::move(handler);
}

MidiInput::~MidiInput() {
  Close();
}

std::unique_ptr<IMidiConnection> MidiInput::Connect(TMidiBackend backend, std::string& error) {
  std::string why;
  IMidiModule* module = Module(why);
  std::unique_ptr<IMidiConnection> connection =
      module != nullptr ? module->Connect(backend, kClientName, why) : nullptr;
  if (!connection) error = std::string(MidiBackendName(backend)) + ": " + why;
  return connection;
}

std::vector<TMidiPort> MidiInput::ListPorts(TMidiBackend backend, std::string& error) {
  std::vector<TMidiPort> ports;
  auto input = Connect(backend, error);
  if (!input) {
    // With the module there, an ALSA client fails only for want of the sequencer (no
    // /dev/snd/seq, snd-seq not loaded); the library's own words name its function.
    std::string why;
    if (backend == TMidiBackend::AlsaSequencer && Module(why) != nullptr)
      error = "No ALSA sequencer on this system";
    return ports;
  }
  std::vector<std::string> names;
  std::string why;
  if (!input->PortNames(names, why)) {
    error = std::string(MidiBackendName(backend)) + ": " + why;
  } else if (names.empty() && !input->LastWarning().empty()) {
    // A JACK client that finds no server only warns, and lists nothing.
    error = backend == TMidiBackend::Jack
                ? std::string("No JACK server is running")
                : std::string(MidiBackendName(backend)) + ": " + input->LastWarning();
  }
  for (std::string& name : names) ports.push_back({backend, std::move(name)});
  return ports;
}

void MidiInput::Deliver(const unsigned char* message, std::size_t size, void* data) {
  auto* shared = static_cast<Shared*>(data);
  if (size < 3) return;
  const unsigned char status = message[0];
  // The low four bits of the status are the channel: 0x99 0x26 0x64 passes as key 38, velocity
  // 100, channel 9.
  if ((status & 0xF0) != 0x90 || message[2] == 0) return;
  // Relaxed is enough for a count that orders no other data.
  shared->notes.fetch_add(1, std::memory_order_relaxed);
  if (shared->handler) shared->handler(message[1] & 0x7F, message[2] & 0x7F, status & 0x0F);
}

bool MidiInput::Open(const TMidiPort& port, std::string& error) {
  // Done first, so a failed Open leaves no port open, not even the earlier one.
  Close();
  auto input = Connect(port.Backend, error);
  if (!input) return false;
  std::vector<std::string> names;
  std::string why;
  if (!input->PortNames(names, why)) {
    error = std::string(MidiBackendName(port.Backend)) + ": " + why;
    return false;
  }
  // The port is known by name, and its index is looked up on the connection that will open it, as
  // positions can change between listings. The first of equal names wins.
  const auto found = std::find(names.begin(), names.end(), port.Name);
  if (found == names.end()) {
    error = "no MIDI input port \"" + port.Name + "\" on " + MidiBackendName(port.Backend);
    if (!input->LastWarning().empty()) error += ": " + input->LastWarning();
    return false;
  }
  if (!input->Open(static_cast<unsigned>(found - names.begin()), &MidiInput::Deliver, shared_.get(),
                   why)) {
    error = std::string(MidiBackendName(port.Backend)) + ": " + why;
    return false;
  }
  // Kept only on success; on the failing returns above, the new connection goes with the local
  // pointer.
  input_ = std::move(input);
  return true;
}

bool MidiInput::OpenOwnPort(TMidiBackend backend, const std::string& name, std::string& error) {
  Close();
  auto input = Connect(backend, error);
  if (!input) return false;
  std::string why;
  if (!input->OpenOwn(name, &MidiInput::Deliver, shared_.get(), why)) {
    error = std::string(MidiBackendName(backend)) + ": " + why;
    return false;
  }
  input_ = std::move(input);
  return true;
}

void MidiInput::Close() {
  if (!input_) return;
  input_->Close();
  input_.reset();
}

bool MidiInput::IsOpen() const {
  return input_ != nullptr;
}

unsigned long MidiInput::NotesReceived() const {
  return shared_->notes.load(std::memory_order_relaxed);
}

}  // namespace zb6
