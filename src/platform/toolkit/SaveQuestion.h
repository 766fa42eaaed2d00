#pragma once
// The question before work would be lost (closing, a reset, opening, importing or dropping
// another kit): Save / Don't save / Cancel.

#include <functional>
#include <string>

namespace zb6 {

inline constexpr const char* kSaveChoice = "Save";
inline constexpr const char* kDontSaveChoice = "Don't save";
inline constexpr const char* kCancelChoice = "Cancel";

// Asks `question`; Save runs `save` (which asks a name when the kit has none). True when the
// action may go on: the kit was saved, or the user chose not to save it. A cancelled or refused
// save stops the action as Cancel does.
bool SaveChangesFirst(const std::string& question, const std::function<bool()>& save);

}  // namespace zb6
