#pragma once

#include <string>
#include <utility>

#include "kit/Kit.h"
#include "kit/collect/CollectPlan.h"
#include "kit/collect/CollectRun.h"
#include "kit/formats/KitExport.h"

namespace zb6 {

// Writes the kit as a Hydrogen drum kit, a folder that holds drumkit.xml and every sample it
// plays, since Hydrogen loads a kit's samples from its own folder only. `path` is the kit's
// folder (made when missing) or a path ending in ".xml", whose folder is the kit's. The kit is
// named after its folder; author and licence come from the kit's copyright text. Each exported
// pad becomes an instrument in pad order:
//
//   <instrument> <id>n</id> <name>pad name</name> ... <muteGroup>g or -1</muteGroup>
//     <midiOutNote>root key</midiOutNote> ...
//     <instrumentComponent> <component_id>0</component_id> <gain>1</gain>
//       <layer> <filename>file name</filename> <min/> <max/> <gain>1</gain> <pitch>0</pitch>
//
// as the schema Hydrogen publishes for drumkit.xml requires. A zone's level is its layer's gain,
// a factor (10^(dB/20), 0 for a silent zone); 1 for a zone at 0 dB, as one whose level was
// applied to a copy. A zone of velocities low..high
// becomes min (low - 0.5) / 127 and max (high + 0.5) / 127 (0 and 1 at the ends), so that no
// MIDI velocity falls on a boundary however the numbers are rounded.
//
// The samples are copied in as Save kit with samples copies them (names made safe and distinct,
// formats the instrument does not play converted to WAV, a sample already in the folder used
// where it is), and drumkit.xml is written last; a failure or a cancel leaves the folder as it
// was. A pad whose sample is missing or unreadable is left out and reported. Throws
// EKitSaveError when the folder or a file cannot be written, a name is not UTF-8, or a file of
// the folder has a sample's name and other bytes while `Conflicts` says to ask.
struct THydrogenExportOptions {
  // The kit's copyright text.
  std::string Copyright;
  // A file of the folder with a sample's name and other bytes: by default never replaced, the
  // copy takes the next free name ("bd (2).wav").
  TConflictAnswers Conflicts{{}, TConflictAnswer::KeepBoth};
  TCollectProgress Progress;
};

TExportResult ExportHydrogenKit(const TKit& kit, const std::string& path,
                                const THydrogenExportOptions& options = {});

// The texts drumkit.xml's <author> and <license> get from the kit's copyright text: the text
// itself as author, and as licence the notice it stands for ("Copyright <text>", or the text as
// it is when it starts with ©, (c) or "copyright"). Both empty for an empty text.
std::pair<std::string, std::string> HydrogenAuthorAndLicence(const std::string& copyright);

}  // namespace zb6
