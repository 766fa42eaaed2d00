// The editor window's drop targets: audio files onto a pad button, a kit file or a folder of
// samples onto the window.

#include <QWidget>
#include <filesystem>
#include <system_error>

#include "editor_window/DropFilter.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "kit/Names.h"
#include "platform/toolkit/MessageBox.h"

namespace zb6 {

namespace {

// Connects a drop filter to the window and its pad buttons, through callbacks that judge a drag,
// describe it in the status line and carry out the drop. Pad number 0 stands for the window
// itself, and an empty refusal text means the drop is accepted. Pad drops go to the editing rules,
// window drops to OnKitFileDropped. A path that cannot be examined counts as no folder, without an
// exception.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

}  // namespace

// Needs the pad buttons, so it runs after CreateDesign.
void TZb6EditorForm::InstallDropTargets() {
  FDropFilter = std::make_unique<TDropFilter>();
  FDropFilter->WouldRefuse = [this](int pad, const std::vector<std::string>& paths) -> std::string {
    if (pad == 0) {
      // Accepts exactly one path, which is why the later callbacks can read paths[0] for pad 0.
      if (paths.size() == 1 && (HasExtension(paths[0], ".txt") || IsFolder(paths[0]))) return {};
      return "drop a kit file or a folder of samples on the window, or samples on a pad";
    }
    return FEditing->Rules().PadDropRefusal(pad, static_cast<int>(paths.size()));
  };
  FDropFilter->Hover = [this](int pad, const std::vector<std::string>& paths,
                              const std::string& refusal) {
    // Tested first, because the branches below rely on an accepted drop.
    if (!refusal.empty()) {
      ShowStatus("Cannot drop here: " + refusal + ".");
    } else if (pad == 0 && IsFolder(paths[0])) {
      ShowStatus("Drop to make a new kit from the samples in " + FileNameOf(paths[0]) + ".");
    } else if (pad == 0) {
      ShowStatus("Drop to open " + FileNameOf(paths[0]) + ".");
    } else if (paths.size() == 1) {
      ShowStatus("Drop to put " + FileNameOf(paths[0]) + " into " +
                 ZoneWords(pad, FEditing->Selection().SelectedZone()) + ".");
    } else {
      ShowStatus("Drop to put " + std::to_string(paths.size()) + " samples into pad " +
                 std::to_string(pad) + ", zones 1 to " + std::to_string(paths.size()) + ".");
    }
  };
  FDropFilter->Left = [this] { ShowStatus(""); };
  FDropFilter->Dropped = [this](int pad, const std::vector<std::string>& paths) {
    if (pad != 0) {
      DropSamplesOnPad(pad, paths);
    } else if (OnKitFileDropped) {
      // Receives folders as well as kit files.
      OnKitFileDropped(paths[0]);
    }
  };
  FDropFilter->Watch(Widget(), 0);
  for (int pad = 1; pad <= PadCount; ++pad) FDropFilter->Watch(PadButton(pad)->Widget(), pad);
}

bool TZb6EditorForm::DropSamplesOnPad(int pad, std::vector<std::string> paths, int firstZone) {
  const TEditResult result = FEditing->Rules().DropSamples(pad, std::move(paths), firstZone);
  // A failure without text stays silent here; the caller learns of it from the return value.
  if (!result.Done && !result.Text.empty()) ShowMessage(result.Text);
  return result.Done;
}

}  // namespace zb6
