#pragma once
// A control with a window of its own that can hold other controls and take the focus.

#include <vector>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/Control.h"

namespace zb6 {

class TWinControl : public TControl {
 public:
  // Child controls outlive nothing: they are taken off this control first.
  ~TWinControl() override;

  // The widget that child controls are placed on (their Left and Top are relative to it).
  virtual QWidget* ClientWidget() const { return Widget(); }

  // The controls whose Parent is this control, in the order they were placed on it.
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }

  // The background colour; windowless children show it where they do not paint.
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  // The control's properties and Color.
  void DescribeProperties(TPropertyList& Properties) override;

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool value);
  bool Focused() const;
  void SetFocus();

 protected:
  TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> widget);

 private:
  friend class TControl;
  void InsertControl(TControl* control) { controls_.push_back(control); }
  void RemoveControl(TControl* control);

  std::vector<TControl*> controls_;
  TColor color_ = clBtnFace;
  int tabOrder_ = -1;
  bool tabStop_ = true;
};

}  // namespace zb6
