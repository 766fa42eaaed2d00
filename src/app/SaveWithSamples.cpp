#include "app/SaveWithSamples.h"

#include <filesystem>
#include <vector>

#include "app/ApplyLevels.h"
#include "app/CollectSamples.h"
#include "editing/DialogStart.h"
#include "editing/Editing.h"
#include "kit/KitFileName.h"
#include "kit/TempFile.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace fs = std::filesystem;

std::optional<std::string> SaveKitWithSamples(TEditing& editing, const std::string& kitFile) {
  const TKitDocument& document = editing.Document();
  // Before any dialog: a sample the editor cannot find cannot be copied, whatever the folder.
  const std::vector<std::string> missing = editing.Files().SamplesNotFound();
  if (!missing.empty()) {
    ShowListDialog({kSaveWithSamplesTitle,
                    "The kit cannot be saved with its samples: these samples are missing. File > "
                    "Locate samples\u2026 can look for them.",
                    missing, "Close", ""});
    return std::nullopt;
  }
  if (const std::string refusal = editing.Files().CheckBeforeSave().Refusal; !refusal.empty()) {
    ShowErrorMessage(refusal);
    return std::nullopt;
  }

  fs::path chosen = kitFile;
  // Given a kit file, the save's own question has asked about the kit check's warnings.
  TSaveAsk ask;
  if (chosen.empty()) {
    // The folder is where the name is typed: the dialog can make a new one.
    TSaveDialog dialog(nullptr);
    dialog.SetTitle(std::string(kSaveWithSamplesTitle) + " (the samples go beside the kit file)");
    dialog.SetFilter("kit files|*.txt");
    dialog.SetOptions(ofOverwritePrompt);
    dialog.TargetFileName = [](const std::string& typed) { return KitOutputPath(typed); };
    dialog.SetFileName(
        DialogStart(document, document.FileName().empty() ? "drumkit.txt" : document.FileName()));
    if (!dialog.Execute()) return std::nullopt;
    chosen = dialog.FileName();
    ask = editing.Files().SaveWithSamplesQuestion(chosen.string());
  }
  chosen = fs::absolute(chosen).lexically_normal();

  const QTemporaryDir levelled(QString::fromStdString(OwnTempFolderTemplate()));
  const std::optional<TKit> kit = OfferToApplyLevels(document.Kit(), kSaveWithSamplesTitle, levelled);
  if (!kit) return std::nullopt;
  const TCollectedKit collected =
      CollectSamples({*kit, document.Texts(), chosen.parent_path().string(),
                      chosen.filename().string(), kSaveWithSamplesTitle, false,
                      ask.Ask ? ask.Text : std::string(), true});
  if (collected.Cancelled)
    editing.StatusLine().Show("Saving with samples was cancelled; " + collected.Plan.Folder +
                              " is as it was.");
  if (!collected.Saved) return std::nullopt;
  // Before the kit is adopted, which remembers them with the kit file.
  if (ask.Ask) editing.Files().AcceptWarnings(collected.Plan.KitPath, ask.Accepting);
  editing.Files().AdoptCollectedKit(collected.Plan);
  return collected.Plan.KitPath;
}

}  // namespace zb6
