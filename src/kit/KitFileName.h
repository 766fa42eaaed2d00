#pragma once

#include <string>
#include <string_view>

namespace zb6 {

// Directories are separated by "/". A name without directory is relative to the current directory.

// The path the kit is written to: the save dialog's name with ".txt" appended, unless it already
// ends in ".txt" (any case).
std::string KitOutputPath(std::string_view fileName);

// The kit name of the file's second line: the save dialog's name after its last "/", without a
// ".txt" ending (any case), as if the user had typed the name without it.
std::string KitName(std::string_view fileName);

}  // namespace zb6
