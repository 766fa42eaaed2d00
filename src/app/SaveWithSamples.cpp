#include "app/SaveWithSamples.h"

#include <filesystem>
#include <vector>

#include "app/CollectSamples.h"
#include "app/MissingSamples.h"
#include "editor_window/zb6Edit.h"
#include "kit/KitFileName.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"

namespace zb6 {

namespace fs = std::filesystem;

std::optional<std::string> SaveKitWithSamples(TZb6EditorForm& form) {
  TKitDocument& document = form.Document();
  // Before any dialog: a sample the editor cannot find cannot be copied, whatever the folder.
  const std::vector<std::string> missing = MissingSavedSamples(document.Kit());
  if (!missing.empty()) {
    ShowListDialog({kSaveWithSamplesTitle,
                    "The kit cannot be saved with its samples: these samples are missing. File > "
                    "Locate samples\u2026 can look for them.",
                    missing, "Close", ""});
    return std::nullopt;
  }
  if (!form.CheckBeforeSave()) return std::nullopt;

  // The folder is where the name is typed: the dialog can make a new one.
  TSaveDialog dialog(nullptr);
  dialog.SetTitle(std::string(kSaveWithSamplesTitle) + " (the samples go beside the kit file)");
  dialog.SetFilter("kit files|*.txt");
  dialog.SetOptions(ofOverwritePrompt);
  dialog.TargetFileName = [](const std::string& chosen) { return KitOutputPath(chosen); };
  dialog.SetFileName(document.FileName().empty() ? "drumkit.txt" : document.FileName());
  if (!dialog.Execute()) return std::nullopt;
  const fs::path chosen = fs::absolute(dialog.FileName()).lexically_normal();

  const TCollectedKit collected =
      CollectSamples({document.Kit(), document.Texts(), chosen.parent_path().string(),
                      chosen.filename().string(), kSaveWithSamplesTitle, false});
  if (collected.Cancelled)
    form.ShowStatus("Saving with samples was cancelled; " + collected.Plan.Folder +
                    " is as it was.");
  if (!collected.Saved) return std::nullopt;

  const TCollectPlan& plan = collected.Plan;
  document.ReplaceDocument("save with samples", plan.Kit, document.Texts(), plan.KitPath);
  int written = 0;
  for (const TCollectFile& file : plan.Files)
    if (file.Step == TCollectStep::Copy || file.Step == TCollectStep::Replace) ++written;
  const std::size_t samples = plan.Files.size();
  form.ShowStatus("Saved " + plan.KitPath + " with its " + std::to_string(samples) +
                  (samples == 1 ? " sample" : " samples") + " (" + std::to_string(written) +
                  " written, " + std::to_string(static_cast<int>(samples) - written) +
                  " already there).");
  return plan.KitPath;
}

}  // namespace zb6
