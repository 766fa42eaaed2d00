#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zb6 {

// Rules for the names of sample files written beside a kit file. Names are UTF-8 in memory; the
// kit file holds them in Windows-1252, and the instrument's file system compares them without
// regard to case.

// The longest name, in bytes, that the file systems we write to take.
inline constexpr std::size_t MaxSampleNameBytes = 255;

// `name` with every character that the kit file or the instrument's file system cannot hold
// replaced by "_": a comma, a control character (CR and LF among them), / \ : * ? " < > |, a
// character Windows-1252 has no byte for, and each byte of invalid UTF-8. "." and ".." become "_"
// and "__"; a name longer than MaxSampleNameBytes loses the end of its stem. Any other name is
// returned unchanged.
std::string SafeSampleName(std::string_view name);

// `name` with its extension (from the last ".", unless that starts the name) replaced by ".wav",
// or ".wav" appended when it has none.
std::string WavSampleName(std::string_view name);

// The `number`th of several distinct files that all want `name`: "bd_01.wav" becomes
// "bd_01 (2).wav" for 2. 1 gives `name` itself.
std::string NumberedSampleName(std::string_view name, int number);

// The key under which the instrument's file system finds `name`: its Windows-1252 bytes with
// letters folded to lower case (A-Z, the accented capitals, S/Z with caron, OE and Y diaeresis).
// Empty for a name Windows-1252 cannot hold, which never meets a safe name.
std::optional<std::string> FoldedSampleName(std::string_view name);

}  // namespace zb6
