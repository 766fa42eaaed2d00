#pragma once
// What an edit or a file command did, as the windows show it.

#include <string>

namespace zb6 {

// Done: the kit changed (or the work was done) and Text, when not empty, is the status line's
// message. Not done: nothing changed, and Text says why (empty: nothing to do).
struct TEditResult {
  bool Done = false;
  std::string Text;
};

}  // namespace zb6
