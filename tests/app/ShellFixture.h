#pragma once
// The editor window with its menus (the shell) on Qt's offscreen platform, its settings cleared,
// with one more way out answered by the test: the progress of work on a worker thread, whose
// reports are recorded and whose Cancel the test presses at a chosen report, without timing.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EditorFixture.h"
#include "app/EditorShell.h"
#include "app/ImportChoiceDialog.h"
#include "platform/toolkit/ProgressDialog.h"

namespace zb6::test {

class ShellFixture : public EditorFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  void OpenShell();
  // Triggers a menu action by its name, as a click on it does.
  void Trigger(const char* action);
  std::string Status() const;
  // Puts `name` of the folder `folder` (under the test's folder) into zone `zone` of pad `pad`,
  // through the browser and "transfer", raising the zone count when needed.
  void Transfer(const std::string& folder, const std::string& name, int pad, int zone);
  // Types `text` into the group index of the pad shown.
  void TypeGroup(const std::string& text);
  // Drags the file or folder `path` from a file manager over the window and lets it go there.
  // Returns what the status line said while it hovered; empty, and nothing let go, when the
  // window refused it.
  std::string DropOnWindow(const std::string& path);

  std::unique_ptr<TEditorShell> shell_;

  // Each run of work behind a progress dialog, and every report of the work (done, total), in
  // order. The work's thread has ended before the run returns, so the test reads them after.
  std::vector<TProgressRequest> progressRuns_;
  std::vector<std::pair<std::int64_t, std::int64_t>> reports_;
  // The report (1 for the first) at which the user presses Cancel; 0: never.
  int cancelAtReport_ = 0;

  // Import kit…'s choice: the dialogs shown, and what the user does there (by default OK at
  // once, the preselection taken).
  int importChoices_ = 0;
  TImportChoicePresenter importChoice_ = [](TImportChoiceDialog&) { return true; };

 private:
  TImportChoicePresenter oldImportChoice_;
  TProgressPresenter oldProgress_;
};

}  // namespace zb6::test
