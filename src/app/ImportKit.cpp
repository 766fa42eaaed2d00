#include "app/ImportKit.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <vector>

#include "app/MissingSamples.h"
#include "editor_window/zb6Edit.h"
#include "kit/formats/HydrogenKitReader.h"
#include "kit/formats/KitImportError.h"
#include "kit/formats/SfzReader.h"
#include "platform/toolkit/CommonDialogs.h"
#include "platform/toolkit/ListDialog.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {

namespace fs = std::filesystem;

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return text;
}

int UsedPads(const TKit& kit) {
  int used = 0;
  for (int pad = 1; pad <= PadCount; ++pad)
    if (!kit.Sounds[kit.SoundSlot(pad, 1)].FileName.empty()) ++used;
  return used;
}

// What became what, then what the kit does not hold, under a heading each.
std::vector<std::string> ReportLines(const TImportResult& result) {
  std::vector<std::string> lines{"Imported:"};
  for (const std::string& line : result.Mapped) lines.push_back("    " + line);
  lines.push_back("Not imported:");
  if (result.NotMapped.empty()) lines.push_back("    nothing");
  for (const std::string& line : result.NotMapped) lines.push_back("    " + line);
  return lines;
}

}  // namespace

bool ImportKitWithDialog(TZb6EditorForm& form) {
  if (form.WorkChanged() && !ConfirmYesNo(kImportQuestion)) return false;
  TOpenDialog dialog(nullptr);
  dialog.SetTitle("Import kit");
  dialog.SetFilter(
      "drum kits of other samplers|*.sfz;*.xml|SFZ instruments|*.sfz|Hydrogen drum kits "
      "(drumkit.xml)|*.xml|all files|*");
  dialog.SetOptions(ofFileMustExist);
  if (!dialog.Execute()) return false;
  return ImportKitUnasked(form, dialog.FileName());
}

bool ImportKitUnasked(TZb6EditorForm& form, const std::string& path) {
  const fs::path file = fs::absolute(path).lexically_normal();
  const std::string extension = LowerCase(file.extension().string());
  std::error_code error;
  const bool folder = fs::is_directory(file, error);
  TImportResult result;
  try {
    if (extension == ".sfz" && !folder)
      result = ImportSfz(file.string());
    else if (extension == ".xml" || folder)
      result = ImportHydrogenKit(file.string());
    else {
      ShowErrorMessage("Cannot import " + file.string() +
                       ": ZB6edit imports SFZ instruments (.sfz) and Hydrogen drum kits "
                       "(drumkit.xml, or the folder holding it).");
      return false;
    }
  } catch (const EKitImportError& failure) {
    // Nothing of the file is taken: the kit stays as it was.
    ShowErrorMessage(failure.what());
    return false;
  } catch (const std::exception& failure) {
    ShowErrorMessage("Cannot import " + file.string() + ": " + failure.what());
    return false;
  }

  TKitDocument& document = form.Document();
  const std::string name = file.filename().string();
  document.ReplaceDocument("import " + name, result.Kit, document.Texts(), "", false);
  form.SelectPad(1, false);
  ShowListDialog({"Import kit",
                  name + " is now a new kit. What became what, and what the kit does not hold:",
                  ReportLines(result), "OK", ""});
  const int pads = UsedPads(result.Kit);
  form.ShowStatus("Imported " + file.string() + ": " + std::to_string(pads) +
                  (pads == 1 ? " pad." : " pads.") +
                  MissingSamplesText(MissingSampleCount(result.Kit)));
  return true;
}

}  // namespace zb6
