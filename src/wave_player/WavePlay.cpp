/*
 * Turns a component's stored fields into one call of a replaceable sound function. Play builds the
 * arguments from the fields and passes them to the function held by CurrentCall, while Stop calls
 * the same function directly. SetPlaySoundCall swaps that function for the whole process, so it
 * affects every component.
 */
#include "wave_player/WavePlay.h"

#include <exception>
#include <vector>

#include "player/PlaySound.h"
#include "platform/toolkit/ClassRegistry.h"
#include "platform/toolkit/PropertyList.h"

namespace zb6 {
namespace {

// The comma expression yields true once the class is registered, which happens during static
// initialisation.
const bool kRegistered = (RegisterComponentClass<TPlayerWave>("TPlayerWave"), true);

// Built on first use, so it does not depend on the order of static initialisers.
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
    // A value outside the enum is also treated as a file name.
    case wwInFile:
    default:
      arguments.Sound = WaveName.c_str();
      arguments.Flags = SND_FILENAME;
      break;
  }
  if (Loop) arguments.Flags |= SND_LOOP;
  if (Async) arguments.Flags |= SND_ASYNC;
  return arguments;
}

TPlaySoundCall SetPlaySoundCall(TPlaySoundCall call) {
  // The move leaves the slot unspecified, so the next line must refill it; it never stays empty.
  TPlaySoundCall previous = std::move(CurrentCall());
  CurrentCall() = call ? std::move(call) : TPlaySoundCall(&PlaySound);
  return previous;
}

void TPlayerWave::DescribeProperties(TPropertyList& Properties) {
  TComponent::DescribeProperties(Properties);
  static const std::vector<std::string> kWhereWaves{"wwInFile", "wwInResource", "wwInRAM"};
  // Only WhereWave declares a default; the others are always stored.
  Properties.AddString(
      "WaveName", [this] { return waveName_; }, [this](const std::string& v) { waveName_ = v; });
  Properties.AddEnum<TWhereWave>(
      "WhereWave", kWhereWaves, [this] { return whereWave_; },
      [this](TWhereWave v) { whereWave_ = v; }, wwInFile);
  Properties.AddBoolean(
      "Loop", [this] { return loop_; }, [this](bool v) { loop_ = v; });
  Properties.AddBoolean(
      "Async", [this] { return async_; }, [this](bool v) { async_ = v; });
}

bool TPlayerWave::Play() {
  // Sound points into waveName_ itself, not a copy, so the name must not change during the call.
  const TPlaySoundArguments arguments =
      PlaySoundArguments(waveName_, waveData_, whereWave_, loop_, async_);
  try {
    return CurrentCall()(arguments.Sound, arguments.Module, arguments.Flags);
  } catch (const std::exception&) {
    return false;
  }
}

void TPlayerWave::Stop() {
  try {
    CurrentCall()(nullptr, nullptr, 0);
  } catch (const std::exception&) {
  }
}

}  // namespace zb6
