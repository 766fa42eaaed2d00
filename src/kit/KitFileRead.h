#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// The largest kit file the reader takes: 1 MiB. The largest file the editor writes (72 records)
// is a few kilobytes unless its texts are very long; anything far bigger is not a kit.
inline constexpr std::size_t KitFileSizeLimit = 1024 * 1024;

// Something the kit holds other than the file has it.
struct TKitReadWarning {
  // 1..18, or 0 for a header line.
  int Pad = 0;
  // The first line concerned, counted from 1.
  int Line = 0;
  // The whole warning, "pad 3: ..." or "line 4: ...".
  std::string Text;

  friend bool operator==(const TKitReadWarning&, const TKitReadWarning&) = default;
};

// What a kit file holds. Texts are UTF-8.
struct TKitFileContents {
  // The default kit with the file's pads laid over it: a pad the file has no record of is a
  // default pad with no sample; CurrentPad is 1. Paths are empty (see SampleSearch.h).
  TKit Kit;
  // Line 2; a save takes the kit name from the file name instead.
  std::string KitName;
  std::string SampleDirectory;
  std::string Copyright;
  // Pad by pad (header lines first), then by line.
  std::vector<TKitReadWarning> Warnings;
};

// Reads the bytes of a kit file as KitFileText writes them. Decided beyond that layout:
//   - Lines end in CR LF or LF. A CR anywhere else is refused.
//   - Line 1 is "vst samples," (the comma and trailing blanks may be missing). Lines 2 to 4 each
//     hold one text and end in a comma; the text is the line without that comma. A comma inside
//     the sample directory or copyright text is kept with a warning (a save refuses it).
//   - Records follow from line 5 on; blank lines among them are skipped. The end marker "-1" is
//     required, since a file that ends without it may have been cut short; whatever follows it is
//     ignored.
//   - A record has 14 fields; its final comma may be missing. Number fields may be surrounded by
//     blanks; text fields are taken byte for byte.
//   - Refused: a missing header line, a record with another number of fields, a number field that
//     is not a 32-bit whole number, a pad number outside 1..18, a fifth record of one pad, a byte
//     Windows-1252 leaves undefined in a text before "-1", a file over KitFileSizeLimit.
//   - Kept with a warning: records of one pad spread over the file or out of velocity order
//     (sorted by range, highest first; equal ranges keep their order); records of one pad that
//     disagree on name, key or group (the pad's first record in the file wins); velocity ranges
//     other than the zone table's (the table's will be written); non-zero values in fields 2, 3
//     and 9 to 13 (dropped); a key outside 1..127 or a group outside 0..127 (brought to the
//     nearest end, as the window's controls offer no other value); a record without a file name
//     (its pad is incomplete and a save leaves it out).
// Throws EKitReadError naming the line and the problem; nothing is returned then.
TKitFileContents ReadKitFileText(std::string_view bytes);

// Reads the kit file at `path` (a regular file of at most KitFileSizeLimit bytes). Throws
// EKitReadError: "Cannot open the kit file "<path>": " and the system's reason or the problem.
TKitFileContents ReadKitFile(const std::string& path);

// The warnings as the one message after opening lists them, a line each; empty when none.
std::string KitReadWarningText(const std::vector<TKitReadWarning>& warnings);

}  // namespace zb6
