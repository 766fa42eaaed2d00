/*
 * Plays the notes of one chosen MIDI port on the kit and keeps listening to that port as it goes
 * and comes back. A port enters through Open at once, or through Reopen, whose worker thread opens
 * it and hands the result to AdoptReopened on the event loop; both end in Listen. From then on the
 * watch reports to PortChanged. A note goes to the mixer straight from the MIDI thread, while
 * NoteArrived handles status, key learning and selection later on the event loop.
 */
#include "editing/MidiPorts.h"

#include <QMetaObject>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "editing/Editing.h"
#include "editing/KitPlayer.h"
#include "kit/Names.h"

namespace zb6 {

namespace {

// The sequencer's numbers ("client:port") at the end of an ALSA port's name.
std::string_view WithoutSequencerNumbers(std::string_view name) {
  const auto space = name.rfind(' ');
  if (space == std::string_view::npos) return name;
  // Cuts only digits, a colon and digits: "nanoPAD2 MIDI 1 24:0" becomes "nanoPAD2 MIDI 1", while
  // a name ending in "MIDI 1" stays whole because "1" has no colon.
  const std::string_view numbers = name.substr(space + 1);
  const auto colon = numbers.find(':');
  const auto digits = [](std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      // The cast matters for bytes above 127: std::isdigit is undefined for negative values.
      return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
  };
  if (colon == std::string_view::npos || !digits(numbers.substr(0, colon)) ||
      !digits(numbers.substr(colon + 1)))
    return name;
  return name.substr(0, space);
}

}  // namespace

std::optional<TMidiPort> FindMidiPort(const std::vector<TMidiPort>& ports,
                                      const TMidiPort& wanted) {
  // Exact names are tried over the whole list first, so of two like devices at 24:0 and 28:0 the
  // one wanted wins even when it is listed second.
  for (const TMidiPort& port : ports)
    if (port.Backend == wanted.Backend && port.Name == wanted.Name) return port;
  if (wanted.Backend != TMidiBackend::AlsaSequencer) return std::nullopt;
  for (const TMidiPort& port : ports)
    if (port.Backend == wanted.Backend &&
        WithoutSequencerNumbers(port.Name) == WithoutSequencerNumbers(wanted.Name))
      return port;
  return std::nullopt;
}

std::string MidiNoteText(int key, int velocity, const std::vector<int>& pads) {
  const std::string note = "note " + std::to_string(key);
  const std::string strength = "velocity " + std::to_string(velocity);
  if (pads.empty()) return note + " plays no pad (" + strength + ")";
  std::string text = note + " (" + strength + "): pad";
  if (pads.size() > 1) text += "s";
  for (std::size_t i = 0; i < pads.size(); ++i)
    text += (i == 0 ? " " : ", ") + std::to_string(pads[i]);
  return text;
}

// Shared by the worker and the event loop without a lock: the worker fills it before posting, and
// the event loop reads it only after that post or after joining the thread.
struct TMidiPorts::TReopening {
  TMidiPort Wanted;
  TMidiPort Found;  // its name now
  std::unique_ptr<MidiInput> Input;
  std::string Error;
};

TMidiPorts::TMidiPorts(TKitPlayer& player, TEditing& editing)
    : player_(player),
      editing_(editing),
      context_(std::make_unique<QObject>()),
      watch_([this](const std::optional<TMidiPort>& found) {
        if (watched_) PortChanged(*watched_, found);
      }) {}

TMidiPorts::~TMidiPorts() {
  // The worker is joined before its input is dropped, since it uses this object and may still be
  // filling the attempt. The input is reset explicitly because a queued answer may also hold the
  // attempt.
  watch_.Stop();
  if (opener_.joinable()) opener_.join();
  if (reopening_) reopening_->Input.reset();
  input_.reset();  // no more notes from its thread
}

std::vector<TMidiPort> TMidiPorts::List(std::vector<std::string>* errors) {
  std::vector<TMidiPort> ports;
  for (const TMidiBackend backend : {TMidiBackend::AlsaSequencer, TMidiBackend::Jack}) {
    std::string error;
    for (TMidiPort& port : MidiInput::ListPorts(backend, error)) ports.push_back(std::move(port));
    if (!error.empty() && errors != nullptr) errors->push_back(error);
  }
  return ports;
}

bool TMidiPorts::Open(const TMidiPort& port) {
  Close();
  if (!player_.Attached()) {
    editing_.StatusLine().Show("Cannot listen to MIDI: there is no sound output.");
    return false;
  }
  // Notes from the port are only queued on the mixer, so the wait for a kit rebuild happens here,
  // before the first one can arrive.
  player_.WaitForKit();
  auto input = MakeInput();
  std::string error;
  if (!input->Open(port, error)) {
    editing_.StatusLine().Show("Cannot listen to the MIDI port " + port.Name + ": " + error + ".");
    return false;
  }
  Listen(std::move(input), port);
  return true;
}

void TMidiPorts::Close() {
  // Makes a reopen still under way stale: started at choice 1, it finds 2 here and is dropped by
  // AdoptReopened.
  ++choices_;
  input_.reset();
  port_.reset();
  watched_.reset();
  watch_.Stop();
}

void TMidiPorts::PortChanged(const TMidiPort& wanted, const std::optional<TMidiPort>& found) {
  const std::string label = wanted.Name + " (" + MidiBackendName(wanted.Backend) + ")";
  if (!found) {
    input_.reset();  // its client would hear nothing more
    Show("The MIDI input port " + label +
         " is gone; it is listened to again as soon as it is back.");
    presenceListeners_.Call(false);
    return;
  }
  auto input = MakeInput();
  std::string error;
  // The watch already counts the port as there when it calls; setting that back to false is what
  // makes its next look report the port again.
  if (!input->Open(*found, error)) {
    // Seen but not opened: the next look tries again.
    watch_.Watch(wanted, false);
    return;
  }
  input_ = std::move(input);
  // The name found may carry new sequencer numbers; watched_ keeps the name first chosen, which
  // still matches without them.
  port_ = *found;
  player_.Start();
  Show("The MIDI input port " + label + " is back: listening to it again.");
  presenceListeners_.Call(true);
}

std::unique_ptr<MidiInput> TMidiPorts::MakeInput() {
  return std::make_unique<MidiInput>([this](int key, int velocity, int) {
    // The MIDI thread: the mixer only queues the hit, and the window hears of it later.
    player_.HitKey(key, velocity);
    // Posted through context_, so calls still queued when it is destroyed are dropped instead of
    // reaching a dead object.
    QMetaObject::invokeMethod(
        context_.get(), [this, key, velocity] { NoteArrived(key, velocity); },
        Qt::QueuedConnection);
  });
}

void TMidiPorts::Reopen(const TMidiPort& port, std::function<void(bool)> done) {
  Close();
  if (!player_.Attached()) {
    editing_.StatusLine().Show("Cannot listen to MIDI: there is no sound output.");
    if (done) done(false);
    return;
  }
  if (opener_.joinable()) opener_.join();
  if (reopening_) reopening_->Input.reset();  // an earlier one the event loop has not taken yet
  auto attempt = std::make_shared<TReopening>();
  attempt->Wanted = port;
  reopening_ = attempt;
  // The choice is copied after Close has counted this call, so only a later Open, Close or Reopen
  // makes it differ.
  opener_ = std::thread([this, attempt, choice = choices_, done = std::move(done)] {
    const std::vector<TMidiPort> ports =
        MidiInput::ListPorts(attempt->Wanted.Backend, attempt->Error);
    if (const std::optional<TMidiPort> found = FindMidiPort(ports, attempt->Wanted)) {
      attempt->Found = *found;
      attempt->Input = MakeInput();
      // An empty Input is how AdoptReopened knows the attempt failed, with Error saying why.
      if (!attempt->Input->Open(*found, attempt->Error)) attempt->Input.reset();
    } else if (attempt->Error.empty()) {
      attempt->Error =
          std::string("no such port on ") + MidiBackendName(attempt->Wanted.Backend) + " now";
    }
    QMetaObject::invokeMethod(
        context_.get(), [this, attempt, choice, done] { AdoptReopened(attempt, choice, done); },
        Qt::QueuedConnection);
  });
}

void TMidiPorts::AdoptReopened(const std::shared_ptr<TReopening>& attempt, std::uint64_t choice,
                               const std::function<void(bool)>& done) {
  if (choice != choices_) {
    attempt->Input.reset();  // the user chose since
    return;
  }
  // Joined only after the stale check: for a stale attempt opener_ may already be a newer worker,
  // and joining that would hold up the event loop.
  if (opener_.joinable()) opener_.join();
  const TMidiPort& wanted = attempt->Wanted;
  // At start the kit's message (samples missing) came first: it stays, this one after it. One of
  // ours gives way.
  const std::string before =
      editing_.StatusLine().Text() == shown_ ? std::string() : editing_.StatusLine().Text();
  const auto after = [&before](const std::string& text) {
    return before.empty() ? text : before + " " + text;
  };
  if (!attempt->Input) {
    Show(after("The MIDI input port chosen last time, " + wanted.Name + " (" +
               MidiBackendName(wanted.Backend) + "), is not there: " + Sentence(attempt->Error) +
               " It is listened to as soon as it is there."));
    // Nothing is listened to yet, but with watched_ set PortChanged can open the port when it
    // appears.
    watched_ = wanted;
    watch_.Watch(wanted, false);
    if (done) done(false);
    return;
  }
  Listen(std::move(attempt->Input), attempt->Found);
  // Listen has just replaced the status text with its own, so that is read back and put after the
  // message saved above.
  Show(after(editing_.StatusLine().Text()));
  if (done) done(true);
}

void TMidiPorts::Listen(std::unique_ptr<MidiInput> input, const TMidiPort& port) {
  input_ = std::move(input);
  port_ = port;
  watched_ = port;
  watch_.Watch(port, true);
  player_.Start();
  Show("Listening to " + port.Name + " (" + MidiBackendName(port.Backend) + ").");
}

void TMidiPorts::Show(const std::string& text) {
  // AdoptReopened compares the status text with this to tell our own message, which may be
  // replaced, from one to keep.
  shown_ = text;
  editing_.StatusLine().Show(text);
}

unsigned long TMidiPorts::NotesReceived() const {
  return input_ ? input_->NotesReceived() : 0;
}

void TMidiPorts::StartLearn() {
  // Used for the message only; NoteArrived reads the selection again, so the pad selected when the
  // note comes is the one that learns.
  const int pad = editing_.Selection().SelectedPad();
  if (!port_) {
    Show("Learn key listens to a MIDI input port: choose one first (Play > MIDI input).");
    return;
  }
  learning_ = true;
  Show("Strike the pad on the controller: its note becomes the key of pad " + std::to_string(pad) +
       ". Esc cancels.");
}

void TMidiPorts::CancelLearn() {
  if (!learning_) return;
  learning_ = false;
  Show("Learn key was cancelled; the key stays as it was.");
}

void TMidiPorts::NoteArrived(int key, int velocity) {
  // The mixer played the note already, on the MIDI thread; a zone it found silent is told here.
  for (const int pad : player_.PadsOfKey(key)) {
    // Zone 0 means no zone answers this velocity, and then neither message applies.
    const int zone = editing_.Sound().ZoneAtVelocity(pad, velocity);
    if (const std::string silent = zone == 0 ? std::string() : player_.SilentZone(pad, zone);
        !silent.empty())
      editing_.StatusLine().Show("Cannot play " + silent + ".");
    else if (zone != 0)
      player_.TellClip(pad, zone, velocity);
  }
  if (learning_) {
    learning_ = false;
    const int pad = editing_.Selection().SelectedPad();
    editing_.Rules().SetRootKey(pad, key);
    Show("Pad " + std::to_string(pad) + " now plays on key " + std::to_string(key) + ".");
  }
  if (selectFromMidi_) {
    // Looked up after the learn step, which may just have changed which pads have this key.
    const std::vector<int> pads = player_.PadsOfKey(key);
    // SelectPad goes back to zone 1 and tells its listeners even for the same pad, so repeated
    // strikes must not call it.
    if (!pads.empty() && pads.front() != editing_.Selection().SelectedPad())
      editing_.Selection().SelectPad(pads.front());
  }
  // Last, so listeners see the learned key and the new selection.
  noteListeners_.Call(key, velocity);
}

}  // namespace zb6
