#pragma once
// Playing the kit as the instrument plays it: pad hits at a velocity (from the window, the
// computer keyboard or a MIDI input port, see MidiPorts) and MIDI files, through the kit player's
// mixer on the running sound stream, and a MIDI file rendered to a WAV file.
//
// The mixer's kit follows the document: each change is rebuilt on a thread of its own (the
// samples decoded once, through the cache), so the window never waits for a decode; a hit made
// before a rebuild has finished waits for it, so it always plays the kit as shown. A sample the
// rebuild could not decode comes back with the kit, and a hit, a note or a song that plays its
// zone says why in the status line instead of playing silence unexplained.
//
// No widgets: the windows show, ask and call.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/Kit.h"
#include "player/MidiFile.h"
#include "player/Mixer.h"
#include "player/PlayerKit.h"
#include "player/SongRender.h"

namespace zb6 {

class SampleCache;
class Sequencer;
class TKitDocument;
class TEditing;

// The computer keyboard as pads: the letter row Q..O plays pads 1-9 (the upper row of pad
// buttons), A..L pads 10-18 (the lower row); 0 for any other key. Letters in either case.
int PadForKeyboardKey(char key);
// The digit keys choose the velocity: 1 the softest (14) .. 9 the hardest (127); 0 for another
// digit.
int VelocityForDigitKey(int digit);

class TKitPlayer {
 public:
  static constexpr int kDefaultVelocity = 99;  // the digit key 7

  explicit TKitPlayer(TEditing& editing);
  ~TKitPlayer();
  TKitPlayer(const TKitPlayer&) = delete;
  TKitPlayer& operator=(const TKitPlayer&) = delete;

  // Where the sound goes: the running stream's mixer and sequencer. `start` opens the output
  // when it is not open yet (false with why). Until attached, nothing plays. Attached once:
  // the mix's rate and channels are taken from the first mixer. From then on the zones the sound
  // call plays are hits through HitPad.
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
  // Opens the output when it is not open yet; false, with why as a status message, when it
  // cannot be.
  bool Start();
  // A note of a MIDI input port, on the MIDI thread: the mixer only queues it. Attached only.
  void HitKey(int key, int velocity);
  // After a hit (HitPad tells its own): when zone `zone` of pad `pad` alone passes full scale at
  // `velocity`, the status line says so, once per zone until the kit changes.
  void TellClip(int pad, int zone, int velocity);

  // The pads whose root key is `key`, in order.
  std::vector<int> PadsOfKey(int key) const;

  // MIDI files. Opening stops the song that plays; false with a status message.
  bool OpenSong(const std::string& path);
  // " 5 notes play no pad, as no pad has its key: key 61 (3 notes), key 63 (2 notes)." for the
  // song's notes on keys no pad of the kit has now; empty when every note plays a pad.
  std::string NotesOnNoPad(const TMidiSong& song) const;
  const std::string& SongFile() const { return songFile_; }
  bool HasSong() const { return song_ != nullptr; }
  bool PlaySong();
  void StopSong();
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  bool SongPlaying() const;
  // A render's snapshot, taken on the window's thread before the render's own thread starts:
  // the song and the kit (with its zones' levels and velocity sensitivity) as they are now.
  struct TRenderJob {
    std::shared_ptr<const TMidiSong> Song;
    TKit Kit;
  };
  TRenderJob PrepareRender() const;
  // Renders the job's song through its kit into `wav` (offline, the live mix); `progress` (0..1)
  // may cancel. Runs on any thread: it reads the job and the player's sample cache only.
  TRenderResult RenderSong(const TRenderJob& job, const std::string& wav,
                           std::function<bool(double)> progress = {});
  // Both, on the calling thread.
  TRenderResult RenderSong(const std::string& wav, std::function<bool(double)> progress = {});
  // The kit as the mixer plays it, decoded now.
  std::shared_ptr<const TPlayerKit> BuildKit(const TKit& kit);

 private:
  void RequestKit();
  void BuildLoop();

  TEditing& editing_;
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
  std::shared_ptr<const TPlayerKit> playing_;  // the built kit, as the mixer has it
  std::set<std::pair<int, int>> clipsTold_;   // pad, zone
  bool quit_ = false;
  std::thread builder_;

  std::shared_ptr<const TMidiSong> song_;
  std::string songFile_;
  bool loop_ = false;
};

}  // namespace zb6
