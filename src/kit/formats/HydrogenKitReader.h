#pragma once

#include <string>

#include "kit/formats/ImportFiles.h"
#include "kit/formats/ImportResult.h"
#include "kit/formats/ImportedKit.h"

namespace zb6 {

// Imports a Hydrogen drum kit: `path` is its drumkit.xml or the folder holding it.
//
// Layout read (namespace prefixes ignored):
//   <drumkit_info> <name/> ... <instrumentList>
//     <instrument> <name/> <muteGroup/> <midiOutNote/> ...
//       <instrumentComponent> <layer> <filename/> <min/> <max/> ... </layer> ...    newer kits
//       or <layer> directly in <instrument>                                         older kits
//       or one <filename/> directly in <instrument>                                 oldest kits
// min and max are velocities from 0 to 1; file names are relative to the kit's folder.
//
// Mapping: the instruments with samples become pads 1..18 in the kit's order, named as in the
// kit, keyed by midiOutNote (else 36 + their place, Hydrogen's own default). Layers become zones
// as the shared rules say; of several components with samples the first is taken. Instruments
// of one muteGroup (0 and above) cut each other off and get one group index, the muteGroup
// itself when it is 1..127 and free. Each layer's level (its gain with its component's and the
// instrument's volume and gain), pitch (layer pitch and pitchOffset) and pan (pan, or the older
// pan_L/pan_R) go to the report and the zone levels.
//
// Refused with EKitImportError naming file and line: XML that is not well formed or not UTF-8,
// any DOCTYPE (and so any entity declaration), another root element, numbers out of range or
// malformed, files beyond 4 MiB, more than 4096 instruments or 65536 layers, and a kit in which
// no instrument has a sample.
TImportResult ImportHydrogenKit(const std::string& path);
TImportResult ImportHydrogenKit(const std::string& path, TImportFiles& files);
// What ImportHydrogenKit builds the kit from (`path`: the drumkit.xml), for a choice first.
TImportSource ReadHydrogenKit(const std::string& path, TImportFiles& files);

}  // namespace zb6
