#pragma once
// Words the program writes in many places: the file name of a path, a pad's zone, a sentence's
// end. One spelling each, so that the windows, the status line and the reports agree.

#include <string>
#include <string_view>

namespace zb6 {

// The part of a path after its last "/": "bd01.wav" of "/kits/rock/bd01.wav".
std::string FileNameOf(std::string_view path);
// Whether the path's name ends in `extension` (".txt"), ASCII letters in any case.
bool HasExtension(std::string_view path, std::string_view extension);
// ASCII letters made lower case; other bytes (UTF-8 included) stay as they are.
std::string LowerCase(std::string text);
// "pad 3, zone 2".
std::string ZoneWords(int pad, int zone);
// The text with a full stop, unless it ends in one already (or in "!" or "?").
std::string Sentence(std::string text);

}  // namespace zb6
