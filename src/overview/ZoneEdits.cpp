/*
 * Reads the kit, decides whether an edit may happen, and only then hands the document a lambda
 * that writes it. Each early return comes before that call, so a refusal leaves the kit as it was.
 * A result with Done false and an empty Text means there was nothing to do; a refusal carries a
 * sentence for the user.
 */
#include "overview/ZoneEdits.h"

#include "document/KitDocument.h"
#include "editor_window/zb6Edit.h"
#include "overview/CellText.h"

namespace zb6 {

namespace {

std::string ZoneWords(int pad, int zone) {
  return "pad " + std::to_string(pad) + ", zone " + std::to_string(zone);
}

}  // namespace

std::string TZoneEdits::TargetRefusal(int pad, int zone, int files) const {
  // `pad` indexes Pads unchecked, so it has to be a valid pad already.
  const int zones = form_.Document().Kit().Pads[pad].Zones;
  if (zones < 1 || zones > ZonesPerPad) return "the pad's zone count is not 1 to 4";
  if (zone > zones) return kIncreaseZonesMessage;
  // Only the first zone is held against the pad's own zone count; the last one is held against
  // ZonesPerPad. Two files from zone 3 end at zone 4 and fit, three would end at 5 and are
  // refused.
  if (zone + files - 1 > ZonesPerPad) return "a pad holds at most 4 zones";
  return {};
}

TZoneEditResult TZoneEdits::MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone,
                                       bool copy) {
  if (fromPad == toPad && fromZone == toZone) return {};
  const TKit& kit = form_.Document().Kit();
  // Held by value: in a swap the second put still needs the target's old sample after the first
  // has overwritten its slot.
  const TSound source = kit.Sounds[kit.SoundSlot(fromPad, fromZone)];
  const TSound target = kit.Sounds[kit.SoundSlot(toPad, toZone)];
  if (source.FileName.empty()) return {false, ZoneWords(fromPad, fromZone) + " holds no sample."};
  if (std::string refusal = TargetRefusal(toPad, toZone, 1); !refusal.empty())
    return {false, Sentence("Cannot drop on " + ZoneWords(toPad, toZone) + ": " + refusal)};
  const bool swap = !copy && !target.FileName.empty();

  // The transfer's checks, for each sample that lands somewhere new.
  const auto refusal = [this](int pad, int zone, const TSound& sound) -> std::string {
    // A name without a path marks a sample whose file is not there, so there is no path to give
    // SampleRefusal.
    if (sound.Path.empty()) return "the sample " + sound.FileName + " is missing";
    return form_.SampleRefusal(pad, zone, sound.Path);
  };
  std::string why = refusal(toPad, toZone, source);
  // In a swap the target's sample lands in the source zone and has to pass there too. The first
  // reason found is the one reported.
  if (why.empty() && swap) why = refusal(fromPad, fromZone, target);
  // The undo step's name, and the status line's once done.
  const std::string to = ZoneWords(toPad, toZone);
  // Reads "swap pad 1, zone 2 with pad 3, zone 1", or "move kick.wav to pad 3, zone 1".
  const std::string what =
      swap ? ZoneWords(fromPad, fromZone) + " with " + to : source.FileName + " to " + to;
  const std::string verb = copy ? "copy " : swap ? "swap " : "move ";
  const std::string done = copy ? "Copied " : swap ? "Swapped " : "Moved ";
  if (!why.empty()) return {false, Sentence("Cannot " + verb + what + ": " + why)};

  form_.Document().EditPads(verb + what, [&](TKit& edited) {
    const auto put = [&edited](int pad, int zone, const TSound& sound) {
      TSound& slot = edited.Sounds[edited.SoundSlot(pad, zone)];
      slot.FileName = sound.FileName;
      slot.Path = sound.Path;
      // As a transfer leaves its trace.
      slot.Pad = pad;
      slot.Zone = zone;
    };
    put(toPad, toZone, source);
    if (swap) {
      put(fromPad, fromZone, target);
    } else if (!copy) {
      // The vacated slot keeps its Pad and Zone; an empty FileName is what marks it as holding no
      // sample.
      TSound& slot = edited.Sounds[edited.SoundSlot(fromPad, fromZone)];
      slot.FileName.clear();
      slot.Path.clear();
    }
  });
  return {true, done + what + "."};
}

TZoneEditResult TZoneEdits::Empty(int pad, int zone) {
  const TKit& kit = form_.Document().Kit();
  const TSound& sound = kit.Sounds[kit.SoundSlot(pad, zone)];
  if (sound.FileName.empty()) return {};
  // Copied because `sound` refers into the kit, where the edit clears the name that the closing
  // message still needs.
  const std::string name = sound.FileName;
  form_.Document().EndMerging();
  form_.Document().EditPad(pad, "empty " + ZoneWords(pad, zone), [zone](TPadState& state) {
    state.Zone(zone).FileName.clear();
    state.Zone(zone).Path.clear();
  });
  return {true, "Emptied " + ZoneWords(pad, zone) + " (" + name + ")."};
}

}  // namespace zb6
