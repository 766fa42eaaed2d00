#pragma once
// A control without a window of its own: it paints onto its parent's surface at its place.

#include <memory>

#include "Control.h"
#include "platform/graphics/Graphics.h"

namespace zb6 {

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;

  // Valid while Paint runs: the parent's surface under the control, clipped to the control.
  // Its origin is the control's top left corner, but it may end before the control does: it
  // covers the part being painted, and drawing beyond it is dropped.
  // As a copy source it yields what the parent shows there; what Paint leaves on it is what
  // the control shows. It has PaintPixelRatio() device pixels per logical pixel.
  TCanvas& Canvas();

  // The device pixel ratio of the screen the control is on: 1 on an ordinary screen, 2 with
  // the desktop scaled to 200 %, fractions such as 1.5 as Qt reports them.
  double DevicePixelRatio() const;

  // With the opaque style the parent paints nothing behind the control: the control's Canvas
  // starts with unspecified pixels and Paint must cover its whole rectangle.
  bool Opaque() const { return opaque_; }
  void SetOpaque(bool value) { opaque_ = value; }

 protected:
  virtual void Paint() {}
  // The device pixel ratio Paint draws at: its Canvas is DevicePixels(Width, ratio) by
  // DevicePixels(Height, ratio) pixels, shown at the control's logical size. 1, unless the
  // control has drawn its images for the screen's ratio.
  virtual double PaintPixelRatio() const { return 1.0; }
  // Called when the screen's device pixel ratio may have changed (the window moved to another
  // screen, the desktop's scale changed) and before every paint, when a change no event
  // announced shows at the latest. A control that draws its images for the screen's ratio
  // draws them anew here if they were drawn for another one; a repaint follows.
  virtual void MatchDevicePixelRatio() {}
  // Mouse notifications, in the control's own coordinates. A left press captures the mouse:
  // moves and the release reach the control even outside its rectangle. The second press of
  // a double click carries ssDouble.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

 private:
  class Surface;  // the QWidget that routes Qt's paint and mouse events here
  friend class Surface;
  bool opaque_ = false;
  TCanvas* paintCanvas_ = nullptr;
};

}  // namespace zb6
