/*
 * Turns a folder of samples into the open kit: the folder is read and measured, a kit is proposed
 * from the result, the user edits the choice, and that choice is imported. Each step can end the
 * run, and an exit before the import returns false with nothing imported. The variant with the
 * dialog only puts two questions in front and then hands over to the other.
 */
#include "app/NewKitFromFolder.h"

#include <QApplication>
#include <optional>
#include <vector>

#include "analysis/FolderReading.h"
#include "app/ImportChoiceDialog.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "kit/formats/FolderKit.h"
#include "kit/formats/ImportChoice.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/ProgressDialog.h"

namespace zb6 {

namespace {

// Reads and measures off the window's thread, behind a progress dialog with Cancel. Nothing
// when cancelled.
std::optional<std::vector<TFolderFile>> ReadWithProgress(const std::string& folder) {
  std::vector<TFolderFile> files;
  bool cancelled = false;
  const TProgressRequest request{"New kit from folder",
                                 "Measuring the samples of " + FileNameOf(folder) + "\u2026"};
  RunWithProgress(request, [&](const TProgressReport& report) {
    // The return value of this callback is what stops the reading: `report` gives false once the
    // user cancels, and that is noted in `cancelled` for the check after the run.
    files = ReadFolderFiles(folder, [&](std::int64_t done, std::int64_t total) {
      cancelled = !report(done, total);
      return !cancelled;
    });
  });
  // Whatever was read before the cancel is dropped, so half a folder is never proposed as a kit.
  if (cancelled) return std::nullopt;
  return files;
}

}  // namespace

bool NewKitFromFolderWithDialog(TEditing& editing, const std::function<bool()>& mayGoOn) {
  if (!mayGoOn()) return false;
  const std::optional<std::string> folder = SelectFolder("New kit from folder", "");
  if (!folder) return false;
  return NewKitFromFolderUnasked(editing, *folder);
}

bool NewKitFromFolderUnasked(TEditing& editing, const std::string& folder) {
  const std::optional<std::vector<TFolderFile>> files = ReadWithProgress(folder);
  if (!files) return false;
  const TFolderKit kit = ProposeFolderKit(folder, *files);
  if (kit.Instruments.empty()) {
    std::string text = folder + " holds no sample the kit can play";
    if (!kit.NotTaken.empty()) text += ": " + ListForReport(kit.NotTaken, 6);
    ShowErrorMessage(Sentence(text));
    return false;
  }
  // Declared outside the dialog's block because the dialog edits it by reference and Import reads
  // it after the dialog is gone.
  TImportChoice choice(FolderImportSource(kit));
  {
    TImportChoiceDialog dialog(choice, folder,
                               [&editing](const std::string& sample) { editing.Sound().PlayFile(sample); },
                               QApplication::activeWindow());
    dialog.setWindowTitle("New kit from folder");
    dialog.ShowNotTaken(kit.NotTaken);
    const bool accepted = ShowImportChoice(dialog);
    // Before the answer is looked at, so that a sample still sounding ends on OK and on Cancel
    // alike.
    editing.Sound().Stop();
    if (!accepted) return false;
  }
  const TOpenResult result = editing.Files().Import(folder, choice.Chosen());
  if (!result.Done) {
    ShowErrorMessage(result.Text);
    return false;
  }
  ShowListDialog({"New kit from folder",
                  FileNameOf(folder) +
                      " is now a new kit. What became what, and what the kit does not hold:",
                  result.Lines, "OK", ""});
  return true;
}

}  // namespace zb6
