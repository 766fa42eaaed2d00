#pragma once
// Plays a MIDI song's note-ons through the mixer at the song's tempo: each note hits the pads
// whose root key is its key, at its velocity, on the frame its time falls on. Rendering goes
// through here whether live or offline: Render splits the block at the notes' frames and renders
// the pieces with the mixer, so a note lands on its own frame, not its block's.
//
// Load, Play, Stop and the loop flag may be called from any thread: they queue a command that
// Render takes at the start of its next block, without a lock. A song let go of is handed to the
// mixer's garbage, so it is not freed on the rendering thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "player/MidiFile.h"
#include "player/Mixer.h"
#include "player/RealtimeQueue.h"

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
  // Asked to play and not ended yet (as soon as Play returns).
  bool Playing() const;
  // Where the song is, in seconds from its start.
  double PositionSeconds() const;

  void Render(float* out, std::size_t frames) noexcept;

 private:
  enum class Kind { Load, Play, Stop, Loop };
  struct Command {
    Kind kind = Kind::Stop;
    bool loop = false;
    std::uint64_t play = 0;  // the Play call it is, counted
    std::shared_ptr<const TMidiSong> song;
  };

  std::uint64_t FrameOf(double seconds) const;
  void Queue(Command command);
  // False when the command must wait for the next block.
  bool Apply(Command& command) noexcept;

  Mixer& mixer_;
  std::mutex producers_;  // the threads that queue commands, among themselves; never Render
  RealtimeQueue<Command> queue_{64};
  bool hasSong_ = false;  // under producers_
  std::uint64_t plays_ = 0;   // under producers_
  std::atomic<std::uint64_t> asked_{0};  // the last Play call, 0 after a Stop
  std::atomic<std::uint64_t> ended_{0};  // the Play call whose song has run out
  std::atomic<std::uint64_t> position_{0};
  // The rendering thread's own.
  std::shared_ptr<const TMidiSong> song_;
  bool loop_ = false;
  bool playing_ = false;
  std::uint64_t play_ = 0;
  std::size_t nextNote_ = 0;
  std::uint64_t songFrame_ = 0;  // the song's frame that the next rendered frame is
};

}  // namespace zb6
