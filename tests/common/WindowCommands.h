#pragma once
// The designed window's commands for the menus, wired as the program wires them.

#include "app/EditorShell.h"
#include "editor_window/zb6Edit.h"

namespace zb6::test {

inline TWindowCommands WindowCommandsOf(TZb6EditorForm& form) {
  return {[&form] { return form.SaveKit(); }, [&form] { return form.SaveKitAs(); },
          [&form] { form.initialisierButtonClick(nullptr); },
          [&form] { return form.CheckBeforeSave(); }, &form.OnKitFileDropped,
          [&form](int pad) { form.FlashPad(pad); }, &form.OnSaveWithSamples};
}

}  // namespace zb6::test
