#pragma once
// A modal dialog that lists findings (one line each) under a text, with an accepting and an
// optional refusing button: "Save anyway" and "Cancel", or only "Close".
//
// Every such dialog goes through one presenter, so tests can read the list and answer. The
// default presenter shows a real dialog.

#include <functional>
#include <string>
#include <vector>

namespace zb6 {

struct TListDialogRequest {
  std::string Title;
  std::string Text;
  std::vector<std::string> Items;
  std::string AcceptText = "OK";
  // Empty: the dialog has only the accepting button.
  std::string RejectText;
};

// Returns true when the user accepts; closing the dialog otherwise refuses.
using TListDialogPresenter = std::function<bool(const TListDialogRequest& request)>;

// An empty function restores the default presenter. Returns the presenter it replaces.
TListDialogPresenter SetListDialogPresenter(TListDialogPresenter presenter);

bool ShowListDialog(const TListDialogRequest& request);

}  // namespace zb6
