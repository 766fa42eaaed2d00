/*
 * Moves the selected pad and zone, recomputing the kit's CurrentSound from SoundSlot each time so
 * that the three stay in step.
 */
#include "editing/Selection.h"

#include "document/KitDocument.h"
#include "editing/EditorState.h"
#include "kit/Names.h"

namespace zb6 {

TSelection::TSelection(TKit& kit, TKitDocument& document) : kit_(kit), document_(document) {}

void TSelection::SelectPad(int pad) {
  document_.EndMerging();
  kit_.CurrentPad = pad;
  zone_ = 1;
  kit_.CurrentSound = kit_.SoundSlot(pad, zone_);
  Notify();
}

void TSelection::SelectZone(int zone) {
  const int sound = kit_.SoundSlot(kit_.CurrentPad, zone);
  // Both must match: the same zone with a different sound slot still counts as a change.
  if (zone == zone_ && sound == kit_.CurrentSound) return;
  zone_ = zone;
  kit_.CurrentSound = sound;
  Notify();
}

void TSelection::MoveToFirstPad() {
  kit_.CurrentPad = 1;
  // Keeps the zone shown, unlike SelectPad, which goes back to zone 1.
  kit_.CurrentSound = kit_.SoundSlot(1, zone_);
}

void TSelection::Start() {
  zone_ = 1;
  kit_.CurrentSound = kit_.SoundSlot(kit_.CurrentPad, zone_);
}

void TSelection::BrowserShows(const std::string& directory) {
  SampleDirectory = directory;
}

void TSelection::BrowserSelects(const std::string& directory, const std::string& selectedFile) {
  SampleDirectory = directory;
  SelectedSample = FileNameOf(selectedFile);
}

}  // namespace zb6
