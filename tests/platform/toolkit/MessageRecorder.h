#pragma once
// Records the message boxes shown while it lives and answers questions with a preset answer.

#include <string>
#include <utility>
#include <vector>

#include "platform/toolkit/MessageBox.h"

namespace zb6::testing {

class MessageRecorder {
 public:
  explicit MessageRecorder(bool answer = true)
      : previous_(SetMessagePresenter([this, answer](const TMessageRequest& request) {
          shown.push_back(request);
          return answer;
        })) {}
  ~MessageRecorder() { SetMessagePresenter(std::move(previous_)); }
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  std::vector<TMessageRequest> shown;

 private:
  TMessagePresenter previous_;
};

}  // namespace zb6::testing
