#include <gtest/gtest.h>

#include <QApplication>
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

TEST(LcdDisplayWidget, ShowsTheNumberOnItsParent) {
  TTestPanel panel;
  panel.SetBounds(0, 0, 80, 50);
  panel.SetColor(clSilver);
  auto* display = new TLcdDisplay(&panel);  // the panel owns and frees it
  display->SetParent(&panel);
  display->SetBounds(10, 5, 41, 33);
  display->SetNumDigits(2);
  display->SetDigitHeight(25);
  display->SetDigitWidth(15);
  display->SetValue(18);
  panel.Widget()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.Widget()));

  QImage shown = panel.Widget()->grab().toImage();
  // The control at (10, 5); its digits at x = 2 and 22, y = 4 within it.
  EXPECT_EQ(PixelAt(shown, 10 + 2 + 12, 5 + 4 + 7), clLime);   // 1: upper right lit
  EXPECT_EQ(PixelAt(shown, 10 + 2 + 7, 5 + 4 + 2), clGreen);   // 1: top unlit
  EXPECT_EQ(PixelAt(shown, 10 + 22 + 7, 5 + 4 + 12), clLime);  // 8: middle lit
  EXPECT_EQ(PixelAt(shown, 10 + 40, 5 + 16), clOlive);         // spare column
  EXPECT_EQ(PixelAt(shown, 5, 5), clSilver);                   // the panel beside the control

  // The whole control as it paints itself off screen.
  TBitmap expected;
  expected.SetSize(41, 33);
  display->PaintOn(expected.Canvas());
  int mismatches = 0;
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 41; ++x)
      mismatches += PixelAt(shown, 10 + x, 5 + y) != expected.Surface().At(x, y);
  }
  EXPECT_EQ(mismatches, 0);

  display->SetValue(7);
  shown = panel.Widget()->grab().toImage();
  EXPECT_EQ(PixelAt(shown, 10 + 2 + 7, 5 + 4 + 12), clGreen);  // 0: middle unlit
  EXPECT_EQ(PixelAt(shown, 10 + 22 + 7, 5 + 4 + 2), clLime);   // 7: top lit
}

}  // namespace
}  // namespace zb6
