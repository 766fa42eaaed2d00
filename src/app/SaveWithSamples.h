#pragma once
// File > Save kit with samples…: the kit file and a copy of every sample it uses go into the
// folder of the name the user gives, so that the folder is complete for the instrument; the
// sample directory text stays as typed. Afterwards the document is the kit as written, its zones
// pointing at the copies, saved to that file: one undo step brings back the kit before.

#include <optional>
#include <string>

namespace zb6 {

class TEditing;

inline constexpr const char* kSaveWithSamplesTitle = "Save kit with samples";

// A kit the check refuses asks for no folder; what it only warns about is asked after the name,
// in one question, and not again once accepted for that kit file. `kitFile`, when given, is the
// kit file the user already chose in the save's own question (in the folder the samples go to):
// neither the dialog nor the question comes again. Returns the kit file written, or nothing when
// nothing was (the user was told why, or cancelled).
std::optional<std::string> SaveKitWithSamples(TEditing& editing, const std::string& kitFile = {});

}  // namespace zb6
