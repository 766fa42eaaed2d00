#pragma once
// A control with a window of its own that can hold other controls and take the focus.

#include "Control.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {

class TWinControl : public TControl {
 public:
  ~TWinControl() override;

  // The widget that child controls are placed on (their Left and Top are relative to it).
  virtual QWidget* ClientWidget() const { return Widget(); }

  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);
  bool Focused() const;
  void SetFocus();

 protected:
  TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> widget);

 private:
  TColor color_ = clBtnFace;
  int tabOrder_ = -1;
};

}  // namespace zb6
