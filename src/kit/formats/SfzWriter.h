#pragma once

#include <string>

#include "kit/Kit.h"
#include "kit/formats/KitExport.h"

namespace zb6 {

// Writes the kit as an SFZ instrument at `path` (replacing a file there only once the new one is
// complete), for the musician to play it in another sampler:
//
//   // <kit name>: a drum kit exported by ZB6edit ...
//
//   <global> amp_veltrack=<velocity sensitivity>
//
//   <group> group_label=<pad name> key=<root key> pitch_keycenter=<root key> loop_mode=one_shot
//           [group=g off_by=g]
//   <region> lovel=<low> hivel=<high> [volume=<level>] sample=<path relative to the file>
//                                                                       (one per zone)
//
// A zone's level (dB, hundredths) is the region's volume; a zone at 0 dB, as one whose level was
// applied to a copy, writes none, and a silent zone writes SFZ's floor, -144. A level above +6 dB,
// which SFZ 1 does not allow, is written and reported.
//
// The kit's velocity sensitivity is SFZ's amp_veltrack on SFZ's default curve, exactly.
//
// A group index g above 0 becomes group=g off_by=g, so that the pads of one group cut each other
// off. A pad name holding what SFZ would read as markup (< > = // /* line breaks) is written with
// blanks instead and reported; a pad whose sample path holds such text is left out and reported.
// Pads sharing a key are reported, since an SFZ player sounds them together (and reading the
// file back makes them one pad).
// Throws EKitSaveError when the file cannot be written.
TExportResult ExportSfz(const TKit& kit, const std::string& path,
                        const TSampleLocator& locate = RecordedSamplePath);

}  // namespace zb6
