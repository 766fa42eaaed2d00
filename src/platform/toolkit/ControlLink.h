#pragma once
// A link from one control to another that forgets the other when it is destroyed, so that a
// control freed before its partner leaves no dangling pointer behind.

#include <QPointer>
#include <QWidget>

namespace zb6 {

template <class TLinked>
class TControlLink {
 public:
  void Set(TLinked* control) {
    control_ = control;
    widget_ = control != nullptr ? control->Widget() : nullptr;
  }
  // nullptr when unlinked or when the linked control is gone.
  TLinked* Get() const { return widget_.isNull() ? nullptr : control_; }

 private:
  TLinked* control_ = nullptr;
  QPointer<QWidget> widget_;  // the linked control's widget dies with the control
};

}  // namespace zb6
