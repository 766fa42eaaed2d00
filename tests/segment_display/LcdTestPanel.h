#pragma once
// What the display's widget tests share: a parent for the display and a pixel reader.

#include <QColor>
#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/graphics/Graphics.h"
#include "platform/toolkit/WinControl.h"

namespace zb6::test {

// The smallest window control: a plain widget that holds other controls.
class TTestPanel : public TWinControl {
 public:
  TTestPanel() : TWinControl(nullptr, std::make_unique<QWidget>()) {}
};

inline TColor PixelAt(const QImage& image, int x, int y) {
  const QColor c = image.pixelColor(x, y);
  return RGB(c.red(), c.green(), c.blue());
}

}  // namespace zb6::test
