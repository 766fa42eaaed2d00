#pragma once

#include <string>

#include "kit/formats/ImportFiles.h"
#include "kit/formats/ImportResult.h"
#include "kit/formats/ImportedKit.h"

namespace zb6 {

// Imports an SFZ instrument as a kit.
//
// Text: headers <control>, <global>, <master>, <group>, <region> (others, such as <curve> and
// <effect>, are skipped with their opcodes and reported); opcodes name=value, a value running to
// the end of the line or to the next name= or header, so sample paths may hold spaces; comments
// // and /* */; "#define $NAME value" replacing $NAME in the lines after it; "#include "file""
// pasted in place, its path relative to the main file's folder as sample paths are. A region
// takes the opcodes of the <global>, <master> and <group> above it, later ones overriding: a new
// <global> clears master and group, a new <master> clears group. default_path in <control> is
// put before every relative sample path; "\" separates folders as "/" does.
//
// Mapping: a region plays on its key, which is pitch_keycenter when it lies inside lokey..hikey
// and lokey otherwise (reported when the region spans several keys). The distinct keys, in
// ascending order (or as a "// pad order by key:" line lists them, see SfzPadOrder.h), become
// pads 1..18; the regions of a key become its zones by lovel/hivel. A
// pad's name is the region_label of its first region with one, else label_keyN of <control>,
// else group_label, master_label or global_label, else the name of its zone-1 sample without
// extension. Round robins are regions with the range of another (seq_position and lorand pick
// the one kept). group/off_by: pads joined by off_by, and those sharing a group number with
// them, form one set that cuts each other off, with one group index above 0 (the SFZ group
// number when it is 1..127 and free); a one-way off_by becomes mutual and is reported. volume
// and amplitude give a region's level, pan its pan, transpose, tune and the distance from
// pitch_keycenter (by pitch_keytrack) its pitch, for the report and the zone levels;
// loop_mode=one_shot is how pads play anyway.
//
// Refused with EKitImportError naming file and line: malformed headers or opcodes, numbers out
// of their range, text that is not UTF-8 outside comments, includes nested deeper than 16 or
// looping, more than 100000 regions, files beyond 8 MiB or 32 MiB of text in all, and an
// instrument in which no region plays a sample.
TImportResult ImportSfz(const std::string& path);
TImportResult ImportSfz(const std::string& path, TImportFiles& files);
// What ImportSfz builds the kit from (`path` absolute), for a choice first.
TImportSource ReadSfz(const std::string& path, TImportFiles& files);

}  // namespace zb6
