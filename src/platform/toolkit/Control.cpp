/*
 * Ties a component to the Qt widget it holds. Bounds, visibility and hint are kept in the
 * control's own fields as well as passed to the widget, so they can be set before there is a
 * parent. SetParent applies the stored bounds and visibility once the widget has one.
 */
#include "platform/toolkit/Control.h"

#include <QString>
#include <QWidget>
#include <algorithm>

#include "platform/toolkit/WinControl.h"

namespace zb6 {

TControl::TControl(TComponent* AOwner, std::unique_ptr<QWidget> widget)
    : TComponent(AOwner), widget_(std::move(widget)) {
  widget_->setGeometry(0, 0, 0, 0);
}

TControl::~TControl() {
  // Leaves the parent first, so that the parent is told while this control still has its widget.
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_ == nullptr) {
    widget_->hide();
    widget_->setParent(nullptr);
    return;
  }
  parent_->InsertControl(this);
  // Qt hides a widget and moves it when its parent changes, so geometry and visibility have to be
  // applied again after this call.
  widget_->setParent(parent_->ClientWidget());
  widget_->setGeometry(left_, top_, width_, height_);
  widget_->setVisible(visible_);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Out-of-range values are clamped, not refused: a width of -5 becomes 0, while a left of -5
  // stays.
  left_ = std::clamp(ALeft, -kMaxControlCoordinate, kMaxControlCoordinate);
  top_ = std::clamp(ATop, -kMaxControlCoordinate, kMaxControlCoordinate);
  width_ = std::clamp(AWidth, 0, kMaxControlCoordinate);
  height_ = std::clamp(AHeight, 0, kMaxControlCoordinate);
  widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetEnabled(bool value) {
  enabled_ = value;
  widget_->setEnabled(value);
}

void TControl::SetVisible(bool value) {
  visible_ = value;
  // A control without a parent stays hidden: shown, its widget would become a window of its own.
  if (widget_->parentWidget() != nullptr) widget_->setVisible(value);
}

void TControl::SetHint(const std::string& hint) {
  hint_ = hint;
  widget_->setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

void TControl::SetShowHint(bool value) {
  showHint_ = value;
  widget_->setToolTip(showHint_ ? QString::fromStdString(hint_) : QString());
}

void TControl::Invalidate() {
  widget_->update();
}

void TControl::Repaint() {
  widget_->repaint();
}

}  // namespace zb6
