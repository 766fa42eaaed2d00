#pragma once
// A list of listeners to one kind of event: added with an id to remove them by, called in the
// order they were added.

#include <functional>
#include <utility>
#include <vector>

namespace zb6 {

template <typename... TArgs>
class TListeners {
 public:
  using TListener = std::function<void(TArgs...)>;

  int Add(TListener listener) {
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
  }

  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }

  void Call(TArgs... args) const {
    // A copy: a listener may remove itself (a closing window) or add another.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(args...);
  }

  void Clear() { listeners_.clear(); }

 private:
  std::vector<std::pair<int, TListener>> listeners_;
  int next_ = 1;
};

}  // namespace zb6
