/*
 * Sounds leave here by two routes. A file goes through PlaySample to the plugged-in player, while
 * a zone is turned into a velocity and goes through PlayPadAtVelocity to the hit output. Both
 * outputs start empty, so until they are set a play returns false. The kit is only read, and
 * failures end up in the shared status line.
 */
#include "editing/SoundCall.h"

#include "analysis/SampleAnalysisCache.h"
#include "editing/EditorState.h"
#include "editing/StatusLine.h"
#include "kit/Names.h"
#include "kit/VelocityZones.h"

namespace zb6 {

TSoundCall::TSoundCall(const TKit& kit, TSampleAnalysisCache& cache, TStatusLine& status)
    : kit_(kit), cache_(cache), status_(status) {}

TSoundCall::~TSoundCall() = default;

void TSoundCall::SetOutput(TSoundOutput output) {
  output_ = std::move(output);
}

void TSoundCall::SetHitOutput(THitOutput hit) {
  hit_ = std::move(hit);
}

bool TSoundCall::PlaySample(const std::string& path, const std::string& what) {
  status_.ClearPlayFailure();
  // The player is called even with an empty path, because that call is what cuts the running sound
  // for an empty zone; the return below then keeps this case free of a message.
  if (output_.Play && output_.Play(path)) return true;
  if (path.empty()) return false;
  const std::string output = output_.Failure ? output_.Failure() : std::string();
  // Only after a failure: the probe tells why, without decoding anything. A file it finds fine
  // failed in the sound output, which says why.
  const TSampleFacts facts = cache_.Facts(path);
  if (!facts.Ok())
    status_.ShowPlayFailure("Cannot play " + what + ": the file is " + facts.Problem + ".");
  else
    status_.ShowPlayFailure("Cannot play " + what + (output.empty() ? "." : ": " + output + "."));
  return false;
}

bool TSoundCall::PlayFile(const std::string& path) {
  return PlaySample(path, FileNameOf(path));
}

bool TSoundCall::PlayPreview(const std::string& path) {
  PreviewFile = path;
  return PlayFile(path);
}

bool TSoundCall::PlayZone(int pad, int zone) {
  const int zones = kit_.Pads[pad].Zones;
  // These bounds also guard the ZoneHigh index below: with 2 zones, zone 3 is refused here.
  if (zone < 1 || zone > zones || zones > ZonesPerPad) {
    Stop();
    status_.ShowPlayFailure("Pad " + std::to_string(pad) + " plays no zone " +
                            std::to_string(zone) + ": its zone count is " + std::to_string(zones) +
                            ".");
    return false;
  }
  // The zone is worked out again from this velocity, so ZoneHigh and ZoneForVelocity must agree on
  // the ranges.
  return PlayPadAtVelocity(pad, VelocityZonesFor(zones).ZoneHigh[zone]);
}

int TSoundCall::ZoneAtVelocity(int pad, int velocity) const {
  const int zones = kit_.Pads[pad].Zones;
  if (zones < 1 || zones > ZonesPerPad) return 0;
  return ZoneForVelocity(zones, velocity);
}

bool TSoundCall::PlayPadAtVelocity(int pad, int velocity) {
  const int zone = ZoneAtVelocity(pad, velocity);
  if (zone == 0) return false;
  const TSound& sound = kit_.Sounds[kit_.SoundSlot(pad, zone)];
  // A file name without a path marks a sample that was not found; an empty zone has neither.
  if (sound.Path.empty() && !sound.FileName.empty()) {
    Stop();
    status_.ShowPlayFailure("Pad " + std::to_string(pad) + ", zone " + std::to_string(zone) +
                            ": the sample " + sound.FileName +
                            " is missing; File > Locate samples\u2026 can look for it.");
    return false;
  }
  // An empty zone plays nothing but still cuts the sound that plays, as any new play does.
  if (sound.Path.empty()) return PlaySample(sound.Path, sound.FileName);
  // Cleared before the hit, so that a reason the hit output reports stays visible.
  status_.ClearPlayFailure();
  if (!hit_) {
    status_.ShowPlayFailure("Cannot play: there is no sound output.");
    return false;
  }
  return hit_(pad, velocity);
}

void TSoundCall::Stop() {
  if (output_.Stop) output_.Stop();
}

}  // namespace zb6
