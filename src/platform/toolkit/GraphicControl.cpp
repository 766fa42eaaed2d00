#include "platform/toolkit/GraphicControl.h"

#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <stdexcept>

#include "platform/toolkit/Application.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

namespace {

TShiftState ShiftStateOf(const QMouseEvent& event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers mods = event.modifiers();
  if (mods & Qt::ShiftModifier) shift |= ssShift;
  if (mods & Qt::ControlModifier) shift |= ssCtrl;
  if (mods & Qt::AltModifier) shift |= ssAlt;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

bool ButtonOf(const QMouseEvent& event, TMouseButton& button) {
  switch (event.button()) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
  }
}

// Qt 6.4 tells a widget of a move to another screen (and so of a new device pixel ratio) with
// ScreenChangeInternal; from Qt 6.6 on a new ratio has an event of its own as well.
bool MayChangeRatio(const QEvent& event) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
  if (event.type() == QEvent::DevicePixelRatioChange) return true;
#endif
  return event.type() == QEvent::ScreenChangeInternal;
}

}  // namespace

// Routes Qt's paint and mouse events of the control's widget to the control.
class TGraphicControl::Surface : public QWidget {
 public:
  Surface() {
    setMouseTracking(true);  // moves without a button pressed reach MouseMove as well
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  bool event(QEvent* event) override {
    if (control_ != nullptr && MayChangeRatio(*event)) {
      control_->MatchDevicePixelRatio();
      update();
    }
    return QWidget::event(event);
  }

  void paintEvent(QPaintEvent* event) override {
    const QRect part = event->rect() & rect();
    if (control_ == nullptr || part.isEmpty()) return;
    control_->MatchDevicePixelRatio();
    const double ratio = control_->PaintPixelRatio();
    // The control paints in its own coordinates, but the buffer reaches only from its top left
    // corner to the far corner of the part to paint (Qt limits that to what can show), so a
    // huge control seen through a small window costs what shows, not its whole size.
    const int left = DevicePixels(part.left(), ratio);
    const int top = DevicePixels(part.top(), ratio);
    const int right = std::min(DevicePixels(part.right() + 1, ratio), DevicePixels(width(), ratio));
    const int bottom =
        std::min(DevicePixels(part.bottom() + 1, ratio), DevicePixels(height(), ratio));
    if (right <= left || bottom <= top) return;
    TPixelSurface pixels;
    pixels.Resize(right, bottom, control_->Opaque() ? clBlack : ParentBackground());
    TCanvas canvas(pixels);
    control_->paintCanvas_ = &canvas;
    try {
      control_->Paint();
    } catch (...) {
      control_->paintCanvas_ = nullptr;
      throw;
    }
    control_->paintCanvas_ = nullptr;

    QImage image(right - left, bottom - top, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      const TColor* in = pixels.Row(top + y) + left;
      for (int x = 0; x < image.width(); ++x) {
        out[x] = qRgb(GetRValue(in[x]), GetGValue(in[x]), GetBValue(in[x]));
      }
    }
    // At the screen's own ratio Qt copies the image pixel for pixel; at another it scales it.
    image.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(QPointF(left / ratio, top / ratio), image);
  }

  void mousePressEvent(QMouseEvent* event) override { Press(*event, 0); }
  // Qt reports the second press of a double click here instead of as a press.
  void mouseDoubleClickEvent(QMouseEvent* event) override { Press(*event, ssDouble); }

  // The mouse handlers run the user's actions: an exception they leave ends at the control, with
  // the application's handler, and never unwinds through Qt's event delivery.
  void mouseMoveEvent(QMouseEvent* event) override {
    if (control_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    RunEventHandler(control_, [&] { control_->MouseMove(ShiftStateOf(*event), p.x(), p.y()); });
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    TMouseButton button;
    if (control_ == nullptr || !ButtonOf(*event, button)) return;
    const QPoint p = event->position().toPoint();
    RunEventHandler(control_,
                    [&] { control_->MouseUp(button, ShiftStateOf(*event), p.x(), p.y()); });
  }

 private:
  void Press(const QMouseEvent& event, TShiftState extra) {
    TMouseButton button;
    if (control_ == nullptr || !ButtonOf(event, button)) return;
    const QPoint p = event.position().toPoint();
    RunEventHandler(
        control_, [&] { control_->MouseDown(button, ShiftStateOf(event) | extra, p.x(), p.y()); });
  }

  // What the parent shows under the control: its background colour.
  TColor ParentBackground() const {
    if (const TWinControl* parent = control_->Parent()) return ColorToRGB(parent->Color());
    if (const QWidget* parent = parentWidget()) {
      const QColor c = parent->palette().color(parent->backgroundRole());
      return RGB(c.red(), c.green(), c.blue());
    }
    return clBtnFace;
  }

  friend class TGraphicControl;
  TGraphicControl* control_ = nullptr;  // cleared when the control goes, before the widget does
};

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner, std::make_unique<Surface>()) {
  static_cast<Surface*>(Widget())->control_ = this;
}

TGraphicControl::~TGraphicControl() {
  static_cast<Surface*>(Widget())->control_ = nullptr;
}

TCanvas& TGraphicControl::Canvas() {
  if (paintCanvas_ == nullptr) {
    throw std::logic_error(
        "a control's canvas exists only while the control paints; call Repaint()");
  }
  return *paintCanvas_;
}

double TGraphicControl::DevicePixelRatio() const {
  return Widget()->devicePixelRatioF();
}

void TGraphicControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TGraphicControl::MouseMove(TShiftState, int, int) {}
void TGraphicControl::MouseUp(TMouseButton, TShiftState, int, int) {}

}  // namespace zb6
