#pragma once

#include <string>
#include <string_view>

#include "kit/Kit.h"

namespace zb6 {

// A pad goes into the file when its Zones is 1..4 and each of those zones holds a file name.
bool IsCompletePad(const TKit& kit, int pad);

// The bytes of the kit file, Windows-1252 with CR LF after every line:
//
//   vst samples,
//   <kit name>,                    from the save dialog's name (KitName)
//   <sample directory>,
//   <copyright>,
//   (empty)
//   <pad>,0,0,<key>,<name>,<file>,<low>,<high>,0,0,0,0,0,<group>,   per zone of each complete pad
//   (empty)
//   -1
//   (empty)
//   ZB6edit by Weldrin
//   register to receive free updates
//   mail to: <contact address>
//
// Throws EKitSaveError naming the text when a written text holds a comma, CR or LF (it would add
// fields or lines), is not valid UTF-8, or holds a character Windows-1252 cannot hold. Texts of
// incomplete pads are not written and so not checked.
std::string KitFileText(const TKit& kit, std::string_view fileName,
                        std::string_view sampleDirectory, std::string_view copyright);

}  // namespace zb6
