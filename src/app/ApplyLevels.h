#pragma once
// Before the samples are copied for the instrument or another sampler (Save kit with samples, the
// exports): the zones' levels are offered to be applied to the copies, with a warning that names
// each copy that would clip and its peak. The kit file cannot hold a level; an exported file
// gives a level not applied its own field instead.

#include <QTemporaryDir>
#include <optional>
#include <string>

#include "kit/Kit.h"

namespace zb6 {

inline constexpr const char* kApplyLevelsQuestion =
    " at a level of its own, which the copies cannot carry otherwise. Apply the levels to the "
    "copies of the samples?\n\nNo: the copies are the samples as recorded, and the editor keeps "
    "the levels.";
inline constexpr const char* kApplyLevelsToSfzQuestion =
    " at a level of its own. Apply the levels to the copies of the samples?\n\nNo: the copies are "
    "the samples as recorded, and the SFZ file gives each zone its level (volume=).";
inline constexpr const char* kApplyLevelsToHydrogenQuestion =
    " at a level of its own. Apply the levels to the copies of the samples?\n\nNo: the copies are "
    "the samples as recorded, and drumkit.xml gives each zone its level (the layer's gain).";

// `kit` itself when no zone has a level or the user declines `question` (the end of a sentence
// that counts the zones); with the levels applied (copies made in `copies`, see ApplyZoneLevels,
// each applied level 0) when the user accepts and, should a copy clip, accepts again. Empty when the user cancels at the clipping warning or a copy cannot be made (said in
// an error message): nothing is to be written.
std::optional<TKit> OfferToApplyLevels(const TKit& kit, const std::string& title,
                                       const QTemporaryDir& copies,
                                       const char* question = kApplyLevelsQuestion);

}  // namespace zb6
