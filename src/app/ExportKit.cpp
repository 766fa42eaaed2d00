#include "app/ExportKit.h"

#include <filesystem>
#include <vector>

#include "app/ApplyLevels.h"
#include "app/CollectSamples.h"
#include "editing/DialogStart.h"
#include "editing/Editing.h"
#include "kit/KitCheck.h"
#include "kit/Names.h"
#include "kit/TempFile.h"
#include "platform/toolkit/ChoiceDialog.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressDialog.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

bool EndsWithSfz(const std::string& path) {
  return HasExtension(path, ".sfz");
}

// The file the Hydrogen writer writes for a chosen name: the name itself when it ends in ".xml",
// else drumkit.xml in the folder of that name.
std::string HydrogenFile(const std::string& chosen) {
  return fs::path(chosen).extension() == ".xml" ? chosen : chosen + "/drumkit.xml";
}

struct TFormatText {
  const char* Title;
  const char* Filter;
};

TFormatText TextOf(TExportFormat format) {
  if (format == TExportFormat::Sfz) return {"Export SFZ", "SFZ instruments|*.sfz"};
  return {"Export Hydrogen drum kit", "Hydrogen drum kits (a folder, or its drumkit.xml)|*.xml"};
}

// The kit's own name, for the names offered: its file's, or "drumkit" for a new kit.
std::string KitStem(const std::string& kitFile) {
  return kitFile.empty() ? "drumkit" : fs::path(kitFile).stem().string();
}

// A folder made for an export, removed again unless kept, when nothing was written into it.
class TMadeFolder {
 public:
  TMadeFolder(const fs::path& folder, std::error_code& error)
      : folder_(folder), made_(fs::create_directories(folder, error)) {}
  ~TMadeFolder() {
    std::error_code ignored;
    // Removes only an empty folder.
    if (made_) fs::remove(folder_, ignored);
  }
  TMadeFolder(const TMadeFolder&) = delete;
  TMadeFolder& operator=(const TMadeFolder&) = delete;

  void Keep() { made_ = false; }

 private:
  fs::path folder_;
  bool made_;
};

}  // namespace

std::optional<std::string> ExportKitWithDialog(TEditing& editing, TExportFormat format) {
  const TFormatText text = TextOf(format);
  const TKitDocument& document = editing.Document();
  if (const std::string refusal = editing.Files().ExportRefusal(); !refusal.empty()) {
    ShowMessage(refusal);
    return std::nullopt;
  }

  // A Hydrogen kit names its author and licence after the copyright text: the window's initial
  // text there is warned of as a plain save warns of it.
  if (format == TExportFormat::Hydrogen && document.Texts().Copyright == InitialCopyrightText &&
      AskChoice({text.Title,
                 "The copyright is still the window's initial text \"" +
                     std::string(InitialCopyrightText) +
                     "\": the Hydrogen kit would name it as its author and in its licence.",
                 {"Export anyway", "Cancel"},
                 1,
                 ""})
              .Choice != 0)
    return std::nullopt;

  TSaveDialog dialog(nullptr);
  dialog.SetTitle(text.Title);
  dialog.SetFilter(text.Filter);
  dialog.SetOptions(ofOverwritePrompt);
  const bool sfz = format == TExportFormat::Sfz;
  dialog.TargetFileName = [sfz](const std::string& chosen) {
    return sfz ? (EndsWithSfz(chosen) ? chosen : chosen + ".sfz") : HydrogenFile(chosen);
  };
  const std::string& kitFile = document.FileName();
  dialog.SetFileName(DialogStart(document, KitStem(kitFile) + (sfz ? ".sfz" : "")));
  if (!dialog.Execute()) return std::nullopt;
  const fs::path target = fs::absolute(dialog.TargetFileName(dialog.FileName())).lexically_normal();
  const fs::path folder = target.parent_path();

  // The Hydrogen kit's folder may not be there yet.
  std::error_code error;
  TMadeFolder made(folder, error);
  if (error) {
    ShowErrorMessage("Cannot export the kit to " + target.string() + ": " + error.message());
    return std::nullopt;
  }

  TKit kit = document.Kit();
  // A Hydrogen kit is a folder that holds its samples: the export always copies them there.
  const bool copySfz =
      sfz && ConfirmYesNo("Copy the kit's samples into " + folder.string() +
                          ", beside the exported file? The export then refers to the copies, and "
                          "the folder (with a kit file for the instrument too) can be moved as a "
                          "whole.\n\nNo: the export refers to the samples where they are now.");
  bool copied = !sfz;
  // Levels go into copies only: the samples where they are stay as recorded. A level not applied
  // (also every level of an SFZ that refers to the samples where they are) is written in the
  // format's own field; an applied one is 0 then, and never counts twice.
  const QTemporaryDir levelled(QString::fromStdString(OwnTempFolderTemplate()));
  if (copied || copySfz) {
    const std::optional<TKit> offered =
        OfferToApplyLevels(kit, text.Title, levelled,
                           sfz ? kApplyLevelsToSfzQuestion : kApplyLevelsToHydrogenQuestion);
    if (!offered) return std::nullopt;
    kit = *offered;
  }
  if (copySfz) {
    // The kit file is named after the exported kit, as the Hydrogen kit is after its folder.
    const std::string kitName = (sfz ? target.stem() : folder.filename()).string() + ".txt";
    const TCollectedKit collected =
        CollectSamples({kit, document.Texts(), folder.string(), kitName, text.Title, true, {}, true});
    if (!collected.Saved) {
      if (collected.Cancelled)
        editing.StatusLine().Show(std::string(text.Title) + " was cancelled; nothing was written.");
      return std::nullopt;
    }
    kit = collected.Plan.Kit;
    copied = true;
  }

  TExportResult result;
  TEditResult exported;
  if (sfz) {
    exported = editing.Files().Export(format, kit, target.string(), result);
  } else {
    RunWithProgress({text.Title, "Copying the kit's samples into " + folder.string() + "\u2026"},
                    [&](const TProgressReport& report) {
                      exported =
                          editing.Files().Export(format, kit, target.string(), result, report);
                    });
  }
  if (!exported.Done) {
    ShowErrorMessage(exported.Text);
    return std::nullopt;
  }
  if (result.Cancelled) {
    editing.StatusLine().Show(std::string(text.Title) + " was cancelled; nothing was written.");
    return std::nullopt;
  }
  made.Keep();
  if (!result.Report.empty())
    ShowListDialog(
        {text.Title,
         "Exported to " + result.Path + ". What the other sampler will not get as the kit has it:",
         result.Report, "OK", ""});
  editing.StatusLine().Show("Exported " + result.Path +
                            (copied ? ", with its samples beside it."
                                    : ", referring to the samples "
                                      "where they are."));
  return result.Path;
}

}  // namespace zb6
