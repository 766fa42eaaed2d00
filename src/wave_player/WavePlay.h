#pragma once
// TPlayerWave: a non-visual component that plays one wave sound, from a file, a compiled-in
// resource or memory, through the platform's sound call. All its logic is the choice of that
// call's arguments (PlaySoundArguments); it keeps no state between plays.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/toolkit/Component.h"

namespace zb6 {

enum TWhereWave : std::uint8_t {
  wwInFile = 0,      // a file named by WaveName
  wwInResource = 1,  // a resource named by WaveName
  wwInRAM = 2,       // a wave image in memory at WaveData
};

// The three arguments of one sound call. Sound points into the name it was made from (or is
// the wave image's address), so it lives only as long as that name.
struct TPlaySoundArguments {
  const char* Sound = nullptr;
  void* Module = nullptr;
  std::uint32_t Flags = 0;
};

// The arguments Play passes: by WhereWave the sound (the name's text, never null, or the
// image's address) and the base flag (file, resource or memory), plus loop and async as set.
// The module is always null; nothing else is added and no combination is refused.
TPlaySoundArguments PlaySoundArguments(const std::string& WaveName, const void* WaveData,
                                       TWhereWave WhereWave, bool Loop, bool Async);

// The sound call Play makes; the platform's PlaySound unless a test puts its own in place.
using TPlaySoundCall = std::function<bool(const char* sound, void* module, std::uint32_t flags)>;
// Puts `call` in place (an empty function restores the platform's) and gives back the one before.
TPlaySoundCall SetPlaySoundCall(TPlaySoundCall call);

class TPlayerWave : public TComponent {
 public:
  using TComponent::TComponent;

  // WaveName, WhereWave (default wwInFile), Loop and Async; WaveData is not stored.
  void DescribeProperties(TPropertyList& Properties) override;

  // Plays the sound the fields describe (synchronously unless Async); true if the call succeeded.
  // Raises nothing.
  bool Play();
  // Stops the sound that plays, whoever started it. Raises nothing.
  void Stop();

  const std::string& WaveName() const { return waveName_; }
  void SetWaveName(const std::string& value) { waveName_ = value; }
  TWhereWave WhereWave() const { return whereWave_; }
  void SetWhereWave(TWhereWave value) { whereWave_ = value; }
  bool Loop() const { return loop_; }
  void SetLoop(bool value) { loop_ = value; }
  bool Async() const { return async_; }
  void SetAsync(bool value) { async_ = value; }

  // Not published: the start of a wave image, used only with wwInRAM. The image must stay valid
  // for the call (the platform copies it, so also while an async sound plays on).
  const void* WaveData() const { return waveData_; }
  void SetWaveData(const void* value) { waveData_ = value; }

 private:
  std::string waveName_;
  const void* waveData_ = nullptr;
  TWhereWave whereWave_ = wwInFile;
  bool loop_ = false;
  bool async_ = false;
};

}  // namespace zb6
