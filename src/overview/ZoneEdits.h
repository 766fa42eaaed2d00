#pragma once
// What the overview changes in the kit, each as one undo step of the document, after the
// transfer's checks: a zone's sample moved or copied onto another zone, and a zone emptied.
// Files dropped from outside go through the designed window's own drop.

#include <string>

namespace zb6 {

class TZb6EditorForm;

// The result of one edit: Done, or why not (nothing changed); Text is the status line's either way.
struct TZoneEditResult {
  bool Done = false;
  std::string Text;
};

class TZoneEdits {
 public:
  explicit TZoneEdits(TZb6EditorForm& form) : form_(form) {}

  // Why a zone may not receive a drop at all, before any file is read: the pad does not play
  // the zone, or `files` samples starting there would not fit; empty when it may.
  std::string TargetRefusal(int pad, int zone, int files) const;

  // The sample of zone `fromZone` of pad `fromPad` goes to zone `toZone` of pad `toPad`. A move
  // onto a zone that holds a sample swaps the two, so that nothing is lost; a copy replaces it.
  TZoneEditResult MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone, bool copy);
  // The zone holds no sample afterwards.
  TZoneEditResult Empty(int pad, int zone);

 private:
  TZb6EditorForm& form_;
};

}  // namespace zb6
