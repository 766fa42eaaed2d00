/*
 * Leads an import from the file dialog to the report: read the source, let the user choose, build
 * the kit from the choice. Reading and building are separate calls, so a failed reading or a
 * Cancel ends before Import is called.
 */
#include "app/ImportKit.h"

#include <QApplication>

#include "app/ImportChoiceDialog.h"
#include "editing/DialogStart.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

bool ImportKitWithDialog(TEditing& editing, const std::function<bool()>& mayGoOn) {
  // Asked first, so that a user who wants to keep the kit is not sent through the file dialog.
  if (!mayGoOn()) return false;
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Import kit");
  dialog.SetFilter(
      "drum kits of other samplers|*.sfz;*.xml|SFZ instruments|*.sfz|Hydrogen drum kits "
      "(drumkit.xml)|*.xml|all files|*");
  dialog.SetOptions(ofFileMustExist);
  dialog.SetFileName(DialogStart(editing.Document(), ""));
  if (!dialog.Execute()) return false;
  return ImportKitUnasked(editing, dialog.FileName());
}

bool ImportKitUnasked(TEditing& editing, const std::string& path) {
  const TImportReading reading = editing.Files().ReadImport(path);
  if (!reading.Done) {
    // Nothing of the file is taken: the kit stays as it was.
    ShowErrorMessage(reading.Text);
    return false;
  }
  // Declared outside the block, since the dialog refers to it and its result is needed after the
  // dialog is gone.
  TImportChoice choice(reading.Source);
  {
    TImportChoiceDialog dialog(
        choice, reading.File,
        [&editing](const std::string& sample) { editing.Sound().PlayFile(sample); },
        QApplication::activeWindow());
    const bool accepted = ShowImportChoice(dialog);
    // Before the test, so that a sample still playing stops on Cancel as well.
    editing.Sound().Stop();
    if (!accepted) return false;
  }
  const TOpenResult result = editing.Files().Import(reading.File, choice.Chosen());
  if (!result.Done) {
    // Nothing of the file is taken: the kit stays as it was.
    ShowErrorMessage(result.Text);
    return false;
  }
  ShowListDialog({"Import kit",
                  FileNameOf(result.File) +
                      " is now a new kit. What became what, and what the kit does not hold:",
                  result.Lines, "OK", ""});
  return true;
}

}  // namespace zb6
