// The number display on a screen of high density (QT_SCALE_FACTOR=2): its digit images are drawn
// at the device size and painted pixel for pixel, the layout staying in logical pixels.

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "LcdTestPanel.h"
#include "segment_display/LcdDisplay.h"

namespace zb6 {
namespace {

using test::PixelAt;
using test::TTestPanel;

TEST(LcdDisplayDensity, DigitsDrawnAndShownAtTheDeviceSize) {
  TTestPanel panel;
  ASSERT_EQ(panel.Widget()->devicePixelRatioF(), 2.0) << "runs with QT_SCALE_FACTOR=2";
  panel.SetBounds(0, 0, 80, 50);
  panel.SetColor(clSilver);
  auto* display = new TLcdDisplay(&panel);
  display->SetParent(&panel);
  display->SetBounds(10, 5, 41, 33);
  display->SetNumDigits(2);
  display->SetDigitHeight(25);
  display->SetDigitWidth(15);
  display->SetValue(18);

  // A 15 x 25 digit with 5-pixel segments becomes 30 x 50 with 10-pixel segments.
  const TBitmap& eight = display->DigitImage(8);
  EXPECT_EQ(eight.Width(), 30);
  EXPECT_EQ(eight.Height(), 50);
  EXPECT_EQ(eight.DevicePixelRatio(), 2.0);
  EXPECT_EQ(eight.Surface().At(15, 4), clLime);                    // top, inside its 10 rows
  EXPECT_EQ(eight.Surface().At(15, 0), clOlive);                   // its outline
  EXPECT_EQ(eight.Surface().At(15, 24), clLime);                   // middle
  EXPECT_EQ(eight.Surface().At(15, 45), clLime);                   // bottom
  EXPECT_EQ(display->DigitImage(1).Surface().At(15, 4), clGreen);  // 1 has no top

  panel.Widget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.Widget()));
  const QImage shown = panel.Widget()->grab().toImage();
  ASSERT_EQ(shown.width(), 160);
  // The control at logical (10, 5), its digits at x = 2 and 22, y = 4: device (20, 10), digits
  // at 4 and 44, 8 further down.
  EXPECT_EQ(PixelAt(shown, 20 + 4 + 25, 10 + 8 + 14), clLime);   // 1: upper right lit
  EXPECT_EQ(PixelAt(shown, 20 + 4 + 15, 10 + 8 + 4), clGreen);   // 1: top unlit
  EXPECT_EQ(PixelAt(shown, 20 + 44 + 15, 10 + 8 + 24), clLime);  // 8: middle lit
  EXPECT_EQ(PixelAt(shown, 20 + 81, 10 + 32), clOlive);          // spare column
  EXPECT_EQ(PixelAt(shown, 10, 10), clSilver);                   // the panel beside it

  // The whole control, as it paints itself off screen at the device size.
  TBitmap expected;
  expected.SetSize(82, 66);
  display->PaintOn(expected.Canvas());
  int mismatches = 0;
  for (int y = 0; y < 66; ++y) {
    for (int x = 0; x < 82; ++x)
      mismatches += PixelAt(shown, 20 + x, 10 + y) != expected.Surface().At(x, y);
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace zb6
