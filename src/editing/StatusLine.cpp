#include "editing/StatusLine.h"

#include "document/KitDocument.h"

namespace zb6 {

TStatusLine::TStatusLine(TKitDocument& document) {
  // Added first of the document's listeners, so it runs before the windows show the change and
  // the action's own message.
  document.AddListener([this](const TKitChange&) {
    if (!text_.empty()) Show("");
  });
}

void TStatusLine::Show(const std::string& text) {
  text_ = text;
  playFailure_ = false;
  listeners_.Call(text);
}

void TStatusLine::ShowPlayFailure(const std::string& text) {
  Show(text);
  playFailure_ = true;
}

void TStatusLine::ClearPlayFailure() {
  if (playFailure_) Show("");
}

}  // namespace zb6
