// Painting of the hemisphere button as the window shows it: the current image through the mask
// over the parent's surface, overlapping buttons, the immediate repaint of Down, and a
// screenshot of a row of buttons to look at.

#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QObject>
#include <string>
#include <vector>

#include "ButtonTestWindow.h"
#include "hemisphere_button/Hemibtn.h"

namespace zb6 {
namespace {

class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// What the screen shows at window point (x, y) when the buttons, in stacking order, each lay
// their current image through their mask over what lies beneath.
TColor Expected(const std::vector<THemisphereButton*>& buttons, TColor background, int x, int y) {
  TColor shown = background;
  for (const THemisphereButton* b : buttons) {
    const int bx = x - b->Left();
    const int by = y - b->Top();
    if (bx < 0 || by < 0 || bx >= b->Width() || by >= b->Height()) continue;
    if (b->ImageMask().Surface().At(bx, by) == clBlack) {
      shown = (b->Down() ? b->ImageIn() : b->ImageOut()).Surface().At(bx, by);
    }
  }
  return shown;
}

void ExpectShown(const QImage& shown, const std::vector<THemisphereButton*>& buttons,
                 TColor background) {
  int wrong = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const TColor want = Expected(buttons, background, x, y);
      if (PixelAt(shown, x, y) != want && ++wrong <= 5) {
        ADD_FAILURE() << "at (" << x << ", " << y << ") shown " << std::hex << PixelAt(shown, x, y)
                      << ", expected " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(HemisphereButtonPaint, ImageThroughTheMaskOverTheParentsColour) {
  ButtonWindow window(90, 50, clSilver);
  THemisphereButton* button = window.AddButton(8, 8, 65, 33);
  button->SetFaceColor(clOlive);
  button->SetCaption("kick1");
  QImage shown = window.Grab();
  EXPECT_EQ(PixelAt(shown, 8, 8), clSilver) << "a corner outside the ellipse";
  EXPECT_EQ(PixelAt(shown, 8 + 32, 8 + 16), button->ImageOut().Surface().At(32, 16));
  ExpectShown(shown, {button}, clSilver);

  button->SetDown(true);
  shown = window.Grab();
  EXPECT_EQ(PixelAt(shown, 8 + 45, 8 + 24), button->ImageIn().Surface().At(45, 24));
  ExpectShown(shown, {button}, clSilver);
}

TEST(HemisphereButtonPaint, PadRowsOverlappingByOnePixelBothLookRight) {
  ButtonWindow window(150, 50, clGray);
  THemisphereButton* left = window.AddButton(8, 8, 65, 33);
  THemisphereButton* right = window.AddButton(72, 8, 65, 33);
  for (THemisphereButton* b : {left, right}) b->SetFaceColor(clOlive);
  left->SetCaption("kick1");
  right->SetCaption("snare1");
  right->SetDown(true);
  ExpectShown(window.Grab(), {left, right}, clGray);
  left->SetDown(true);  // repainting the lower button leaves the upper one as it was
  right->SetDown(false);
  ExpectShown(window.Grab(), {left, right}, clGray);
}

TEST(HemisphereButtonPaint, NewButtonPaintsNothing) {
  ButtonWindow window(40, 40, clGray);
  auto* button = new THemisphereButton(&window.parent);
  button->SetParent(&window.parent);
  EXPECT_TRUE(button->ImageMask().Empty());
  const QImage shown = window.Grab();
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 25; ++x) ASSERT_EQ(PixelAt(shown, x, y), clGray) << x << ", " << y;
  }
}

TEST(HemisphereButtonPaint, DownRepaintsAtOnceALookChangeLater) {
  ButtonWindow window(90, 50, clGray);
  THemisphereButton* button = window.AddButton(8, 8, 65, 33);
  PaintCounter paints(button->Widget());
  button->SetDown(true);
  EXPECT_EQ(paints.count, 1) << "painted before SetDown returned";
  button->SetDown(true);
  EXPECT_EQ(paints.count, 1);
  button->SetCaption("kick1");
  EXPECT_EQ(paints.count, 1) << "a look change only schedules a repaint";
}

// A row like the editor's: pad buttons and command buttons, some pressed, on a grey window.
TEST(HemisphereButtonScreenshot, RowOfButtonsOnGrey) {
  struct Shown {
    int left, width, height;
    const char* caption;
    bool command;
    bool down;
  };
  // The pads overlap by one pixel, as in the editor; the command buttons stand apart.
  const Shown row[] = {
      {8, 65, 33, "kick1", false, false},    {72, 65, 33, "snare1", false, true},
      {136, 65, 33, "hihat1", false, false}, {205, 121, 25, "save kit", true, false},
      {330, 89, 33, " preview", true, true}, {423, 81, 25, "load", true, false},
  };
  ButtonWindow window(512, 49, clGray);
  std::vector<THemisphereButton*> buttons;
  for (const Shown& s : row) {
    THemisphereButton* b = window.AddButton(s.left, 8, s.width, s.height);
    TFont font;
    font.Name = "Tahoma";
    font.Height = s.command ? -15 : -11;
    font.Style = fsBold;
    b->SetFont(font);
    b->SetFaceColor(clOlive);
    if (s.command) {
      b->SetBorderStyle(bsSingle);
      b->SetBorderColor(clBlack);
    }
    b->SetCaption(s.caption);
    b->SetDown(s.down);
    buttons.push_back(b);
  }
  const QImage shown = window.Grab();
  ExpectShown(shown, buttons, clGray);

  ASSERT_TRUE(QDir().mkpath(ZB6_BUTTON_SCREENSHOT_DIR));
  const QString dir = QStringLiteral(ZB6_BUTTON_SCREENSHOT_DIR);
  EXPECT_TRUE(shown.save(dir + "/hemisphere_buttons.png"));
  EXPECT_TRUE(shown.scaled(shown.size() * 4).save(dir + "/hemisphere_buttons_x4.png"));
}

}  // namespace
}  // namespace zb6
