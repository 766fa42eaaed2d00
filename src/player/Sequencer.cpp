/*
 * Turns a song's note times into mixer hits while audio is rendered. Play rewinds the position;
 * Render then hits the notes due, mixes up to the next note's frame and repeats until the block is
 * full or the song ends. The song, the position and the loop flag are shared under one mutex,
 * which Render holds while it mixes the song's pieces.
 */
#include "player/Sequencer.h"

#include <algorithm>
#include <cmath>

namespace zb6 {

std::uint64_t Sequencer::FrameOf(double seconds) const {
  return static_cast<std::uint64_t>(std::llround(std::max(0.0, seconds) * mixer_.Config().Rate));
}

void Sequencer::Load(std::shared_ptr<const TMidiSong> song) {
  Stop();
  std::lock_guard lock(mutex_);
  song_ = std::move(song);
}

void Sequencer::Play(bool loop) {
  std::lock_guard lock(mutex_);
  if (!song_) return;
  loop_ = loop;
  nextNote_ = 0;
  songFrame_ = 0;
  playing_.store(true, std::memory_order_release);
}

void Sequencer::Stop() {
  {
    std::lock_guard lock(mutex_);
    // A song that has already ended returns here, so its last sounds ring out instead of being
    // stopped.
    if (!playing_.exchange(false)) return;
  }
  mixer_.StopAll();
}

void Sequencer::SetLoop(bool loop) {
  std::lock_guard lock(mutex_);
  loop_ = loop;
}

double Sequencer::PositionSeconds() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(songFrame_) / mixer_.Config().Rate;
}

void Sequencer::Render(float* out, std::size_t frames) {
  const auto channels = static_cast<std::size_t>(mixer_.Config().Channels);
  std::unique_lock lock(mutex_);
  std::size_t done = 0;
  while (done < frames && playing_.load(std::memory_order_relaxed)) {
    const TMidiSong& song = *song_;
    const std::uint64_t end = FrameOf(song.LengthSeconds);
    // The notes due now go to the mixer; it takes them at the start of the next piece.
    while (nextNote_ < song.Notes.size() && FrameOf(song.Notes[nextNote_].Seconds) <= songFrame_) {
      const TMidiNote& note = song.Notes[nextNote_++];
      mixer_.HitKey(note.Key, note.Velocity);
    }
    if (nextNote_ >= song.Notes.size() && songFrame_ >= end) {
      // Rewinding a song of length zero would never advance songFrame_, and this loop would spin
      // forever.
      if (loop_ && end > 0) {
        nextNote_ = 0;
        songFrame_ = 0;
        continue;
      }
      playing_.store(false, std::memory_order_release);  // the last sounds ring out
      break;
    }
    std::uint64_t until = end;
    if (nextNote_ < song.Notes.size()) until = FrameOf(song.Notes[nextNote_].Seconds);
    // From frame 0 with 256 frames wanted and one note ahead at frame 100, the pieces are 100 and
    // 156. Here until is above songFrame_, so the unsigned difference cannot wrap.
    const std::size_t piece = static_cast<std::size_t>(
        std::min<std::uint64_t>(frames - done, std::max<std::uint64_t>(1, until - songFrame_)));
    mixer_.Render(out + done * channels, piece);
    songFrame_ += piece;
    done += piece;
  }
  lock.unlock();
  if (done < frames) mixer_.Render(out + done * channels, frames - done);
}

}  // namespace zb6
