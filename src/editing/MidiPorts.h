#pragma once
// The MIDI input ports the kit is played from: listing them, listening to the one chosen,
// reopening the one of an earlier run aside (finding it when the ALSA sequencer moved its
// numbers), and telling the windows of each note.
//
// No widgets. MIDI notes arrive on the MIDI thread and are played from there at once, through
// the kit player's mixer; the note listeners hear of them later, on the thread that runs the Qt
// event loop.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "editing/MidiPortWatch.h"
#include "kit/Listeners.h"
#include "player/MidiInput.h"

namespace zb6 {

class TEditing;
class TKitPlayer;

// The port of `ports` that is `wanted`: the same name on the same backend, or on the ALSA
// sequencer the same client and port names when only the numbers the sequencer gave them moved
// ("nanoPAD2:nanoPAD2 MIDI 1 24:0" plugged in again as "... 28:0").
std::optional<TMidiPort> FindMidiPort(const std::vector<TMidiPort>& ports, const TMidiPort& wanted);

// What the status line's note sign says of an incoming note: "note 38 (velocity 100): pad 2",
// "note 61 plays no pad (velocity 90)".
std::string MidiNoteText(int key, int velocity, const std::vector<int>& pads);

class TMidiPorts {
 public:
  using TNoteListener = TListeners<int, int>::TListener;  // key, velocity

  // Notes play through `player`; its status messages and selection are `editing`'s.
  TMidiPorts(TKitPlayer& player, TEditing& editing);
  ~TMidiPorts();
  TMidiPorts(const TMidiPorts&) = delete;
  TMidiPorts& operator=(const TMidiPorts&) = delete;

  // The ports of both backends (a backend that cannot be reached is left out); `errors` gets
  // why.
  static std::vector<TMidiPort> List(std::vector<std::string>* errors = nullptr);
  // Listens to `port` from now on, closing the one before; false with a status message.
  bool Open(const TMidiPort& port);
  void Close();
  // Opens `port`, the one chosen in an earlier run, on a thread of its own (a JACK client may
  // wait for its server) and listens to it once it is open; the window goes on meanwhile. A port
  // that is not there is told in the status line, naming it. `done` hears whether it opened, on
  // the event loop's thread. A port chosen or closed meanwhile wins: the late one is dropped
  // unheard.
  void Reopen(const TMidiPort& port, std::function<void(bool opened)> done = {});
  // The port chosen is watched: gone, it is told in the status line; back (the same name), it is
  // listened to again and that is told too. Also the one of an earlier run that was not there.
  // How often the ports are looked at (ms), for tests.
  void SetWatchInterval(int ms) { watch_.SetInterval(ms); }
  // The port listened to, if any.
  std::optional<TMidiPort> Port() const { return port_; }
  unsigned long NotesReceived() const;
  // With it, an incoming note also selects the (first) pad whose key it is.
  void SetSelectFromMidi(bool select) { selectFromMidi_ = select; }
  bool SelectFromMidi() const { return selectFromMidi_; }
  // Learn key: the next incoming note becomes the selected pad's root key (one undo step).
  // Cancelling (Esc) leaves the key as it was; both are told in the status line.
  void StartLearn();
  void CancelLearn();
  bool Learning() const { return learning_; }
  // Heard as the port chosen goes (false) or comes back and is listened to again (true) by
  // itself, on the event loop's thread.
  int AddPresenceListener(std::function<void(bool listening)> listener) {
    return presenceListeners_.Add(std::move(listener));
  }
  void RemovePresenceListener(int id) { presenceListeners_.Remove(id); }
  // Heard on the event loop's thread after each incoming note.
  int AddNoteListener(TNoteListener listener) { return noteListeners_.Add(std::move(listener)); }
  void RemoveNoteListener(int id) { noteListeners_.Remove(id); }

 private:
  void NoteArrived(int key, int velocity);
  void PortChanged(const TMidiPort& wanted, const std::optional<TMidiPort>& found);
  // A status message of ours, remembered so that the next one of ours replaces it.
  void Show(const std::string& text);
  std::unique_ptr<MidiInput> MakeInput();
  void Listen(std::unique_ptr<MidiInput> input, const TMidiPort& port);
  struct TReopening;
  void AdoptReopened(const std::shared_ptr<TReopening>& attempt, std::uint64_t choice,
                     const std::function<void(bool)>& done);

  TKitPlayer& player_;
  TEditing& editing_;
  std::unique_ptr<MidiInput> input_;
  std::optional<TMidiPort> port_;
  // The port chosen, watched for going and coming back.
  std::optional<TMidiPort> watched_;
  // A port reopened aside: its thread, and what it opened until the event loop takes it.
  std::uint64_t choices_ = 0;  // ports opened or closed so far; a late reopen sees the change
  std::thread opener_;
  std::shared_ptr<TReopening> reopening_;
  bool selectFromMidi_ = false;
  bool learning_ = false;
  std::string shown_;
  std::unique_ptr<QObject> context_;  // notes are handed to the event loop's thread through it
  TListeners<int, int> noteListeners_;
  TListeners<bool> presenceListeners_;
  // Last: its answers call into the members above.
  TMidiPortWatch watch_;
};

}  // namespace zb6
