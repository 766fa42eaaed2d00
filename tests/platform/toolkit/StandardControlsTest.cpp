// The standard controls as their callers rely on them: when change events fire (and when they
// must not), the spin edit's reading, clamping and typing rules, and where children sit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/toolkit/Edit.h"
#include "platform/toolkit/FileListBox.h"
#include "platform/toolkit/FilterComboBox.h"
#include "platform/toolkit/Form.h"
#include "platform/toolkit/GraphicControl.h"
#include "platform/toolkit/Label.h"
#include "platform/toolkit/Panel.h"
#include "platform/toolkit/SpinEdit.h"
#include "platform/toolkit/TabControl.h"

namespace zb6 {
namespace {

// Owns a form for the controls under test and records OnChange with the text seen then.
class ControlsTest : public ::testing::Test {
 protected:
  // The form starts without an owner, 400 by 300 and not shown. Tests that depend on a visible
  // window call Show themselves.
  ControlsTest() : form_(std::make_unique<TForm>(nullptr)) { form_->SetBounds(0, 0, 400, 300); }

  // The form is passed as owner even when another control is the parent, so the parent decides
  // only where the control sits. It is set before the bounds because those are relative to it.
  // Tests keep the plain pointer.
  template <class TControlClass>
  TControlClass* Place(int left, int top, int width, int height, TWinControl* parent = nullptr) {
    auto* control = new TControlClass(form_.get());
    control->SetParent(parent != nullptr ? parent : form_.get());
    control->SetBounds(left, top, width, height);
    return control;
  }

  std::unique_ptr<TForm> form_;
  std::vector<std::string> changes_;
};

// Delivers the event straight to the widget and returns after it was handled, so no active window
// is needed and the real focus does not move. sendEvent does not take the event over, which is why
// it can live on the stack.
void SendFocusOut(QWidget* widget) {
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &focusOut);
}

// --- TEdit -------------------------------------------------------------------------------

TEST_F(ControlsTest, EditWriteFiresOnceOnlyWhenTheTextDiffers) {
  auto* edit = Place<TEdit>(8, 8, 97, 24);
  edit->SetText("pad name");
  edit->OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, edit);
    // Reading the control inside the handler, rather than after the write, shows that the new text
    // is already in place when the event fires.
    changes_.push_back(edit->Text());
  };
  edit->SetText("pad name");
  EXPECT_TRUE(changes_.empty());
  edit->SetText("kick1");
  edit->SetText("kick1");
  edit->SetText("");
  EXPECT_EQ(changes_, (std::vector<std::string>{"kick1", ""}));
}

TEST_F(ControlsTest, EditTypingFiresOncePerKeystroke) {
  auto* edit = Place<TEdit>(8, 8, 97, 24);
  edit->SetText("ab");
  // The cursor stands behind both letters, so c and d are appended and Backspace takes the d away
  // again.
  edit->LineEdit()->setCursorPosition(2);
  edit->OnChange = [&](TObject*) { changes_.push_back(edit->Text()); };
  QTest::keyClicks(edit->LineEdit(), "cd");
  QTest::keyClick(edit->LineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(changes_, (std::vector<std::string>{"abc", "abcd", "abc"}));
}

TEST_F(ControlsTest, EditMaxLengthLimitsTypingAndACutWriteIsNoChange) {
  auto* edit = Place<TEdit>(8, 8, 97, 24);
  // With room for three characters the fourth key, d, is refused and fires nothing. The later
  // write of six characters is cut to "abc", which equals the text already shown, so it is silent
  // too.
  edit->SetMaxLength(3);
  edit->OnChange = [&](TObject*) { changes_.push_back(edit->Text()); };
  QTest::keyClicks(edit->LineEdit(), "abcd");
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetText("abcdef");  // cut to what is already there
  EXPECT_EQ(changes_, (std::vector<std::string>{"a", "ab", "abc"}));
}

// --- TSpinEdit ---------------------------------------------------------------------------

struct SpinReadCase {
  // Becomes the suffix of the generated test's name, so it must be unique within the suite and
  // free of spaces and punctuation.
  const char* name;
  const char* text;
  // The number as written, even outside the range, or the minimum when the text cannot be read as
  // an int.
  int expected;
};

class SpinEditReadTest : public ControlsTest, public ::testing::WithParamInterface<SpinReadCase> {};

// The text goes into the inner line edit directly, past the clamping of SetValue. With the range 1
// to 4, "7" still reads as 7 and "0" as 0. The minimum is 1 rather than 0 so that a failed read
// cannot be mistaken for a zero.
TEST_P(SpinEditReadTest, ReadsTheTextUnclampedOrMinValue) {
  auto* spin = Place<TSpinEdit>(136, 88, 49, 23);
  spin->SetMinValue(1);
  spin->SetMaxValue(4);
  spin->LineEdit()->setText(QString::fromLatin1(GetParam().text));
  EXPECT_EQ(spin->Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpinEditReadTest,
    ::testing::Values(SpinReadCase{"Empty", "", 1}, SpinReadCase{"MinusAlone", "-", 1},
                      SpinReadCase{"PlusAlone", "+", 1}, SpinReadCase{"AboveMax", "7", 7},
                      SpinReadCase{"BelowMin", "0", 0}, SpinReadCase{"InRange", "3", 3},
                      SpinReadCase{"PlusSigned", "+2", 2}, SpinReadCase{"Negative", "-12", -12},
                      SpinReadCase{"SignInside", "1-2", 1},
                      SpinReadCase{"TooLargeForInt", "99999999999", 1}),
    [](const ::testing::TestParamInfo<SpinReadCase>& row) { return std::string(row.param.name); });

TEST_F(ControlsTest, SpinEditWriteClampsAndFiresOnlyWhenTheTextChanges) {
  auto* spin = Place<TSpinEdit>(136, 88, 49, 23);
  spin->SetMinValue(1);
  spin->SetMaxValue(4);
  // Fixes the starting text at "1" before the handler is attached, so the first recorded change is
  // the step from 1 to 4.
  spin->SetValue(1);
  spin->OnChange = [&](TObject*) { changes_.push_back(spin->Text()); };
  spin->SetValue(9);  // shows 4
  spin->SetValue(9);  // 4 again: no change
  spin->SetValue(4);
  spin->SetValue(-3);  // shows 1
  spin->SetValue(2);
  EXPECT_EQ(changes_, (std::vector<std::string>{"4", "1", "2"}));
}

// The bounds are left as they were constructed. Equal bounds stand for no range at all, so 9 is
// kept instead of being pulled to the single value they would allow.
TEST_F(ControlsTest, SpinEditWithEqualBoundsDoesNotClamp) {
  auto* spin = Place<TSpinEdit>(0, 0, 49, 23);
  spin->SetValue(9);
  EXPECT_EQ(spin->Text(), "9");
  EXPECT_EQ(spin->Value(), 9);
}

TEST_F(ControlsTest, SpinEditLeavingClampsTheTypedText) {
  auto* spin = Place<TSpinEdit>(136, 88, 49, 23);
  spin->SetMinValue(1);
  spin->SetMaxValue(4);
  spin->SetMaxLength(1);
  spin->SetValue(1);
  form_->Show();
  spin->OnChange = [&](TObject*) { changes_.push_back(spin->Text()); };
  // The length limit is 1 and the field already holds "1", so a further character would not fit.
  // Selecting the text lets the 7 replace it.
  spin->LineEdit()->selectAll();
  QTest::keyClicks(spin->LineEdit(), "7");
  EXPECT_EQ(spin->Value(), 7);  // typed values stay unclamped until the control is left
  // Leaving the field writes the clamped value back: 7 becomes 4, and that is a second change
  // event after the one for the keystroke.
  SendFocusOut(spin->LineEdit());
  EXPECT_EQ(changes_, (std::vector<std::string>{"7", "4"}));
  SendFocusOut(spin->LineEdit());  // already in range: nothing more
  EXPECT_EQ(changes_.size(), 2u);
}

// A focused widget may lose its focus while it is being destroyed, and losing focus normally
// clamps. The text "7" is outside 1 to 4, so a clamp at that moment would rewrite it and call the
// handler, which the test would count.
TEST_F(ControlsTest, SpinEditGoingAwayWithTheFocusFiresNothing) {
  auto* spin = Place<TSpinEdit>(136, 88, 49, 23);
  spin->SetMinValue(1);
  spin->SetMaxValue(4);
  form_->Show();
  // A Qt widget holds the focus only inside the active window. The assertion after SetFocus stops
  // the test if that premise fails, since the deletion would then prove nothing.
  QApplication::setActiveWindow(form_->Widget());
  spin->SetFocus();
  ASSERT_TRUE(spin->LineEdit()->hasFocus());
  // Written before the handler is attached, so this change is not counted.
  spin->LineEdit()->setText("7");
  int changes = 0;
  spin->OnChange = [&](TObject*) { ++changes; };
  delete spin;
  // The form is destroyed here instead of with the fixture, so an event fired during its
  // destruction would still be counted before the check below.
  form_.reset();
  EXPECT_EQ(changes, 0);
}

TEST_F(ControlsTest, SpinEditTypingTakesDigitsAndSignsOnly) {
  auto* spin = Place<TSpinEdit>(8, 88, 49, 23);
  spin->SetMinValue(0);
  spin->SetMaxValue(127);
  spin->OnChange = [&](TObject*) { changes_.push_back(spin->Text()); };
  // The letters, the space and the dot are dropped without an event, which leaves "-", "1" and
  // "2". The result, -12, is below the minimum of 0 and still stands, because typing checks
  // characters and not the range.
  QTest::keyClicks(spin->LineEdit(), "a-x1 2.");
  EXPECT_EQ(spin->Text(), "-12");
  EXPECT_EQ(changes_, (std::vector<std::string>{"-", "-1", "-12"}));
}

// Buttons and arrow keys share the same limits. From 3 the steps are up to 4, up refused, down to
// 3, down to 2, down to 1, down refused, giving four events for six inputs.
TEST_F(ControlsTest, SpinEditArrowsStepWithinTheRange) {
  auto* spin = Place<TSpinEdit>(136, 88, 49, 23);
  spin->SetMinValue(1);
  spin->SetMaxValue(4);
  spin->SetValue(3);
  spin->OnChange = [&](TObject*) { changes_.push_back(spin->Text()); };
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);
  QTest::mouseClick(spin->UpButton(), Qt::LeftButton);  // at the top: no change
  QTest::keyClick(spin->LineEdit(), Qt::Key_Down);
  QTest::keyClick(spin->LineEdit(), Qt::Key_Down);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton);
  QTest::mouseClick(spin->DownButton(), Qt::LeftButton);  // at the bottom: no change
  EXPECT_EQ(changes_, (std::vector<std::string>{"4", "3", "2", "1"}));
}

// --- TTabControl -------------------------------------------------------------------------

class TabControlTest : public ControlsTest {
 protected:
  // The base fixture is constructed first, so the form exists by the time Place needs it here.
  TabControlTest() : tabs_(Place<TTabControl>(288, 136, 281, 113)) {
    TFont font;
    font.Name = "Tahoma";
    font.Height = -13;
    tabs_->SetFont(font);
    tabs_->SetTabs({"velocity1", "velocity2", "velocity3", "velocity4"});
    // Attached after the tabs are filled, so picked_ starts empty whatever filling them selects.
    // The handler records the index the control reports at that moment, not one handed to it.
    tabs_->OnChange = [this](TObject*) { picked_.push_back(tabs_->TabIndex()); };
    form_->Show();
  }

  TTabControl* tabs_;
  std::vector<int> picked_;
};

// Going to 2 first makes the write of 0 a real change of page, so the silence is not merely that
// of a write that changes nothing.
TEST_F(TabControlTest, AWriteSelectsSilently) {
  tabs_->SetTabIndex(2);
  tabs_->SetTabIndex(0);
  EXPECT_EQ(tabs_->TabIndex(), 0);
  EXPECT_TRUE(picked_.empty());
}

TEST_F(TabControlTest, TheUsersPickFiresAfterTheIndexChanged) {
  QTabBar* bar = tabs_->TabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());  // the same page again
  bar->setFocus();
  // The key moves on from page 2 to page 3. The recorded values are the new indexes, which shows
  // the control had already switched when the event fired.
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(picked_, (std::vector<int>{2, 3}));
}

// The child's top of 32 counts from the top edge of the whole control, tab row included, and is
// not shifted down by the row's height. The row must therefore end at or above 32 to leave the
// child uncovered.
TEST_F(TabControlTest, ChildrenSitBelowTheTabsRelativeToTheWholeControl) {
  auto* panel = Place<TPanel>(8, 32, 265, 73, tabs_);
  EXPECT_EQ(panel->Widget()->parentWidget(), tabs_->Widget());
  EXPECT_EQ(panel->Widget()->geometry(), QRect(8, 32, 265, 73));
  EXPECT_LE(tabs_->TabBar()->geometry().bottom(), 32);
  EXPECT_EQ(tabs_->Tabs(),
            (std::vector<std::string>{"velocity1", "velocity2", "velocity3", "velocity4"}));
}

TEST_F(TabControlTest, FourVelocityTabsFitTheControlsWidth) {
  QTabBar* bar = tabs_->TabBar();
  const QFontMetrics metrics(bar->font());
  for (int i = 0; i < bar->count(); ++i) {
    // Each tab must be at least as wide as its caption measured in the bar's own font, so that no
    // caption has to be shortened.
    EXPECT_GE(bar->tabRect(i).width(), metrics.horizontalAdvance(bar->tabText(i))) << "tab " << i;
  }
  // QRect::right is the last pixel inside the rectangle, so with a control width of 281 the last
  // tab may reach 280 at most.
  EXPECT_LT(bar->tabRect(bar->count() - 1).right(), tabs_->Width());
}

// --- TLabel and TPanel -------------------------------------------------------------------

TEST_F(ControlsTest, LabelSizeFollowsTheTextUnlessAutoSizeIsOff) {
  // Captions resize an auto-sized label whatever bounds it was placed with, so the two widths are
  // compared with each other and not with the 249 given here.
  auto* label = Place<TLabel>(8, 40, 249, 19);
  label->SetCaption("kick1");
  const int shortWidth = label->Width();
  label->SetCaption("a much longer sample name.wav");
  EXPECT_GT(label->Width(), shortWidth);
  EXPECT_GT(label->Height(), 0);

  // Built by hand because Place would set the bounds while the label still sizes itself. Here
  // AutoSize is off before bounds and caption arrive.
  auto* fixed = new TLabel(form_.get());
  fixed->SetAutoSize(false);
  fixed->SetParent(form_.get());
  fixed->SetBounds(8, 40, 249, 19);
  fixed->SetCaption("a much longer sample name.wav");
  EXPECT_EQ(fixed->Widget()->geometry(), QRect(8, 40, 249, 19));
}

TEST_F(ControlsTest, LabelWithAColourPaintsItsBackground) {
  auto* label = Place<TLabel>(0, 0, 40, 19);
  label->SetAutoSize(false);
  // The bounds are given again because the first ones were set while the label was still
  // auto-sized.
  label->SetBounds(0, 0, 40, 19);
  EXPECT_TRUE(label->Transparent());
  // Setting a colour also turns transparency off. The label has no caption, so the sampled middle
  // pixel shows background only.
  label->SetColor(clWhite);
  EXPECT_FALSE(label->Transparent());
  const QImage image = label->Widget()->grab().toImage();
  EXPECT_EQ(image.pixelColor(20, 10), QColor(255, 255, 255));
}

// The panel is 40 by 9, so the pixels run from 0 to 39 and from 0 to 8. The border takes the
// outermost ring, the bevel the next one (1 to 38 and 1 to 7), and the face begins at 2. A lowered
// bevel is dark at the top and left and light at the bottom and right.
TEST_F(ControlsTest, PanelDrawsBorderAndLoweredBevelAndPlacesChildrenInside) {
  auto* panel = Place<TPanel>(8, 264, 40, 9);
  panel->SetBevelOuter(bvLowered);
  panel->SetBorderStyle(bsSingle);
  panel->SetColor(clSilver);
  const QImage image = panel->Widget()->grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));  // border
  EXPECT_EQ(image.pixelColor(39, 8), QColor(0, 0, 0));
  EXPECT_EQ(image.pixelColor(5, 1), QColor(128, 128, 128));   // bevel top
  EXPECT_EQ(image.pixelColor(1, 4), QColor(128, 128, 128));   // bevel left
  EXPECT_EQ(image.pixelColor(5, 7), QColor(255, 255, 255));   // bevel bottom
  EXPECT_EQ(image.pixelColor(38, 4), QColor(255, 255, 255));  // bevel right
  EXPECT_EQ(image.pixelColor(5, 4), QColor(192, 192, 192));   // face

  auto* child = Place<TLabel>(0, 0, 10, 5, panel);
  // A child at 0, 0 starts inside the one-pixel border but on top of the bevel's ring, so the
  // bevel takes no room from children.
  EXPECT_EQ(child->Widget()->mapTo(panel->Widget(), QPoint(0, 0)), QPoint(1, 1));
}

// --- looks -------------------------------------------------------------------------------

// A field's font colour and background survive each other's later writes, on the widget that
// shows the text (the spin edit's line edit, the combo box's face).
TEST_F(ControlsTest, FieldsKeepTheirTextColourAndBackgroundWhicheverIsSetLast) {
  TFont olive;
  olive.Color = clOlive;
  auto* edit = Place<TEdit>(0, 0, 50, 20);
  auto* spin = Place<TSpinEdit>(0, 30, 50, 20);
  auto* list = Place<TFileListBox>(0, 60, 50, 40);
  auto* combo = Place<TFilterComboBox>(0, 110, 50, 20);
  // The edit and the list get the background first and the font second; the spin edit and the
  // combo box get them the other way round.
  edit->SetColor(clSilver);
  edit->SetFont(olive);
  spin->SetFont(olive);
  spin->SetColor(clSilver);
  list->SetColor(clSilver);
  list->SetFont(olive);
  combo->SetFont(olive);
  combo->SetColor(clSilver);
  const QColor silver(192, 192, 192), oliveText(128, 128, 0);
  for (QWidget* field : std::initializer_list<QWidget*>{edit->LineEdit(), spin->LineEdit(),
                                                        list->ListWidget(), combo->ComboBox()}) {
    EXPECT_EQ(field->palette().color(QPalette::Base), silver) << field->metaObject()->className();
    EXPECT_EQ(field->palette().color(QPalette::Text), oliveText)
        << field->metaObject()->className();
  }
  EXPECT_EQ(combo->ComboBox()->palette().color(QPalette::Button), silver);
  EXPECT_EQ(combo->ComboBox()->palette().color(QPalette::ButtonText), oliveText);
}

// --- bounds and painting ----------------------------------------------------------------

// Fills whatever canvas it is given with lime and notes the canvas's size.
class LimeGraphic : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // Gets one entry for each paint, so a test can see both that painting happened and how large the
  // canvas was.
  std::vector<QSize> canvasSizes;

 protected:
  void Paint() override {
    TCanvas& canvas = Canvas();
    canvasSizes.emplace_back(canvas.Width(), canvas.Height());
    canvas.Brush.Color = clLime;
    // The rectangle covers the whole control even when the canvas is smaller; what lies outside
    // the canvas is not drawn.
    canvas.FillRect(Rect(0, 0, Width(), Height()));
  }
};

// Absurd bounds as four plain numbers: a QRect would itself overflow on them.
struct GivenBounds {
  int left, top, width, height;
};

// Positions are kept within -32767 to 32767 and sizes within 0 to 32767. In the mixed case the
// width -3 becomes 0 and the height 40000 becomes 32767, while the position -5, 7 passes
// unchanged.
struct BoundsCase {
  const char* name;
  GivenBounds given;
  QRect kept;
};

class ControlBoundsTest : public ControlsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ControlBoundsTest, AbsurdBoundsAreClampedForBothKindsOfControl) {
  const GivenBounds& given = GetParam().given;
  const QRect& kept = GetParam().kept;
  for (TControl* control : std::initializer_list<TControl*>{Place<TPanel>(0, 0, 10, 10),
                                                            Place<LimeGraphic>(0, 0, 10, 10)}) {
    control->SetBounds(given.left, given.top, given.width, given.height);
    // The control's own numbers and the Qt widget's geometry are checked separately, because the
    // two must agree after clamping.
    EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), kept);
    EXPECT_EQ(control->Widget()->geometry(), kept);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, ControlBoundsTest,
    ::testing::Values(
        BoundsCase{"Largest", {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, {32767, 32767, 32767, 32767}},
        BoundsCase{"Smallest", {INT_MIN, INT_MIN, INT_MIN, INT_MIN}, {-32767, -32767, 0, 0}},
        BoundsCase{"Mixed", {-5, 7, -3, 40000}, {-5, 7, 0, 32767}},
        BoundsCase{"Ordinary", {8, 280, 65, 33}, {8, 280, 65, 33}}),
    [](const ::testing::TestParamInfo<BoundsCase>& row) { return std::string(row.param.name); });

TEST_F(ControlsTest, AHugeControlPaintsOnlyWhatTheWindowShows) {
  // 30000 is below the clamping limit, so the control really has this size. A canvas for all of it
  // would need 3.6 billion bytes at four bytes a pixel, hence the demand that it stay within the
  // form's 400 by 300.
  auto* huge = Place<LimeGraphic>(0, 0, 30000, 30000);
  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
  const QImage shown = form_->Widget()->grab().toImage();
  EXPECT_EQ(shown.pixelColor(399, 299), QColor(0, 255, 0));
  // Without an entry the loop below would pass without checking anything.
  ASSERT_FALSE(huge->canvasSizes.empty());
  for (const QSize& size : huge->canvasSizes) {
    EXPECT_LE(size.width(), 400);
    EXPECT_LE(size.height(), 300);
  }
}

// --- TForm -------------------------------------------------------------------------------

TEST_F(ControlsTest, FormHasAFixedClientSizeAndAskedBeforeClosing) {
  form_->SetBounds(115, 95, 597, 403);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(form_->Widget()->minimumSize(), QSize(597, 403));
  EXPECT_EQ(form_->Widget()->maximumSize(), QSize(597, 403));
  int asked = 0;
  bool answer = false;
  // The answer decides whether Close goes through: false keeps the window visible, true lets it
  // close. Each Close asks once, which makes two.
  form_->OnCloseQuery = [&](TObject*) {
    ++asked;
    return answer;
  };
  form_->Show();
  form_->Close();
  EXPECT_TRUE(form_->Widget()->isVisible());
  answer = true;
  form_->Close();
  EXPECT_FALSE(form_->Widget()->isVisible());
  EXPECT_EQ(asked, 2);
}

TEST_F(ControlsTest, FormRunsOnCreateOnce) {
  int created = 0;
  form_->OnCreate = [&](TObject* sender) {
    EXPECT_EQ(sender, form_.get());
    ++created;
  };
  form_->DoCreate();
  form_->DoCreate();
  EXPECT_EQ(created, 1);
}

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  // A filter sees the event before the widget does, so the count rises before the painting itself.
  // Returning false passes the event on; true would swallow the paint.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(ControlsTest, FormRunsWhatWaitsForItsFirstPaintAfterIt) {
  PaintCounter counter;
  form_->ClientWidget()->installEventFilter(&counter);
  std::vector<std::string> ran;
  // Stays at -1 unless the first task runs, so the check for at least one paint cannot pass by
  // accident.
  int paintsBeforeFirst = -1;
  form_->AfterFirstPaint([&] {
    paintsBeforeFirst = counter.paints;
    ran.push_back("first");
  });
  form_->AfterFirstPaint([&] { ran.push_back("second"); });
  // Gives a task that was wrongly queued at once the chance to run before the window is shown.
  QCoreApplication::processEvents();
  EXPECT_TRUE(ran.empty()) << "ran before the window was shown";

  form_->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->Widget()));
  // A bounded number of looks only ends a wait that would hang.
  for (int look = 0; look < 1000 && ran.size() < 2; ++look) QTest::qWait(5);
  // An assertion that ends the test, because the lines below index into the list.
  ASSERT_EQ(ran.size(), 2U);
  EXPECT_EQ(ran[0], "first");
  EXPECT_EQ(ran[1], "second");
  EXPECT_GE(paintsBeforeFirst, 1);

  // Once painted, a task still runs from the event loop rather than inside the call.
  form_->AfterFirstPaint([&] { ran.push_back("late"); });
  EXPECT_EQ(ran.size(), 2U);
  for (int look = 0; look < 1000 && ran.size() < 3; ++look) QTest::qWait(5);
  ASSERT_EQ(ran.size(), 3U);
  EXPECT_EQ(ran[2], "late");
}

// Tab order numbers count within one parent: the first edit and the first control in the panel
// both have 0. The panel's children are visited at the panel's own place, between the first and
// the last edit.
TEST_F(ControlsTest, FormTabOrderFollowsTabOrderAndVisitsContainersInPlace) {
  // Placed in a scrambled order; the numbers give the order the keyboard must follow.
  auto* last = Place<TEdit>(0, 200, 50, 20);
  auto* panel = Place<TPanel>(0, 50, 200, 100);
  auto* first = Place<TEdit>(0, 0, 50, 20);
  auto* inPanel2 = Place<TSpinEdit>(60, 0, 50, 20, panel);
  auto* inPanel1 = Place<TEdit>(0, 0, 50, 20, panel);
  first->SetTabOrder(0);
  panel->SetTabOrder(1);
  last->SetTabOrder(2);
  inPanel1->SetTabOrder(0);
  inPanel2->SetTabOrder(1);
  // Called once all numbers are set, before the focus chain is read.
  form_->ApplyTabOrder();

  // The stop for the spin edit is its inner line edit, since that is the widget which takes the
  // keys.
  const std::vector<QWidget*> expected{first->Widget(), inPanel1->Widget(), inPanel2->LineEdit(),
                                       last->Widget()};
  QWidget* widget = expected.front();
  for (std::size_t i = 1; i < expected.size(); ++i) {
    // Qt's focus chain also holds widgets that take no focus, such as containers. Each round moves
    // one step and then skips those, so only real keyboard stops are compared.
    widget = widget->nextInFocusChain();
    while (widget->focusPolicy() == Qt::NoFocus) widget = widget->nextInFocusChain();
    EXPECT_EQ(widget, expected[i]) << "stop " << i;
  }
}

}  // namespace
}  // namespace zb6
