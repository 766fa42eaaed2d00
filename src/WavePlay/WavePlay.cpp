/*
 * Turns a wave's settings into a sound argument and flags, then plays them through one
 * process-wide callable that can be swapped at run time.
 */
#include "WavePlay/WavePlay.h"

#include <exception>

#include "platform/sound/PlaySound.h"

namespace zb6 {
namespace {

TPlaySoundCall& CurrentCall() {
  static TPlaySoundCall call = &PlaySound;
  return call;
}

}  // namespace

TPlaySoundArguments PlaySoundArguments(const std::string& WaveName, const void* WaveData,
                                       TWhereWave WhereWave, bool Loop, bool Async) {
  TPlaySoundArguments arguments;
  switch (WhereWave) {
    case wwInResource:
      arguments.Sound = WaveName.c_str();
      arguments.Flags = SND_RESOURCE;
      break;
    case wwInRAM:
      arguments.Sound = static_cast<const char*>(WaveData);
      arguments.Flags = SND_MEMORY;
      break;
    case wwInFile:
    // A value outside the enumeration is treated as a file name.
    default:
      arguments.Sound = WaveName.c_str();
      arguments.Flags = SND_FILENAME;
      break;
  }
  // The modifiers are added to the source flag, so a looping, asynchronous file gives SND_FILENAME
  // | SND_LOOP | SND_ASYNC.
  if (Loop) arguments.Flags |= SND_LOOP;
  if (Async) arguments.Flags |= SND_ASYNC;
  return arguments;
}

TPlaySoundCall SetPlaySoundCall(TPlaySoundCall call) {
  TPlaySoundCall previous = std::move(CurrentCall());
  // An empty callable puts PlaySound back, so Play() always has something to call; the returned
  // previous one lets the caller restore it later.
  CurrentCall() = call ? std::move(call) : TPlaySoundCall(&PlaySound);
  return previous;
}

bool TPlayerWave::Play() {
  const TPlaySoundArguments arguments = PlaySoundArguments(waveName_, waveData_, whereWave_, loop_, async_);
  try {
    return CurrentCall()(arguments.Sound, arguments.Module, arguments.Flags);
  } catch (const std::exception&) {
    // A std::exception from the call is reported like a sound that did not play.
    return false;
  }
}

}  // namespace zb6
