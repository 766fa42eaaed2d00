#pragma once
// A single-line text box.

#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QLineEdit;

namespace zb6 {

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* AOwner);

  std::string Text() const;
  // Changes only a differing text; a change fires OnChange before this returns.
  void SetText(const std::string& text);

  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetColor(TColor color) override;

  // The most characters the user can type; 0 for no limit.
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);

  // Fires once for every change of the text, typed or written, right when it happens.
  TNotifyEvent OnChange;

  QLineEdit* LineEdit() const;

 private:
  TFont font_;
  int maxLength_ = 0;
};

}  // namespace zb6
