#pragma once

#include <string>

#include "kit/Kit.h"
#include "kit/formats/KitExport.h"

namespace zb6 {

// Writes the kit as a Hydrogen drum kit: `path` is the kit's folder (made when missing; the file
// is drumkit.xml in it) or a path ending in ".xml". The kit is named after its folder. Each
// exported pad becomes an instrument in pad order:
//
//   <instrument> <id>n</id> <name>pad name</name> ... <muteGroup>g or -1</muteGroup>
//     <midiOutNote>root key</midiOutNote> ...
//     <instrumentComponent> <component_id>0</component_id> <gain>1</gain>
//       <layer> <filename>relative path</filename> <min/> <max/> <gain>1</gain> <pitch>0</pitch>
//
// as the schema Hydrogen publishes for drumkit.xml requires. A zone of velocities low..high
// becomes min (low - 0.5) / 127 and max (high + 0.5) / 127 (0 and 1 at the ends), so that no
// MIDI velocity falls on a boundary however the numbers are rounded. Throws EKitSaveError when
// the file cannot be written or a name is not UTF-8.
TExportResult ExportHydrogenKit(const TKit& kit, const std::string& path,
                                const TSampleLocator& locate = RecordedSamplePath);

}  // namespace zb6
