#pragma once

#include <string>
#include <string_view>

#include "kit/Windows1252.h"

namespace zb6 {

// What one text field of the kit file can hold, decided in one place for the writer, the transfer,
// the pad name edit and the whole-kit check, so that all of them say the same thing. A field
// cannot hold a comma, a CR or an LF (each would shift every later field or line), nor anything
// Windows-1252 cannot represent.

// What a refused save's message starts with, before the holder and the problem.
inline constexpr std::string_view SaveRefusalPrefix = "Cannot save the kit: ";

// The texts by the names the messages give them.
inline constexpr std::string_view KitNameHolder = "the kit name";
inline constexpr std::string_view SampleDirectoryHolder = "the sample directory";
inline constexpr std::string_view CopyrightHolder = "the copyright text";
// "pad 3: the pad name"
std::string PadNameHolder(int pad);
// "pad 3, zone 2: the sample file name"
std::string SampleFileNameHolder(int pad, int zone);

// The field as the file holds it, Windows-1252, or a Problem that follows the text's name
// ("contains a comma", "contains the character U+4E2D, which Windows-1252 cannot represent").
TWindows1252Result KitFieldBytes(std::string_view utf8);

// The holder's name and the problem ("pad 3, zone 2: the sample file name contains a comma"), or
// empty when the file can hold the text. A save refuses with "Cannot save the kit: " and this.
std::string KitFieldProblem(std::string_view holder, std::string_view utf8);

// The same for the window: what it shows as a pad name is typed or a file is transferred.
std::string PadNameProblem(int pad, std::string_view name);
std::string SampleFileNameProblem(int pad, int zone, std::string_view fileName);

}  // namespace zb6
