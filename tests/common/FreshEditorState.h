#pragma once
// The process-wide state of the editor (the kit with its selection, the browser's folder and
// files) as at program load: when a test starts, and again when it ends, so that no test sees
// what another left behind.

#include "editing/EditorState.h"

namespace zb6::test {

class TFreshEditorState {
 public:
  TFreshEditorState() { Reset(); }
  ~TFreshEditorState() { Reset(); }
  TFreshEditorState(const TFreshEditorState&) = delete;
  TFreshEditorState& operator=(const TFreshEditorState&) = delete;

  // As after the program has been started again, within a test.
  static void Reset() {
    Kit = TKit{};
    SampleDirectory.clear();
    SelectedSample.clear();
    PreviewFile.clear();
  }
};

}  // namespace zb6::test
