#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/Kit.h"
#include "kit/SampleMemory.h"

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

// The whole lookup of an opened kit: first where this editor last saw each sample, if the file
// there is still the same (see FindRememberedSamples), then the folders of SampleFolders; the
// zones' remembered levels come back too (RecallLevels). Returns
// the number of slots with a FileName and still no Path.
int FindSamplesOfKitFile(TKit& kit, const std::string& kitFile, std::string_view sampleDirectory,
                         const TSampleMemory& memory);
// The same with what is remembered in `memoryFolder` (empty: nothing is), the kit's remembered
// velocity sensitivity with it: the editor's open and the command-line renderer both look so.
int FindSamplesOfKitFileIn(const std::string& memoryFolder, TKit& kit, const std::string& kitFile,
                           std::string_view sampleDirectory);

// Locate samples in a folder the user picks, its subfolders included.
struct TTreeSearch {
  // Folders below the chosen one that are looked into: a pick of "/" or of a home folder must
  // end.
  int MaxDepth = 8;
  // Called before each folder is listed, with the number of folders listed so far and the folder;
  // false cancels the search. May be empty.
  std::function<bool(int foldersDone, const std::string& folder)> Progress;
  // The size each zone's sample had where this editor last saw it, by pad and zone; a file of
  // that size is taken before others of the name.
  const TSampleMemory* Memory = nullptr;
};

struct TTreeSearchResult {
  // Slots with a FileName and still no Path.
  int Missing = 0;
  // Slots the search filled.
  int Found = 0;
  int FoldersDone = 0;
  // The search was cancelled: the kit is as it was.
  bool Cancelled = false;
};

// Fills the Path of every slot that has a FileName and no Path from the files in `root` and its
// subfolders (symbolic links to folders followed, each folder once, so a link loop ends; folders
// that cannot be read are passed by). Names match with their case ignored. Among several files
// of a name the first of: the remembered size, the exact name, the fewest folders down, the
// smallest path in byte order.
TTreeSearchResult FindSamplesInTree(TKit& kit, const std::string& root,
                                    const TTreeSearch& search = {});

}  // namespace zb6
