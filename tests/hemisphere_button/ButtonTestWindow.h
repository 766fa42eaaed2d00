#pragma once
// A shown window control to place hemisphere buttons on, and reading back what it shows.

#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <memory>

#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/WinControl.h"

namespace zb6 {

// A window control over a plain QWidget; it is both the owner and the parent of its buttons.
class TButtonTestParent : public TWinControl {
 public:
  explicit TButtonTestParent(TComponent* AOwner)
      : TWinControl(AOwner, std::make_unique<QWidget>()) {}
};

class ButtonWindow {
 public:
  ButtonWindow(int width, int height, TColor color) {
    parent.SetBounds(0, 0, width, height);
    parent.SetColor(color);
    parent.Widget()->show();
    (void)QTest::qWaitForWindowExposed(parent.Widget());
  }

  // A button owned by and placed on the window; placing it renders it.
  THemisphereButton* AddButton(int left, int top, int width, int height) {
    auto* button = new THemisphereButton(&parent);
    button->SetParent(&parent);
    button->SetBounds(left, top, width, height);
    return button;
  }

  // What the window shows now, painted afresh.
  QImage Grab() { return parent.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  TButtonTestParent parent{nullptr};
};

// A grabbed pixel as 0x00BBGGRR.
inline TColor PixelAt(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return RGB(qRed(c), qGreen(c), qBlue(c));
}

}  // namespace zb6
