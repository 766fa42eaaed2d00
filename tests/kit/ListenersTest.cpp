// The one listener list: called in the order added, removed by id, and safe to change from
// inside a call (a closing window removes itself while it is being told).

#include "kit/Listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zb6::test {
namespace {

TEST(ListenersTest, CalledInOrderRemovedByIdAndChangedFromInsideACall) {
  TListeners<const std::string&, int> listeners;
  std::vector<std::string> heard;
  const int first = listeners.Add(
      [&](const std::string& text, int n) { heard.push_back("1" + text + std::to_string(n)); });
  int second = 0;
  second = listeners.Add([&](const std::string& text, int) {
    heard.push_back("2" + text);
    listeners.Remove(second);  // itself, while being called
    listeners.Add([&](const std::string&, int) { heard.push_back("added"); });
  });
  listeners.Add([&](const std::string& text, int) { heard.push_back("3" + text); });
  EXPECT_NE(first, second);

  listeners.Call("a", 7);
  EXPECT_EQ(heard, (std::vector<std::string>{"1a7", "2a", "3a"}))
      << "a listener removed or added during a call changes only the next one";

  heard.clear();
  listeners.Remove(first);
  listeners.Remove(12345);  // never added: nothing happens
  listeners.Call("b", 0);
  EXPECT_EQ(heard, (std::vector<std::string>{"3b", "added"}));

  heard.clear();
  listeners.Clear();
  listeners.Call("c", 0);
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace zb6::test
