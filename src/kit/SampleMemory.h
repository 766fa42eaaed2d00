#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "kit/Kit.h"

namespace zb6 {

// Where this editor last saw the samples of a kit file, so that reopening the kit finds them
// although the kit file holds bare names. It is kept apart from the kit file (which stays what
// the instrument reads), one small file per kit in a folder of the user's own, named after the
// kit file's canonical path; another machine or a moved kit simply has no memory and falls back
// to looking beside the kit file.

struct TRememberedSample {
  // The zone's FileName when it was remembered: a kit file edited elsewhere since names another.
  std::string FileName;
  // The full path, with the size and modification time the file had then; an empty path and a
  // size of -1 when only the level is remembered.
  std::string Path;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  // The zone's level (TSound::LevelDb), which the kit file cannot hold.
  double LevelDb = 0;

  friend bool operator==(const TRememberedSample&, const TRememberedSample&) = default;
};

// By pad (1..18) and zone (1..4).
using TSampleMemory = std::map<std::pair<int, int>, TRememberedSample>;

// The file in `memoryFolder` that holds the memory of `kitFile`; empty when the kit file cannot
// be resolved to a canonical path (it does not exist).
std::string SampleMemoryFile(const std::string& memoryFolder, const std::string& kitFile);

// What is remembered for `kitFile`; empty when nothing is, or the memory cannot be read.
TSampleMemory RecallSamples(const std::string& memoryFolder, const std::string& kitFile);
// The same from a memory file's text, kept for the kit file at `canonicalKitPath`.
TSampleMemory ReadSampleMemoryText(const std::string& text, const std::string& canonicalKitPath);
// The kit's velocity sensitivity remembered for `kitFile` (TKit::VelocitySensitivity, which the
// kit file cannot hold either); none when nothing is remembered, or by a memory older than it.
std::optional<int> RecallVelocitySensitivity(const std::string& memoryFolder,
                                             const std::string& kitFile);

// Remembers the samples of the zones 1..4 of every pad of `kit` that have a FileName and a Path to
// a regular file, for `kitFile`, replacing what was remembered; a zone whose sample is missing
// now keeps what was remembered for the same FileName, so a drive not mounted today forgets
// nothing. Each zone's level is remembered with it, also for a sample never found, and the kit's
// velocity sensitivity. Written whole through a temporary file, so a crash leaves the old memory
// or the new.
// Returns the failure in words ("cannot remember ...: reason"), or empty.
std::string RememberSamples(const std::string& memoryFolder, const std::string& kitFile,
                            const TKit& kit);

// The warnings of a save that the user accepted for `kitFile` ("Save anyway"): a save asks about
// them no more until their words change, that is until what they name changes. Kept beside the
// memory of the samples, in a file of its own. Empty when none are, or they cannot be read.
std::set<std::string> AcceptedWarnings(const std::string& memoryFolder, const std::string& kitFile);
// Replaces them (none: the file goes). Returns the failure in words, or empty.
std::string RememberAcceptedWarnings(const std::string& memoryFolder, const std::string& kitFile,
                                     const std::set<std::string>& warnings);

// Fills the Path of every zone that has a FileName and no Path where `memory` holds the same
// FileName and the file at the remembered path still has the remembered size and modification
// time. Returns the number of zones filled.
int FindRememberedSamples(TKit& kit, const TSampleMemory& memory);

// Gives every zone whose FileName is the one remembered for it the remembered level. Returns the
// number of zones with a level other than 0.
int RecallLevels(TKit& kit, const TSampleMemory& memory);

}  // namespace zb6
