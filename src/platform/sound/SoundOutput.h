#pragma once
// Where the sound engine's frames go: the device (AlsaOutput), or in a test a recording fake.
// Used by one thread at a time: the engine's stream thread.

#include <cstddef>
#include <string>

namespace zb6 {

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  // Starts the audio system and opens the device, if not done yet; false when there is no
  // device (a later call tries again). Once open, Channels() and Rate() tell the shape in which
  // it takes interleaved float frames; the shape stays until the output is closed.
  virtual bool Open() = 0;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;

  // Blocks until the device has taken all `count` frames. False when it fails; the output is
  // then closed, and the next Open opens it again.
  virtual bool Write(const float* frames, std::size_t count) = 0;
  // The silence that, written after a sound, pushes all of it through to be heard: the
  // device's buffer and a margin. Once the device has taken that, stopping cuts only silence.
  virtual std::size_t DrainFrames() const = 0;
  // Drops what the device has not played yet and gets ready for the next sound.
  virtual void Stop() = 0;
  // Frames written that have not been heard yet, while the device plays (0 before it has
  // started): the engine keeps this near its lead, so a new sound is heard soon after it is
  // asked for.
  virtual std::size_t Queued() const = 0;
  // How often the device ran dry since it was opened (it then went on after a gap).
  virtual std::size_t Underruns() const { return 0; }
  // Why the last Open or Write failed, in words for the user; empty when nothing failed.
  virtual std::string Failure() const { return {}; }
};

}  // namespace zb6
