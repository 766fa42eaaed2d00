#pragma once
// The one question a save asks before it writes, when it has something new to say: the kit file
// changed on disk (first), then what the kit check and the location check found, grouped under
// their headings. Warnings the user already accepted for this kit file are not asked about again
// until their words change, that is until what they name changes. No toolkit: the window shows
// the question and reports the answer.

#include <set>
#include <string>
#include <vector>

#include "kit/KitCheck.h"

namespace zb6 {

inline constexpr const char* kSaveAnywayChoice = "Save anyway";
inline constexpr const char* kOverwriteChoice = "Overwrite";
inline constexpr const char* kSaveAsChoice = "Save as\u2026";
inline constexpr const char* kSaveWithSamplesChoice = "Save with samples into one folder";
inline constexpr const char* kCancelSaveChoice = "Cancel";

struct TSaveFindings {
  std::string FileName;  // the kit file's name as the question names it
  bool ChangedOnDisk = false;
  // The kit check's warnings, then the location check's; refusing findings never get here.
  std::vector<TKitFinding> Findings;
  std::set<std::string> Accepted;
};

struct TSaveAsk {
  bool Ask = false;  // false: the save goes on without a question
  std::string Text;
  // Left to right; the last is Cancel. Overwrite or Save anyway is first.
  std::vector<std::string> Choices;
  // Never the heavier action: Save as... when the file changed on disk, else Save anyway.
  int DefaultChoice = 0;
  int SaveAs = -1;       // -1: not offered
  int WithSamples = -1;  // offered when the instrument will not find the samples
  // What the kit file's accepted warnings become when the user goes on: those the kit has now.
  std::set<std::string> Accepting;
};

TSaveAsk MakeSaveAsk(const TSaveFindings& findings);

}  // namespace zb6
