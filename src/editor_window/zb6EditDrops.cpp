// The editor window's drop targets: audio files onto a pad button, a kit file onto the window.

#include <QWidget>
#include <algorithm>
#include <filesystem>

#include "editor_window/DropFilter.h"
#include "editor_window/zb6Edit.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/MessageBox.h"
#include "platform/toolkit/TabControl.h"

namespace zb6 {
namespace {

std::string NameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

bool IsKitFileName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".txt";
}

// Several files fill the zones in the order of their names, as a file manager lists them.
void SortByName(std::vector<std::string>& paths) {
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(NameOf(a)).compare(QString::fromStdString(NameOf(b)),
                                                     Qt::CaseInsensitive) < 0;
  });
}

}  // namespace

void TZb6EditorForm::InstallDropTargets() {
  FDropFilter = std::make_unique<TDropFilter>();
  FDropFilter->WouldRefuse = [this](int pad, const std::vector<std::string>& paths) -> std::string {
    if (pad == 0) {
      if (paths.size() == 1 && IsKitFileName(paths[0])) return {};
      return "drop a kit file on the window, or samples on a pad";
    }
    if (paths.size() > ZonesPerPad) return "a pad holds at most 4 zones";
    if (paths.size() == 1 && VelocityTab->TabIndex() + 1 > Kit.Pads[pad].Zones)
      return kIncreaseZonesMessage;
    return {};
  };
  FDropFilter->Hover = [this](int pad, const std::vector<std::string>& paths,
                              const std::string& refusal) {
    if (!refusal.empty()) {
      ShowStatus("Cannot drop here: " + refusal + ".");
    } else if (pad == 0) {
      ShowStatus("Drop to open " + NameOf(paths[0]) + ".");
    } else if (paths.size() == 1) {
      ShowStatus("Drop to put " + NameOf(paths[0]) + " into pad " + std::to_string(pad) +
                 ", zone " + std::to_string(VelocityTab->TabIndex() + 1) + ".");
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
      OnKitFileDropped(paths[0]);
    }
  };
  FDropFilter->Watch(Widget(), 0);
  for (int pad = 1; pad <= PadCount; ++pad) FDropFilter->Watch(PadButton(pad)->Widget(), pad);
}

bool TZb6EditorForm::DropSamplesOnPad(int pad, std::vector<std::string> paths, int firstZone) {
  if (paths.empty()) return false;
  if (firstZone == 0) firstZone = paths.size() == 1 ? VelocityTab->TabIndex() + 1 : 1;
  if (firstZone < 1 || firstZone > ZonesPerPad) return false;
  const int room = ZonesPerPad - firstZone + 1;
  if (static_cast<int>(paths.size()) > room) {
    ShowMessage("A pad holds at most 4 zones: drop " + std::to_string(room) +
                (room == 1 ? " sample" : " samples") + " or fewer.");
    return false;
  }
  SortByName(paths);
  // Several samples from zone 1 on set the zone count themselves.
  if ((paths.size() == 1 || firstZone > 1) && firstZone > Kit.Pads[pad].Zones) {
    ShowMessage(kIncreaseZonesMessage);
    return false;
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string refusal = SampleRefusal(pad, firstZone + static_cast<int>(i), paths[i]);
    if (!refusal.empty()) {
      ShowMessage("Nothing was dropped on pad " + std::to_string(pad) + ": " + refusal);
      return false;
    }
  }

  FDocument->EndMerging();
  const int count = static_cast<int>(paths.size());
  FDocument->EditPad(pad, "drop on pad " + std::to_string(pad), [&](TPadState& state) {
    for (int i = 0; i < count; ++i) {
      const int zone = firstZone + i;
      TSound& slot = state.Zone(zone);
      slot.FileName = NameOf(paths[static_cast<std::size_t>(i)]);
      slot.Path = paths[static_cast<std::size_t>(i)];
      slot.Pad = pad;
      slot.Zone = zone;
    }
    // A count typed out of range gives way to one that holds the dropped samples.
    state.Pad.Zones = std::max(std::clamp(state.Pad.Zones, 1, ZonesPerPad), firstZone + count - 1);
  });
  ShowStatus(count == 1 ? "Dropped " + NameOf(paths[0]) + " on pad " + std::to_string(pad) + "."
                        : "Dropped " + std::to_string(count) + " samples on pad " +
                              std::to_string(pad) + ".");
  return true;
}

}  // namespace zb6
