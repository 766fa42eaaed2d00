#pragma once
// At start-up: the unsaved changes that an editor which crashed or was killed left behind (see
// TKitRecovery) are offered back, Restore or Discard, naming the kit and when they were kept.

#include <string>

#include "document/KitRecovery.h"

namespace zb6 {

class TEditing;

inline constexpr const char* kRestoreText = "Restore";
inline constexpr const char* kDiscardText = "Discard";

// The offer's question for `kit`: its file name (or "an untitled kit") and the local time it was
// kept.
std::string RecoveryQuestion(const TRecoveredKit& kit);

// Offers the copies left in `folder`, newest first, until one is restored. Restore makes its
// edits the kit, unsaved, with its kit file kept, so that Save writes there; Discard, once the
// user confirms it, removes the copy (not confirmed: it is offered again at the next start). A
// copy that cannot be read is told with the reason and removed. True when one was restored.
bool OfferRecovery(TEditing& editing, const std::string& folder);

}  // namespace zb6
