/*
 * Runs a list of hits as a chain: each is played through the caller's function, and the length
 * that returns sets a single-shot timer for the next. The running flag is read again after a hit,
 * as the callback may have stopped the chain.
 */
#include "overview/VelocitySweep.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/VelocityZones.h"

namespace zb6 {

std::vector<TSweepHit> SweepHits(int zones) {
  std::vector<TSweepHit> hits;
  if (zones < 1 || zones > 4) return hits;
  const TVelocityZones ranges = VelocityZonesFor(zones);
  for (int zone = zones; zone >= 1; --zone)
    hits.push_back({std::max(ranges.ZoneLow[zone], 1), zone});
  return hits;
}

TVelocitySweep::TVelocitySweep() {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, [this] { PlayNext(); });
}

int TVelocitySweep::HitIntervalMs(double seconds) {
  // The negated test also catches NaN. Otherwise 0.05 s is raised to 250 ms and gives 400 with the
  // gap, while 3 s is cut to 1500 and gives 1650.
  if (!(seconds > 0)) return UnknownHitMs + GapMs;
  const double ms = std::min(seconds * 1000.0, double{LongestHitMs});
  return std::max(static_cast<int>(std::lround(ms)), ShortestHitMs) + GapMs;
}

void TVelocitySweep::Start(std::vector<TSweepHit> hits, THitCall play,
                           std::function<void()> finished) {
  Stop();
  hits_ = std::move(hits);
  play_ = std::move(play);
  finished_ = std::move(finished);
  next_ = 0;
  running_ = true;
  PlayNext();
}

void TVelocitySweep::Stop() {
  timer_.stop();
  running_ = false;
}

void TVelocitySweep::PlayNext() {
  if (!running_) return;
  // Reached one interval after the last hit, or straight from Start() when the list is empty.
  if (next_ == hits_.size()) {
    running_ = false;
    // The caller may start another sweep from here.
    const auto finished = std::exchange(finished_, nullptr);
    if (finished) finished();
    return;
  }
  const TSweepHit hit = hits_[next_++];
  const double seconds = play_(hit);
  // The hit's caller may have stopped the sweep.
  if (running_) timer_.start(HitIntervalMs(seconds));
}

}  // namespace zb6
