#pragma once
// The rules of editing a kit, as plain calls that either do what they are asked (one undo step of
// the kit document) or refuse with the reason in words, changing nothing. The windows and the
// menu commands show, ask and call; none decides a rule. No widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "document/KitDocument.h"
#include "editing/EditResult.h"
#include "kit/Kit.h"

namespace zb6 {

class TSampleAnalysisCache;
class TSelection;
class TStatusLine;

inline constexpr const char* kIncreaseZonesMessage = "increase velocity zones first!!!";
inline constexpr double kMinZoneLevelDb = -60.0;
inline constexpr double kMaxZoneLevelDb = 24.0;
inline constexpr const char* kNoSampleSelectedMessage =
    "No sample is selected: click a file in the list first.";

class TKitEditing {
 public:
  TKitEditing(TKit& kit, TKitDocument& document, TSampleAnalysisCache& cache, TSelection& selection,
              TStatusLine& status);
  TKitEditing(const TKitEditing&) = delete;
  TKitEditing& operator=(const TKitEditing&) = delete;

  // The default kit, pad 1 selected, with the texts of the window's design: where the document
  // starts, with nothing to undo and nothing unsaved.
  void StartWithDefaultKit(const TKitTexts& texts);

  // Why a sample file may not go into zone `zone` of pad `pad` ("pad 3, zone 2: the sample file
  // name contains a comma", "bd01.wav is truncated"), or empty when it may.
  std::string SampleRefusal(int pad, int zone, const std::string& path);
  // Puts the file into the zone; refused for a zone above the pad's count, no file, or a sample
  // refusal. The selection moves to the zone.
  TEditResult Transfer(int pad, int zone, const std::string& path);
  // While files are dragged over a pad: why the drop would be refused before any file is read
  // (more than 4; one file for a zone the pad does not play), or empty.
  std::string PadDropRefusal(int pad, int files) const;
  // Why zone `zone` of pad `pad` may not receive `files` samples, before any file is read.
  std::string ZoneDropRefusal(int pad, int zone, int files) const;
  // Audio files dropped on pad `pad`: one file goes into the selected zone, several fill zones
  // 1, 2, ... in the order of their names, the zone count rising to fit (4 at most). With
  // `firstZone` (1..4) they fill the zones from that one on, which the pad must play already. A
  // drop is refused as a transfer would be, and then changes nothing; one undo step.
  TEditResult DropSamples(int pad, std::vector<std::string> paths, int firstZone = 0);
  // The sample of one zone goes to another. A move onto a zone that holds a sample swaps the
  // two, so that nothing is lost; a copy replaces it.
  TEditResult MoveOrCopy(int fromPad, int fromZone, int toPad, int toZone, bool copy);
  TEditResult EmptyZone(int pad, int zone);
  // The level zone `zone` of pad `pad` plays its sample at, in dB (kept to kMinZoneLevelDb ..
  // kMaxZoneLevelDb, 0.1 dB steps); refused for a zone without a sample. Consecutive levels of one
  // pad are one undo step until the selection moves. The zone plays at it (PlayZone); the kit
  // file cannot hold it, so a save remembers it with the kit file (see SetSampleMemoryFolder).
  TEditResult SetZoneLevel(int pad, int zone, double levelDb);
  // How much velocity changes a hit's loudness within its zone, for the whole kit (percent, kept
  // to 0..100; see HitGain); one undo step. Remembered with the kit file as the levels are.
  void SetVelocitySensitivity(int percent);

  // The pad's fields. Consecutive edits of one field of one pad are one undo step until the
  // selection moves. The zone count is stored as typed (a pad whose count is outside 1..4 is not
  // written); the key is kept to 1..127, the group to 0..127.
  void SetPadName(int pad, const std::string& name);
  void SetZoneCount(int pad, int zones);
  void SetRootKey(int pad, int key);
  void SetGroup(int pad, int group);
  // The kit's two texts, as typed.
  void SetSampleDirectoryText(const std::string& text);
  void SetCopyrightText(const std::string& text);

  // The default kit, every zone emptied, pad 1 selected with the zone page as it was; a new kit
  // at the default velocity sensitivity.
  void Reset();

 private:
  void EditField(int pad, const char* what, std::int32_t TPad::*field, int value,
                 TMergeKind merge);

  TKit& kit_;
  TKitDocument& document_;
  TSampleAnalysisCache& cache_;
  TSelection& selection_;
  TStatusLine& status_;
};

}  // namespace zb6
