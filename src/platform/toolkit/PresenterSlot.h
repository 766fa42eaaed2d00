#pragma once
// One replaceable way of showing a kind of modal dialog (message boxes, file dialogs, lists), so
// that tests can read what would be shown and answer it instead of a user.

#include <utility>

namespace zb6 {

template <class TPresenter>
class TPresenterSlot {
 public:
  explicit TPresenterSlot(TPresenter standard) : standard_(standard), current_(standard) {}

  // An empty presenter brings back the standard one. Returns the presenter replaced.
  TPresenter Replace(TPresenter presenter) {
    if (!presenter) presenter = standard_;
    return std::exchange(current_, std::move(presenter));
  }

  // A copy, so that a presenter may replace itself while it runs.
  TPresenter Current() const { return current_; }

 private:
  TPresenter standard_;
  TPresenter current_;
};

}  // namespace zb6
