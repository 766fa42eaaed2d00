#pragma once
// Modal message boxes: plain messages, yes/no questions and error reports.
//
// Every box goes through one presenter, so tests can record the texts and answer the
// questions without a human. The default presenter shows a real QMessageBox.

#include <functional>
#include <string>

namespace zb6 {

enum class TMessageKind { Information, Question, Error };

struct TMessageRequest {
  TMessageKind Kind = TMessageKind::Information;
  std::string Text;
};

// Returns the answer: true for OK or Yes, false for No (or a box closed without an answer).
using TMessagePresenter = std::function<bool(const TMessageRequest& request)>;

// An empty function restores the default presenter. Returns the presenter it replaces.
TMessagePresenter SetMessagePresenter(TMessagePresenter presenter);

// A modal box with the text and OK.
void ShowMessage(const std::string& text);
// A modal box with the text and the buttons Yes and No; true for Yes.
bool ConfirmYesNo(const std::string& text);
// A modal box reporting a failure, with OK.
void ShowErrorMessage(const std::string& text);

}  // namespace zb6
