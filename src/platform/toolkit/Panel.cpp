/*
 * Draws a panel's border and bevel on a frame widget and keeps a separate client widget inside
 * them for the controls. The frame reads the styles from the panel at each paint, so a style
 * setter only stores its value and requests a repaint, with SetBorderStyle also placing the client
 * anew.
 */
#include "platform/toolkit/Panel.h"

#include <QFrame>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "platform/toolkit/FontConversion.h"

namespace zb6 {

// Paints the border and the bevel; the client widget on top of it is see-through.
class TPanel::Frame : public QFrame {
 public:
  TPanel* panel = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (panel == nullptr) return;
    QPainter painter(this);
    int inset = 0;
    // A one-pixel outline covers one pixel more than the size given to drawRect: at width 100,
    // right is 99 and columns 0 to 99 are used.
    const int right = width() - 1;
    const int bottom = height() - 1;
    if (panel->BorderStyle() == bsSingle) {
      painter.setPen(ToQColor(clBlack));
      painter.drawRect(0, 0, right, bottom);
      // Moves the bevel inside the border: at width 100 its vertical edges fall on columns 1 and
      // 98.
      inset = 1;
    }
    if (panel->BevelOuter() == bvNone) return;
    const QColor dark = ToQColor(clGray);
    const QColor light = ToQColor(clWhite);
    const bool lowered = panel->BevelOuter() == bvLowered;
    // Top and left edges, then bottom and right: one pixel each.
    painter.setPen(lowered ? dark : light);
    painter.drawLine(inset, inset, right - inset, inset);
    painter.drawLine(inset, inset, inset, bottom - inset);
    painter.setPen(lowered ? light : dark);
    // Drawn last, these edges take the corner pixels they share with the top and left ones.
    painter.drawLine(inset, bottom - inset, right - inset, bottom - inset);
    painter.drawLine(right - inset, inset, right - inset, bottom - inset);
  }
};

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, std::make_unique<Frame>()) {
  auto* frame = static_cast<Frame*>(Widget());
  frame->panel = this;
  client_ = new QWidget(frame);
  client_->setAutoFillBackground(false);
  SetTabStop(false);
  SetFont(font_);
}

TPanel::~TPanel() {
  // The widget outlives this destructor body, so the pointer is cleared to make a later paint
  // return early.
  static_cast<Frame*>(Widget())->panel = nullptr;
}

QWidget* TPanel::ClientWidget() const {
  return client_;
}

void TPanel::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  LayoutClient();
}

void TPanel::LayoutClient() {
  const int border = BorderWidth();
  // A panel narrower than its two borders gets an empty client: width 3 with border 2 gives -1,
  // raised to 0.
  client_->setGeometry(border, border, std::max(0, Width() - 2 * border),
                       std::max(0, Height() - 2 * border));
}

void TPanel::SetBevelOuter(TPanelBevel value) {
  bevelOuter_ = value;
  Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle value) {
  borderStyle_ = value;
  LayoutClient();
  Invalidate();
}

void TPanel::SetFont(const TFont& font) {
  font_ = font;
  Widget()->setFont(ToQFont(font));
}

}  // namespace zb6
