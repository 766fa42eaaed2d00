#pragma once
// Plays a MIDI song's note-ons through the mixer at the song's tempo: each note hits the pads
// whose root key is its key, at its velocity, on the frame its time falls on. Rendering goes
// through here whether live or offline: Render splits the block at the notes' frames and renders
// the pieces with the mixer, so a note lands on its own frame, not its block's.
//
// Play, Stop and the loop flag may be set from any thread; Render runs on the rendering thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "player/MidiFile.h"
#include "player/Mixer.h"

namespace zb6 {

class Sequencer {
 public:
  explicit Sequencer(Mixer& mixer) : mixer_(mixer) {}

  // Stops, and plays this song from now on.
  void Load(std::shared_ptr<const TMidiSong> song);
  // From the start; with `loop`, again from the start at the song's end until stopped.
  void Play(bool loop);
  // No further notes; the voices sounding fade out.
  void Stop();
  void SetLoop(bool loop);
  bool Playing() const { return playing_.load(std::memory_order_acquire); }
  // Where the song is, in seconds from its start.
  double PositionSeconds() const;

  void Render(float* out, std::size_t frames);

 private:
  std::uint64_t FrameOf(double seconds) const;

  Mixer& mixer_;
  mutable std::mutex mutex_;  // guards the song and the position below
  std::shared_ptr<const TMidiSong> song_;
  bool loop_ = false;
  std::size_t nextNote_ = 0;
  std::uint64_t songFrame_ = 0;  // the song's frame that the next rendered frame is
  std::atomic<bool> playing_{false};
};

}  // namespace zb6
