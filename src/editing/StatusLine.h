#pragma once
// The status messages the windows show: the last action's, or why something did not play. A
// message tells of one action: the next change of the kit clears it, and the next play clears a
// play's failure. No widgets.

#include <string>

#include "kit/Listeners.h"

namespace zb6 {

class TKitDocument;

class TStatusLine {
 public:
  using TListener = TListeners<const std::string&>::TListener;

  // Clears the message at each change of `document`, before the windows hear of the change.
  explicit TStatusLine(TKitDocument& document);

  void Show(const std::string& text);
  // A play's failure: the next play clears it (ClearPlayFailure).
  void ShowPlayFailure(const std::string& text);
  void ClearPlayFailure();
  const std::string& Text() const { return text_; }

  int AddListener(TListener listener) { return listeners_.Add(std::move(listener)); }
  void RemoveListener(int id) { listeners_.Remove(id); }

 private:
  std::string text_;
  bool playFailure_ = false;
  TListeners<const std::string&> listeners_;
};

}  // namespace zb6
