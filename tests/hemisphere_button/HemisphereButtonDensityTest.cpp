// The hemisphere button on a screen of high density, as with the desktop scaled to 200 %: it
// renders its own images at the device size, paints them pixel for pixel, still takes presses
// in logical pixels, and renders once more when its window moves to a screen of another ratio.
// Runs with QT_SCALE_FACTOR=2 on three virtual screens whose own ratios make 2, 1.5 and 1.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <string>

#include "ButtonTestWindow.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/DesignStream.h"

namespace zb6 {
namespace {

// The window's images as the screen shows them, in device pixels.
QImage DeviceGrab(ButtonWindow& window) {
  return window.parent.Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Every device pixel of the button's rectangle: its current image where the mask is black,
// the window's colour elsewhere. (left, top) is the button's place in device pixels.
void ExpectPainted(const QImage& shown, const THemisphereButton& button, int left, int top,
                   TColor background) {
  const TBitmap& image = button.Down() ? button.DeviceImageIn() : button.DeviceImageOut();
  const TBitmap& mask = button.DeviceImageMask();
  int wrong = 0;
  for (int y = 0; y < mask.Height(); ++y) {
    for (int x = 0; x < mask.Width(); ++x) {
      const TColor want =
          mask.Surface().At(x, y) == clBlack ? image.Surface().At(x, y) : background;
      if (PixelAt(shown, left + x, top + y) != want && ++wrong <= 3) {
        ADD_FAILURE() << "at (" << x << ", " << y << ") shown " << std::hex
                      << PixelAt(shown, left + x, top + y) << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

QScreen* ScreenNamed(const char* name) {
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QLatin1String(name)) return screen;
  }
  return nullptr;
}

// A pad button on a shown window of the 200 % screen.
class HemisphereButtonDensity : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(window.parent.Widget()->devicePixelRatioF(), 2.0)
        << "runs with QT_SCALE_FACTOR=2 on the virtual screens of ThreeScreens.json";
    pad = window.AddButton(8, 8, 65, 33);
    pad->SetFaceColor(clOlive);
  }

  // Moves the window to the named screen and lets it settle.
  void MoveTo(const char* screenName) {
    QScreen* screen = ScreenNamed(screenName);
    ASSERT_NE(screen, nullptr) << screenName;
    QWindow* handle = window.parent.Widget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    handle->setScreen(screen);
    window.parent.Widget()->move(screen->geometry().topLeft() + QPoint(20, 20));
    QCoreApplication::processEvents();
    ASSERT_EQ(window.parent.Widget()->screen(), screen);
  }

  ButtonWindow window{200, 120, clGray};
  THemisphereButton* pad = nullptr;
};

TEST_F(HemisphereButtonDensity, RendersItsImagesAtTheDeviceSize) {
  EXPECT_EQ(pad->DevicePixelRatio(), 2.0);
  const TBitmap& out = pad->DeviceImageOut();
  for (const TBitmap* image : {&out, &pad->DeviceImageIn(), &pad->DeviceImageMask()}) {
    EXPECT_EQ(image->Width(), 130);
    EXPECT_EQ(image->Height(), 66);
    EXPECT_EQ(image->DevicePixelRatio(), 2.0);
  }
  // The images of the stored design keep the logical size.
  EXPECT_EQ(pad->ImageOut().Width(), 65);
  EXPECT_EQ(pad->ImageMask().Height(), 33);
  EXPECT_EQ(pad->ImageOut().DevicePixelRatio(), 1.0);

  // Where the 1x images are exact the device images agree: the face centre, the ring at the
  // top and bottom (4 pixels wide now), the mask's symmetry.
  EXPECT_EQ(pad->ImageOut().Surface().At(32, 16), RGB(202, 202, 0));
  EXPECT_EQ(out.Surface().At(65, 33), RGB(202, 202, 0));
  EXPECT_EQ(pad->DeviceImageIn().Surface().At(65, 33), RGB(54, 54, 0));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(out.Surface().At(65, k), RGB(128, 128, 128)) << k;
    EXPECT_EQ(out.Surface().At(65, 65 - k), RGB(233, 233, 233)) << k;
  }
  const TPixelSurface& mask = pad->DeviceImageMask().Surface();
  for (int y = 0; y < 66; ++y) {
    for (int x = 0; x < 130; ++x) {
      ASSERT_EQ(mask.At(x, y), mask.At(129 - x, 65 - y)) << x << "," << y;
    }
  }
}

TEST_F(HemisphereButtonDensity, PaintsTheDeviceImagesPixelForPixel) {
  QImage shown = DeviceGrab(window);
  ASSERT_EQ(shown.width(), 400);
  ExpectPainted(shown, *pad, 16, 16, clGray);
  EXPECT_EQ(PixelAt(shown, 16 + 65, 16 + 33), RGB(202, 202, 0));

  pad->SetDown(true);
  shown = DeviceGrab(window);
  ExpectPainted(shown, *pad, 16, 16, clGray);
  EXPECT_EQ(PixelAt(shown, 16 + 65, 16 + 33), RGB(54, 54, 0));
}

TEST_F(HemisphereButtonDensity, PressesAreInLogicalPixels) {
  int clicks = 0;
  pad->OnClick = [&clicks](TObject*) { ++clicks; };
  QWidget* widget = pad->Widget();
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(32, 16));  // the face centre
  EXPECT_TRUE(pad->Down());
  EXPECT_EQ(PixelAt(DeviceGrab(window), 16 + 65, 16 + 33), RGB(54, 54, 0));
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(32, 16));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pad->Down());

  // The ring is 2 logical pixels wide, whatever the device pixels: (2, 16) is on it.
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(2, 16));
  EXPECT_FALSE(pad->Down());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(2, 16));
  QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(3, 16));
  EXPECT_TRUE(pad->Down());
  QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(3, 16));
  EXPECT_EQ(clicks, 2);
}

TEST_F(HemisphereButtonDensity, AMoveToAnotherRatioRendersOnce) {
  (void)DeviceGrab(window);  // painted at least once on the first screen
  const int before = pad->RebuildCount();

  MoveTo("Scale75");  // 2 x 0.75
  (void)DeviceGrab(window);
  EXPECT_EQ(pad->RebuildCount(), before + 1);
  EXPECT_EQ(pad->DeviceImageMask().Width(), 98);
  EXPECT_EQ(pad->DeviceImageMask().Height(), 50);
  EXPECT_EQ(pad->DeviceImageOut().DevicePixelRatio(), 1.5);
  EXPECT_EQ(pad->DeviceImageOut().Surface().At(49, 25), RGB(202, 202, 0));

  MoveTo("Scale50");  // 2 x 0.5: the images of the logical size are painted as they are
  const QImage shown = DeviceGrab(window);
  EXPECT_EQ(pad->RebuildCount(), before + 1);
  EXPECT_EQ(&pad->DeviceImageOut(), &pad->ImageOut());
  ASSERT_EQ(shown.width(), 200);
  ExpectPainted(shown, *pad, 8, 8, clGray);

  MoveTo("Scale100");
  (void)DeviceGrab(window);
  EXPECT_EQ(pad->RebuildCount(), before + 2);
  EXPECT_EQ(pad->DeviceImageOut().Width(), 130);
}

// The stored design holds the logical images; a window read from it at ratio 2 shows the
// button's own rendering at the device size, and the stored images stay as stored.
TEST(HemisphereButtonDensityDesign, StoredImagesStayLogical) {
  TButtonTestParent source(nullptr);  // the window's design: its size and colour too
  source.SetBounds(0, 0, 100, 60);
  source.SetColor(clGray);
  auto* button = new THemisphereButton(&source);
  button->SetName("Pad1");
  button->SetParent(&source);
  button->SetBounds(8, 8, 65, 33);
  button->SetCaption("kick1");
  ASSERT_EQ(button->DeviceImageOut().Width(), 130);
  const std::string design = WriteDesignText(source);

  ButtonWindow window(100, 60, clGray);
  ReadDesignText(design, window.parent);
  ASSERT_EQ(window.parent.ComponentCount(), 1);
  auto* copy = dynamic_cast<THemisphereButton*>(window.parent.Components(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->ImageOut().Width(), 65) << "the design holds the logical size";
  EXPECT_EQ(copy->RebuildCount(), 0);

  const QImage shown = DeviceGrab(window);
  ASSERT_EQ(shown.width(), 200);
  EXPECT_EQ(copy->RebuildCount(), 1) << "rendered once for the screen";
  EXPECT_EQ(copy->DeviceImageOut().Width(), 130);
  ExpectPainted(shown, *copy, 16, 16, clGray);
  for (int y = 0; y < 33; ++y) {
    for (int x = 0; x < 65; ++x) {
      ASSERT_EQ(copy->ImageOut().Surface().At(x, y), button->ImageOut().Surface().At(x, y))
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace zb6
