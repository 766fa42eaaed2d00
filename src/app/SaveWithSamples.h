#pragma once
// File > Save kit with samples…: the kit file and a copy of every sample it uses go into the
// folder of the name the user gives, so that the folder is complete for the instrument; the
// sample directory text stays as typed. Afterwards the document is the kit as written, its zones
// pointing at the copies, saved to that file: one undo step brings back the kit before.

#include <optional>
#include <string>

namespace zb6 {

class TZb6EditorForm;

inline constexpr const char* kSaveWithSamplesTitle = "Save kit with samples";

// Returns the kit file written, or nothing when nothing was (the user was told why, or cancelled).
std::optional<std::string> SaveKitWithSamples(TZb6EditorForm& form);

}  // namespace zb6
