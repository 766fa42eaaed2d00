#pragma once
// An integer box: a line edit with up and down arrow buttons.
//
// The text is what counts: Value reads it (a text that is no integer reads as MinValue), and
// the range applies only when a value is written, an arrow steps, or the control loses focus.

#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

class QLineEdit;
class QObject;
class QToolButton;

namespace zb6 {

class TSpinEdit : public TWinControl {
 public:
  explicit TSpinEdit(TComponent* AOwner);
  ~TSpinEdit() override;

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }

  // The text as an integer, else MinValue; not clamped.
  int Value() const;
  // Shows the value clamped to MinValue..MaxValue (unclamped when the two are equal); fires
  // OnChange when the text changes.
  void SetValue(int value);

  std::string Text() const;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value);
  const TFont& Font() const { return font_; }
  void SetFont(const TFont& font);
  void SetColor(TColor color) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

  // Fires once for every change of the text: typed, stepped, clamped or written.
  TNotifyEvent OnChange;

  QLineEdit* LineEdit() const { return edit_; }
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 private:
  class KeyAndFocusFilter;
  long long CheckValue(long long value) const;
  void Step(int delta);
  void LayoutParts();

  QLineEdit* edit_;  // children of Widget(), deleted with it
  QToolButton* up_;
  QToolButton* down_;
  QObject* filter_;  // a child of edit_
  int minValue_ = 0;
  int maxValue_ = 0;
  int maxLength_ = 0;
  TFont font_;
};

}  // namespace zb6
