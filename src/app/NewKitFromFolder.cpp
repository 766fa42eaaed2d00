#include "app/NewKitFromFolder.h"

#include <QApplication>
#include <chrono>
#include <future>

#include "analysis/FolderReading.h"
#include "app/ImportChoiceDialog.h"
#include "editing/Editing.h"
#include "kit/Names.h"
#include "kit/formats/FolderKit.h"
#include "kit/formats/ImportChoice.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {

// Reads and measures off the window's thread; the window keeps drawing meanwhile.
std::vector<TFolderFile> ReadInBackground(const std::string& folder) {
  auto reading = std::async(std::launch::async, [folder] { return ReadFolderFiles(folder); });
  while (reading.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return reading.get();
}

}  // namespace

bool NewKitFromFolderWithDialog(TEditing& editing, const std::function<bool()>& mayGoOn) {
  if (!mayGoOn()) return false;
  const std::optional<std::string> folder = SelectFolder("New kit from folder", "");
  if (!folder) return false;
  return NewKitFromFolderUnasked(editing, *folder);
}

bool NewKitFromFolderUnasked(TEditing& editing, const std::string& folder) {
  editing.StatusLine().Show("Reading and measuring the samples of " + folder + "\u2026");
  const TFolderKit kit = ProposeFolderKit(folder, ReadInBackground(folder));
  editing.StatusLine().Show("");
  if (kit.Instruments.empty()) {
    std::string text = folder + " holds no sample the kit can play";
    if (!kit.NotTaken.empty()) text += ": " + ListForReport(kit.NotTaken, 6);
    ShowErrorMessage(Sentence(text));
    return false;
  }
  TImportChoice choice(FolderImportSource(kit));
  {
    TImportChoiceDialog dialog(choice, folder,
                               [&editing](const std::string& sample) { editing.Sound().PlayFile(sample); },
                               QApplication::activeWindow());
    dialog.setWindowTitle("New kit from folder");
    const bool accepted = ShowImportChoice(dialog);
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
