#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kit/Kit.h"

namespace zb6 {

// Where the samples of an opened kit are looked for. The kit file holds bare file names; kits are
// often made on another machine (Windows paths in the sample directory text), so the samples are
// looked for near the kit file first.

// The last part of a sample directory text, after its last "\" or "/" (trailing ones ignored):
// "C:\samples\rock\" gives "rock". Empty when there is none, or when it is a drive ("C:"), "." or
// "..".
std::string SampleDirectoryLastPart(std::string_view sampleDirectory);

// The folders to look in, in this order, each once and only those that are folders here, as
// absolute paths: the kit file's folder; the folder in it named as the last part of the sample
// directory text; the sample directory text itself when it is an absolute path of a folder here.
std::vector<std::string> SampleFolders(const std::string& kitFile,
                                       std::string_view sampleDirectory);

// Fills the Path of every slot (all 72) that has a FileName and no Path yet, from the first of
// `folders` that holds a regular file of that name: in each folder the exact name first, then one
// that differs only in the case of its letters (kits made on Windows; the first such name in byte
// order wins).
// A name that holds "/" or NUL, or is "." or "..", names no file in a folder and is never found.
// Slots not found keep an empty Path, so a second call with a folder the user picks fills only
// those. Returns the number of slots with a FileName and still no Path.
int FindSamples(TKit& kit, const std::vector<std::string>& folders);

}  // namespace zb6
