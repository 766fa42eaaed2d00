#pragma once
// Playing the kit as the instrument plays it: pad hits at a velocity (from the window, the
// computer keyboard or a MIDI input port) and MIDI files, through the kit player's mixer on the
// running sound stream, and a MIDI file rendered to a WAV file.
//
// The mixer's kit follows the document: each change is rebuilt on a thread of its own (the
// samples decoded once, through the cache), so the window never waits for a decode; a hit made
// before a rebuild has finished waits for it, so it always plays the kit as shown. A sample the
// rebuild could not decode comes back with the kit, and a hit, a note or a song that plays its
// zone says why in the status line instead of playing silence unexplained.
//
// No widgets: the windows show, ask and call. MIDI notes arrive on the MIDI thread and are
// played from there at once; the note listeners hear of them later, on the thread that runs the
// Qt event loop.

#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/Kit.h"
#include "player/MidiFile.h"
#include "player/MidiInput.h"
#include "player/Mixer.h"
#include "player/PlayerKit.h"
#include "player/SongRender.h"

namespace zb6 {

class SampleCache;
class Sequencer;
class TKitDocument;
class TKitEditing;

// The computer keyboard as pads: the letter row Q..O plays pads 1-9 (the upper row of pad
// buttons), A..L pads 10-18 (the lower row); 0 for any other key. Letters in either case.
int PadForKeyboardKey(char key);
// The digit keys choose the velocity: 1 the softest (14) .. 9 the hardest (127); 0 for another
// digit.
int VelocityForDigitKey(int digit);

// The port of `ports` that is `wanted`: the same name on the same backend, or on the ALSA
// sequencer the same client and port names when only the numbers the sequencer gave them moved
// ("nanoPAD2:nanoPAD2 MIDI 1 24:0" plugged in again as "... 28:0").
std::optional<TMidiPort> FindMidiPort(const std::vector<TMidiPort>& ports, const TMidiPort& wanted);

class TKitPlayer {
 public:
  static constexpr int kDefaultVelocity = 99;  // the digit key 7
  using TNoteListener = std::function<void(int key, int velocity)>;

  explicit TKitPlayer(TKitEditing& editing);
  ~TKitPlayer();
  TKitPlayer(const TKitPlayer&) = delete;
  TKitPlayer& operator=(const TKitPlayer&) = delete;

  // Where the sound goes: the running stream's mixer and sequencer. `start` opens the output
  // when it is not open yet (false with why). Until attached, nothing plays. Attached once:
  // the mix's rate and channels are taken from the first mixer. From then on the editing's
  // zones play as hits through HitPad.
  void Attach(Mixer& mixer, Sequencer& song,
              std::function<bool(std::string* why)> start = {});
  bool Attached() const { return mixer_ != nullptr; }
  // The rate of the mix (and of a render).
  int Rate() const { return mix_.Rate; }

  // The velocity of the window's and the keyboard's hits (1..127).
  int Velocity() const { return velocity_; }
  void SetVelocity(int velocity);

  // Plays pad `pad` (1..18) at `velocity` as the instrument would: the zone of that velocity,
  // over the sounds ringing, cutting its group. False, with the reason as a status message,
  // when nothing plays.
  bool HitPad(int pad, int velocity);
  bool HitPad(int pad) { return HitPad(pad, velocity_); }
  // Why zone `zone` of pad `pad` plays silence in the kit the mixer has ("pad 3, zone 2
  // (p3z2.wav): the file is not a sound this program reads"), or empty when it plays or has no
  // sample.
  std::string SilentZone(int pad, int zone);
  // Until the mixer's kit is the document's kit.
  void WaitForKit();

  // MIDI input: the ports of both backends (a backend that cannot be reached is left out);
  // `errors` gets why.
  static std::vector<TMidiPort> MidiPorts(std::vector<std::string>* errors = nullptr);
  // Listens to `port` from now on, closing the one before; false with a status message.
  bool OpenMidiPort(const TMidiPort& port);
  void CloseMidiPort();
  // Opens `port`, the one chosen in an earlier run, on a thread of its own (a JACK client may
  // wait for its server) and listens to it once it is open; the window goes on meanwhile. A port
  // that is not there is told in the status line, naming it. `done` hears whether it opened, on
  // the event loop's thread. A port chosen or closed meanwhile wins: the late one is dropped
  // unheard.
  void ReopenMidiPort(const TMidiPort& port, std::function<void(bool opened)> done = {});
  // The port listened to, if any.
  std::optional<TMidiPort> MidiPort() const { return midiPort_; }
  unsigned long MidiNotesReceived() const;
  // With it, an incoming note also selects the (first) pad whose key it is.
  void SetSelectFromMidi(bool select) { selectFromMidi_ = select; }
  bool SelectFromMidi() const { return selectFromMidi_; }
  // Heard on the event loop's thread after each incoming note.
  int AddNoteListener(TNoteListener listener);
  void RemoveNoteListener(int id);
  // The pads whose root key is `key`, in order.
  std::vector<int> PadsOfKey(int key) const;

  // MIDI files. Opening stops the song that plays; false with a status message.
  bool OpenSong(const std::string& path);
  const std::string& SongFile() const { return songFile_; }
  bool HasSong() const { return song_ != nullptr; }
  bool PlaySong();
  void StopSong();
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  bool SongPlaying() const;
  // Renders the song through the kit into `wav` (offline, the live mix); `progress` (0..1) may
  // cancel. Runs on any thread; the kit is taken as it is when called.
  TRenderResult RenderSong(const std::string& wav, std::function<bool(double)> progress = {});
  // The kit as the mixer plays it, decoded now (for a render).
  std::shared_ptr<const TPlayerKit> BuildKit(const TKit& kit);

 private:
  void RequestKit();
  void BuildLoop();
  bool Start();
  void NoteArrived(int key, int velocity);
  std::unique_ptr<MidiInput> MakeMidiInput();
  void Listen(std::unique_ptr<MidiInput> input, const TMidiPort& port);
  struct TReopening;
  void AdoptReopened(const std::shared_ptr<TReopening>& attempt, std::uint64_t choice,
                     const std::function<void(bool)>& done);

  TKitEditing& editing_;
  int documentListener_ = 0;
  Mixer* mixer_ = nullptr;
  Sequencer* sequencer_ = nullptr;
  std::function<bool(std::string*)> start_;
  Mixer::Settings mix_{};
  std::unique_ptr<SampleCache> cache_;
  int velocity_ = kDefaultVelocity;

  // The kit builder's.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<TKit> pending_;
  TKit requested_;          // the kit last asked for
  std::uint64_t asked_ = 0;  // builds asked for, and done
  std::uint64_t built_ = 0;
  std::vector<TKitProblem> problems_;  // the samples of the built kit that could not be decoded
  bool quit_ = false;
  std::thread builder_;

  std::unique_ptr<MidiInput> midi_;
  std::optional<TMidiPort> midiPort_;
  // A port reopened aside: its thread, and what it opened until the event loop takes it.
  std::uint64_t midiChoices_ = 0;  // ports opened or closed so far; a late reopen sees the change
  std::thread midiOpener_;
  std::shared_ptr<TReopening> reopening_;
  bool selectFromMidi_ = false;
  std::unique_ptr<QObject> context_;  // notes are handed to the event loop's thread through it
  std::vector<std::pair<int, TNoteListener>> noteListeners_;
  int nextListener_ = 1;

  std::shared_ptr<const TMidiSong> song_;
  std::string songFile_;
  bool loop_ = false;
};

}  // namespace zb6
