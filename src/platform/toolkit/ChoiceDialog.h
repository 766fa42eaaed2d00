#pragma once
// A modal question with more than two answers ("Replace", "Keep both", "Cancel"), and optionally
// a check box that applies the answer to the questions of the same kind still to come.
//
// Every such question goes through one presenter, so tests can read it and answer. The default
// presenter shows a real message box.

#include <functional>
#include <string>
#include <vector>

namespace zb6 {

struct TChoiceRequest {
  std::string Title;
  std::string Text;
  // The buttons, left to right. The last one is what Escape or closing the box answers.
  std::vector<std::string> Choices;
  // The button Return presses: the safest answer, never one that destroys anything.
  int DefaultChoice = 0;
  // Empty: no check box.
  std::string ForAllText;
};

struct TChoiceAnswer {
  int Choice = 0;       // index in Choices
  bool ForAll = false;  // the check box was ticked
};

using TChoicePresenter = std::function<TChoiceAnswer(const TChoiceRequest& request)>;

// An empty function restores the default presenter. Returns the presenter it replaces.
TChoicePresenter SetChoicePresenter(TChoicePresenter presenter);

TChoiceAnswer AskChoice(const TChoiceRequest& request);

}  // namespace zb6
