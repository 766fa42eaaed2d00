/*
 * Goes through the copies of unsaved changes left in a folder and asks about each in turn, until
 * one is restored or none is left. A copy is deleted once it has been restored, confirmed as
 * discarded or found unreadable; otherwise it stays on disk. The small helpers word the kit's
 * name, time and contents for the dialogs and the status line.
 */
#include "app/RecoveryOffer.h"

#include <QDateTime>
#include <vector>

#include "editing/Editing.h"
#include "kit/Names.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {

// The bare name, to begin a sentence with; KitWords gives it with its article for use inside one.
// An empty file name means a kit never saved.
std::string KitName(const TRecoveredKit& kit) {
  return kit.FileName.empty() ? "untitled kit" : FileNameOf(kit.FileName);
}

std::string KitWords(const TRecoveredKit& kit) {
  return kit.FileName.empty() ? "an untitled kit" : "the kit " + FileNameOf(kit.FileName);
}

// Local time in digits: the same for every language the desktop speaks.
std::string WhenKept(const TRecoveredKit& kit) {
  return kit.Saved.toLocalTime().toString("yyyy-MM-dd HH:mm").toStdString();
}

// What the user may recognise the kit by.
std::vector<std::string> Details(const TRecoveredKit& kit) {
  // Counts zones that name a sample file, and pads with at least one such zone: three zones on pad
  // 1 and one on pad 5 give "Samples: 4 on 2 pads".
  int samples = 0;
  int pads = 0;
  for (int pad = 1; pad <= PadCount; ++pad) {
    int held = 0;
    for (int zone = 1; zone <= ZonesPerPad; ++zone)
      held += kit.Kit.Sounds[kit.Kit.SoundSlot(pad, zone)].FileName.empty() ? 0 : 1;
    samples += held;
    pads += held > 0 ? 1 : 0;
  }
  return {"Kit file: " + (kit.FileName.empty() ? "none, never saved" : kit.FileName),
          "Kept at: " + WhenKept(kit),
          "Samples: " + std::to_string(samples) + " on " + std::to_string(pads) +
              (pads == 1 ? " pad" : " pads")};
}

void Restore(TEditing& editing, const TRecoveredKit& kit) {
  // The result tells whether the kit file changed on disk after the copy was kept, which adds the
  // second sentence.
  const bool changed = editing.Files().Restore(kit);
  std::string text = "Restored the unsaved changes to " + KitWords(kit) + " kept at " +
                     WhenKept(kit) + ". Save the kit to keep them.";
  // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal before a
  // string.
  if (changed)
    text.append(" ")
        .append(KitName(kit))
        .append(" changed on disk since then: a save asks before writing over it, and Reload "
                "takes it as it is now.");
  editing.StatusLine().Show(text);
}

}  // namespace

std::string RecoveryQuestion(const TRecoveredKit& kit) {
  return "ZB6edit did not end cleanly. It kept the unsaved changes to " + KitWords(kit) + " at " +
         WhenKept(kit) + ". Restore them, or discard them?";
}

bool OfferRecovery(TEditing& editing, const std::string& folder) {
  std::vector<TRecoveryOffer> offers = TKitRecovery::LeftBehind(folder);
  // Walked from the back: the newest-first order rests on LeftBehind putting the newest copy last.
  for (auto offer = offers.rbegin(); offer != offers.rend(); ++offer) {
    if (!offer->Read.Kit) {
      ShowErrorMessage(
          "Unsaved changes that ZB6edit kept when it did not end cleanly cannot be "
          "restored: " +
          offer->Read.Refusal + ". The copy " + offer->File + " is removed.");
      // Removed after the reason was shown, so the same message does not return at every start;
      // the older copies are still offered.
      TKitRecovery::Remove(offer->File);
      continue;
    }
    const TRecoveredKit& kit = *offer->Read.Kit;
    const std::vector<std::string> lines = Details(kit);
    if (ShowListDialog({"Restore kit", RecoveryQuestion(kit), lines, kRestoreText, kDiscardText})) {
      Restore(editing, kit);
      // Only after the edits are in the kit, so the copy stays on disk until then. Older copies
      // are left for the next start.
      TKitRecovery::Remove(offer->File);
      return true;
    }
    // Reached by any answer but Restore. A No here keeps the copy and goes on to the next one.
    if (ConfirmYesNo("Discard the unsaved changes to " + KitWords(kit) +
                     "? They cannot be brought back."))
      TKitRecovery::Remove(offer->File);
  }
  return false;
}

}  // namespace zb6
