/*
 * Passes a window control's colour, tab stop and focus on to its Qt widget, and lists the child
 * controls without owning them.
 */
#include "platform/toolkit/WinControl.h"

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <algorithm>

namespace zb6 {

TWinControl::TWinControl(TComponent* AOwner, std::unique_ptr<QWidget> widget)
    : TControl(AOwner, std::move(widget)) {
  SetColor(color_);
}

// The loop ends only if SetParent(nullptr) takes the child out of controls_, so that call must
// shrink the list.
TWinControl::~TWinControl() {
  // Qt would delete the children's widgets with ours; the controls own them, so take them off.
  while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::RemoveControl(TControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TWinControl::SetColor(TColor color) {
  color_ = color;
  // color_ keeps the value as given; only the palette gets the resolved RGB.
  const TColor rgb = ColorToRGB(color);
  QPalette palette = Widget()->palette();
  palette.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  Widget()->setPalette(palette);
  // Without this, Qt leaves a child widget's background unpainted and the colour would not show.
  Widget()->setAutoFillBackground(true);
  Widget()->update();
}

void TWinControl::SetTabStop(bool value) {
  tabStop_ = value;
  Widget()->setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

bool TWinControl::Focused() const {
  return Widget()->hasFocus();
}

void TWinControl::SetFocus() {
  Widget()->setFocus(Qt::OtherFocusReason);
}

}  // namespace zb6
