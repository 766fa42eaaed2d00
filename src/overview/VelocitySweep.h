#pragma once
// "Sweep": a pad played at rising velocities, one hit per zone from the softest zone to the
// loudest, each hit at the velocity where its zone begins, so that the switch points are heard
// in turn. The hits are timed by a timer on the caller's thread: the window never waits.

#include <QTimer>
#include <functional>
#include <vector>

namespace zb6 {

struct TSweepHit {
  int Velocity = 0;
  int Zone = 0;
  friend bool operator==(const TSweepHit&, const TSweepHit&) = default;
};

// For a pad with `zones` zones (1..4): the last zone first, each at its lowest velocity (1 for
// the softest, where a velocity of 0 plays nothing). Empty for any other count.
std::vector<TSweepHit> SweepHits(int zones);

class TVelocitySweep {
 public:
  // Plays one hit and answers how long it sounds, in seconds (0 or less when unknown).
  using THitCall = std::function<double(const TSweepHit& hit)>;

  // A hit lasts at least this long, so that a click of a sample is still heard as a step, and
  // at most this long, so that a long tail does not hold the next zone back.
  static constexpr int ShortestHitMs = 250;
  static constexpr int LongestHitMs = 1500;
  // For a sample whose length is not known (yet).
  static constexpr int UnknownHitMs = 800;
  // Silence between two hits.
  static constexpr int GapMs = 150;

  TVelocitySweep();
  TVelocitySweep(const TVelocitySweep&) = delete;
  TVelocitySweep& operator=(const TVelocitySweep&) = delete;

  // Plays the first hit now and each next one when the one before has sounded; `finished` runs
  // after the last one has, not after Stop(). A running sweep is stopped first.
  void Start(std::vector<TSweepHit> hits, THitCall play, std::function<void()> finished);
  // No further hit plays; the sound that plays is the caller's to stop.
  void Stop();
  bool Running() const { return running_; }

  // The time from one hit to the next for a sample `seconds` long.
  static int HitIntervalMs(double seconds);

 private:
  void PlayNext();

  QTimer timer_;
  std::vector<TSweepHit> hits_;
  std::size_t next_ = 0;
  THitCall play_;
  std::function<void()> finished_;
  bool running_ = false;
};

}  // namespace zb6
