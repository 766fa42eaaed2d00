#include "platform/toolkit/SaveQuestion.h"

#include "platform/toolkit/ChoiceDialog.h"

namespace zb6 {

bool SaveChangesFirst(const std::string& question, const std::function<bool()>& save) {
  // Return saves: the one answer that loses nothing.
  const TChoiceAnswer answer =
      AskChoice({"", question, {kSaveChoice, kDontSaveChoice, kCancelChoice}, 0, ""});
  if (answer.Choice == 0) return save();
  return answer.Choice == 1;
}

}  // namespace zb6
