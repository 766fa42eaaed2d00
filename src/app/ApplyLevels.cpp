/*
 * Asks whether the zones' levels should go into the sample copies, makes the copies if so, and
 * asks once more if some of them would clip. The returned kit is the one the caller goes on to
 * write; an empty result stops the caller from writing.
 */
#include "app/ApplyLevels.h"

#include <exception>

#include "kit/collect/SampleLevel.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

std::optional<TKit> OfferToApplyLevels(const TKit& kit, const std::string& title,
                                       const QTemporaryDir& copies, const char* question) {
  const int zones = ZonesWithLevels(kit);
  if (zones == 0) return kit;
  // The question starts with a space because it completes this sentence: 3 zones with the default
  // question give "3 zones of the kit play each at a level of its own, ...".
  if (!ConfirmYesNo((zones == 1 ? std::string("1 zone of the kit plays")
                                 : std::to_string(zones) + " zones of the kit play each") +
                    question))
    return kit;
  TLevelsApplied applied;
  try {
    // Thrown inside the try so that it ends in the same message as a failed copy.
    if (!copies.isValid()) throw std::runtime_error("no temporary folder for the copies");
    applied = ApplyZoneLevels(kit, copies.path().toStdString());
  } catch (const std::exception& failure) {
    ShowErrorMessage(std::string("Cannot apply the zone levels: ") + failure.what());
    return std::nullopt;
  }
  // The copies exist by now; cancelling leaves them in the caller's temporary folder and only
  // withholds the kit that refers to them.
  if (!applied.Clipping.empty() &&
      !ShowListDialog({title,
                       "At their levels these copies would clip: their peaks lie above full scale "
                       "and would be cut. Apply the levels anyway, or cancel and lower them in the "
                       "overview:",
                       applied.Clipping, "Apply anyway", "Cancel"}))
    return std::nullopt;
  return applied.Kit;
}

}  // namespace zb6
