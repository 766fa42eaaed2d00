/*
 * Cuts each block at the next due note, so that key hits and mixer renders alternate. Other
 * threads queue commands that Apply carries out before the block is mixed, while asked_ and ended_
 * hold play numbers that tell them whether a play is still running. The song's notes must be in
 * time order, since nextNote_ moves forward until a restart.
 */
#include "player/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace zb6 {

std::uint64_t Sequencer::FrameOf(double seconds) const {
  return static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * mixer_.Config().Rate));
}

void Sequencer::Queue(Command command) {
  queue_.PushFrom(producers_, std::move(command));
}

void Sequencer::Load(std::shared_ptr<const TMidiSong> song) {
  Stop();
  std::lock_guard lock(producers_);
  hasSong_ = song != nullptr;
  queue_.Push({Kind::Load, false, 0, std::move(song)});
}

void Sequencer::Play(bool loop) {
  std::lock_guard lock(producers_);
  // song_ belongs to the rendering thread, so producers look at hasSong_ instead.
  if (!hasSong_) return;
  // The number is taken only if the command fits in the queue; otherwise Playing() would wait for
  // a play that never runs.
  if (queue_.Push({Kind::Play, loop, plays_ + 1, nullptr})) asked_.store(++plays_, std::memory_order_release);
  mixer_.Wake();
}

void Sequencer::Stop() {
  {
    std::lock_guard lock(producers_);
    const std::uint64_t asked = asked_.exchange(0, std::memory_order_acq_rel);
    // After a song has run out by itself this returns before StopAll, so its last sounds still
    // ring out.
    if (asked == 0 || ended_.load(std::memory_order_acquire) == asked) return;
    queue_.Push({Kind::Stop, false, 0, nullptr});
  }
  mixer_.StopAll();
}

void Sequencer::SetLoop(bool loop) {
  Queue({Kind::Loop, loop, 0, nullptr});
}

bool Sequencer::Playing() const {
  const std::uint64_t asked = asked_.load(std::memory_order_acquire);
  // Comparing numbers keeps an old ending from ending a newer play: with ended_ at 1 and asked_ at
  // 2, the second play is still running.
  return asked != 0 && ended_.load(std::memory_order_acquire) != asked;
}

double Sequencer::PositionSeconds() const {
  return static_cast<double>(position_.load(std::memory_order_acquire)) / mixer_.Config().Rate;
}

bool Sequencer::Apply(Command& command) noexcept {
  switch (command.kind) {
    case Kind::Load:
      if (!mixer_.Retire(std::move(song_))) return false;
      song_ = std::move(command.song);
      playing_ = false;
      break;
    case Kind::Play:
      if (!song_) break;
      loop_ = command.loop;
      play_ = command.play;
      nextNote_ = 0;
      songFrame_ = 0;
      playing_ = true;
      break;
    case Kind::Stop:
      playing_ = false;
      break;
    case Kind::Loop:
      loop_ = command.loop;
      break;
  }
  return true;
}

void Sequencer::Render(float* out, std::size_t frames) noexcept {
  for (Command* command = queue_.Front(); command != nullptr; command = queue_.Front()) {
    // A command that must wait stays at the front, so those behind it keep their order.
    if (!Apply(*command)) break;
    queue_.PopFront();
  }
  const auto channels = static_cast<std::size_t>(mixer_.Config().Channels);
  std::size_t done = 0;
  while (done < frames && playing_) {
    const TMidiSong& song = *song_;
    const std::uint64_t end = FrameOf(song.LengthSeconds);
    // The notes due now sound from the start of the next piece.
    while (nextNote_ < song.Notes.size() && FrameOf(song.Notes[nextNote_].Seconds) <= songFrame_) {
      const TMidiNote& note = song.Notes[nextNote_++];
      mixer_.HitKeyNow(note.Key, note.Velocity);
    }
    if (nextNote_ >= song.Notes.size() && songFrame_ >= end) {
      // A looped song of zero length would restart here forever without rendering a frame.
      if (loop_ && end > 0) {
        nextNote_ = 0;
        songFrame_ = 0;
        continue;
      }
      playing_ = false;  // the last sounds ring out
      ended_.store(play_, std::memory_order_release);
      break;
    }
    std::uint64_t until = end;
    if (nextNote_ < song.Notes.size()) until = FrameOf(song.Notes[nextNote_].Seconds);
    // With 256 frames asked and a note at song frame 100, the pieces are 100 frames and then at
    // most 156.
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(frames - done, std::max<std::uint64_t>(1, until - songFrame_)));
    mixer_.Render(out + done * channels, piece);
    songFrame_ += piece;
    done += piece;
  }
  position_.store(songFrame_, std::memory_order_release);
  if (done < frames) mixer_.Render(out + done * channels, frames - done);
}

}  // namespace zb6
