#pragma once
// Before the samples are copied for the instrument or another sampler (Save kit with samples, the
// exports): the zones' levels, which the copies cannot carry otherwise, are offered to be applied
// to them, with a warning that names each copy that would clip and its peak.

#include <QTemporaryDir>
#include <optional>
#include <string>

#include "kit/Kit.h"

namespace zb6 {

inline constexpr const char* kApplyLevelsQuestion =
    " at a level of its own, which the copies cannot carry otherwise. Apply the levels to the "
    "copies of the samples?\n\nNo: the copies are the samples as recorded, and the editor keeps "
    "the levels.";

// `kit` itself when no zone has a level or the user declines; with the levels applied (copies
// made in `copies`, see ApplyZoneLevels) when the user accepts and, should a copy clip, accepts
// again. Empty when the user cancels at the clipping warning or a copy cannot be made (said in
// an error message): nothing is to be written.
std::optional<TKit> OfferToApplyLevels(const TKit& kit, const std::string& title,
                                       const QTemporaryDir& copies);

}  // namespace zb6
