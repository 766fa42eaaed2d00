#pragma once
// The base of everything with a place on a window: bounds, visibility, enabling and a hint.
// Every control stands for one Qt widget, Widget(); the widget is a child of the parent
// control's widget.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Component.h"

class QWidget;

namespace zb6 {

class TWinControl;

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum TShiftStateFlag : unsigned {
  ssShift = 0x01,
  ssAlt = 0x02,
  ssCtrl = 0x04,
  ssLeft = 0x08,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40,  // the second press of a double click
};
using TShiftState = unsigned;

// The largest position and size a control takes, as a window of the X protocol has them (16-bit
// signed positions). Bounds beyond are clamped, so Left + Width and the like never overflow.
inline constexpr int kMaxControlCoordinate = 32767;

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

class TControl : public TComponent {
 public:
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Every change of place or size goes through here. Positions are clamped to
  // -kMaxControlCoordinate .. kMaxControlCoordinate, sizes to 0 .. kMaxControlCoordinate.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool value);
  bool Visible() const { return visible_; }
  virtual void SetVisible(bool value);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool value);

  // Schedules a repaint of the control's rectangle.
  void Invalidate();
  // Repaints the control's rectangle now.
  void Repaint();

  // Left, Top, Width, Height, Enabled, Visible, Hint, ShowHint.
  void DescribeProperties(TPropertyList& Properties) override;

  // The Qt widget that stands for this control.
  QWidget* Widget() const { return widget_.get(); }

 protected:
  // The subclass gives the widget that stands for it; the control owns it.
  TControl(TComponent* AOwner, std::unique_ptr<QWidget> widget);

 private:
  std::unique_ptr<QWidget> widget_;
  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool enabled_ = true;
  bool visible_ = true;
  bool showHint_ = false;
  std::string hint_;
};

}  // namespace zb6
