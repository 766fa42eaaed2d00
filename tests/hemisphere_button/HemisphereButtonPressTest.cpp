// Press handling of the hemisphere button, driven by Qt mouse events on its widget: the hit
// test on the face, the press-and-release state machine with its events, and groups.

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "ButtonTestWindow.h"
#include "hemisphere_button/Hemibtn.h"
#include "platform/toolkit/Application.h"

namespace zb6 {
namespace {

// Records the events of one button, with the Down value each one saw.
class EventLog {
 public:
  // The handlers hold this log and the button by address, so both must outlive the last event.
  // Moves are not hooked up and leave no entry. A handler assigned after Attach takes the place of
  // the logging one, which the throwing-click test uses for OnClick.
  void Attach(THemisphereButton& b) {
    b.OnMouseDown = [this, &b](TObject* s, TMouseButton, TShiftState, int, int) {
      Add("down", s, b);
    };
    b.OnMouseUp = [this, &b](TObject* s, TMouseButton, TShiftState, int, int) { Add("up", s, b); };
    b.OnClick = [this, &b](TObject* s) { Add("click", s, b); };
    b.OnDblClick = [this, &b](TObject* s) { Add("dblclick", s, b); };
  }
  std::vector<std::string> entries;

 private:
  // Down() is read while the event runs, so "click+" means OnClick fired with the button still
  // showing itself pressed. A sender other than the button adds a suffix, which makes the
  // comparison with the expected list fail.
  void Add(const char* what, TObject* sender, const THemisphereButton& b) {
    entries.push_back(std::string(what) + (b.Down() ? "+" : "-") +
                      (sender == &b ? "" : "(wrong sender)"));
  }
};

using Events = std::vector<std::string>;

// QTest takes the null point (0, 0) for "the widget's centre": keep clear of it.
QPoint At(int x, int y) {
  return {x, y};
}

struct HitCase {
  // Becomes the suffix of the gtest name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  int width, height;
  THemisphereBevel outer, inner;
  // Counts once per ring that is not hbNone: two rings of 3 shrink the face by 6 on each side, and
  // without rings the value has no effect.
  int bevelWidth;
  int x, y;
  bool onFace;
};

class HemisphereButtonHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HemisphereButtonHitTest, PressFiresOnMouseDownOnlyOnTheFace) {
  const HitCase& c = GetParam();
  ButtonWindow window(100, 60, clGray);
  THemisphereButton* button = window.AddButton(0, 0, c.width, c.height);
  button->SetBevelOuter(c.outer);
  button->SetBevelInner(c.inner);
  button->SetBevelWidth(c.bevelWidth);
  int downs = 0;
  button->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
  QTest::mousePress(button->Widget(), Qt::LeftButton, {}, At(c.x, c.y));
  EXPECT_EQ(downs, c.onFace ? 1 : 0);
  // A hit starts the tracking and shows the press before any release; a miss leaves both flags
  // false.
  EXPECT_EQ(button->Tracking(), c.onFace);
  EXPECT_EQ(button->Down(), c.onFace);
  QTest::mouseRelease(button->Widget(), Qt::LeftButton, {}, At(c.x, c.y));
  EXPECT_FALSE(button->Tracking());
}

// The expected values follow from ((x - cx) / a)^2 + ((y - cy) / b)^2 <= 1. Ring64Left gives
// exactly 1 and is on the face. PadRingTop gives 1 for y = 2 plus a trace for x lying half a pixel
// off the centre, so it is just outside, while PadTop one pixel lower gives about 0.87.
// PadNearCorner gives 0.65 + 0.63, outside although it lies within the face's bounding box. In the
// NoFaceLeft cases b is 8 / 2 - 4 = 0.
INSTANTIATE_TEST_SUITE_P(
    Points, HemisphereButtonHitTest,
    testing::Values(
        // One ring of 2 around 64 x 32: semi-axes 30 and 14 around (32, 16); the boundary is on the
        // face.
        HitCase{"Ring64Left", 64, 32, hbLowered, hbNone, 2, 2, 16, true},
        HitCase{"Ring64Top", 64, 32, hbLowered, hbNone, 2, 32, 2, true},
        HitCase{"Ring64OnRingLeft", 64, 32, hbLowered, hbNone, 2, 1, 16, false},
        HitCase{"Ring64OnRingTop", 64, 32, hbLowered, hbNone, 2, 32, 1, false},
        // The pad button: semi-axes 30.5 and 14.5 around (32.5, 16.5).
        HitCase{"PadTop", 65, 33, hbLowered, hbNone, 2, 32, 3, true},
        HitCase{"PadLeft", 65, 33, hbLowered, hbNone, 2, 3, 16, true},
        HitCase{"PadRingTop", 65, 33, hbLowered, hbNone, 2, 32, 2, false},
        HitCase{"PadRingLeft", 65, 33, hbLowered, hbNone, 2, 2, 16, false},
        HitCase{"PadCentre", 65, 33, hbLowered, hbNone, 2, 32, 16, true},
        HitCase{"PadCorner", 65, 33, hbLowered, hbNone, 2, 1, 1, false},
        HitCase{"PadNearCorner", 65, 33, hbLowered, hbNone, 2, 8, 5, false},
        // No rings: the whole inscribed ellipse is the face.
        HitCase{"NoRingLeft", 64, 32, hbNone, hbNone, 2, 0, 16, true},
        HitCase{"NoRingTop", 64, 32, hbNone, hbNone, 2, 32, 0, true},
        // Two rings of 3: the face is shrunk by 6.
        HitCase{"TwoRingsInside", 65, 33, hbRaised, hbLowered, 3, 7, 16, true},
        HitCase{"TwoRingsOnRing", 65, 33, hbRaised, hbLowered, 3, 6, 16, false},
        // Rings taking exactly half the height leave no face, not even at the centre.
        HitCase{"NoFaceLeftCentre", 40, 8, hbRaised, hbLowered, 2, 20, 4, false},
        HitCase{"NoFaceLeftEdge", 40, 8, hbRaised, hbLowered, 2, 4, 4, false}),
    [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

// A shown window with one placed 65 x 33 pad button whose events are logged.
class HemisphereButtonPress : public testing::Test {
 protected:
  void SetUp() override {
    button = window.AddButton(8, 8, 65, 33);
    log.Attach(*button);
  }
  QWidget* W() const { return button->Widget(); }

  ButtonWindow window{200, 120, clGray};
  THemisphereButton* button = nullptr;
  EventLog log;
  // Half a pixel from the centre (32.5, 16.5) of the 65 x 33 button, so far from the edge of the
  // face.
  const QPoint onFace = At(32, 16);
  const QPoint offFace = At(100, 16);  // outside the control: the press captured the mouse
};

// The log pins the order: OnMouseDown fires before Down is set, OnClick fires on the release while
// Down is still true, and Down is cleared before OnMouseUp.
TEST_F(HemisphereButtonPress, ClickFiresWhileDownThenGoesUp) {
  QTest::mousePress(W(), Qt::LeftButton, {}, onFace);
  EXPECT_TRUE(button->Down());
  QTest::mouseRelease(W(), Qt::LeftButton, {}, onFace);
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(log.entries, (Events{"down-", "click+", "up-"}));
}

// While tracking, Down follows the pointer on and off the face, but the tracking itself lasts
// until the release. What counts for the click is where the release happens, not where the pointer
// has been.
TEST_F(HemisphereButtonPress, DraggingOffAndBackShowsThePressOnlyOnTheFace) {
  QTest::mousePress(W(), Qt::LeftButton, {}, onFace);
  QTest::mouseMove(W(), offFace);
  EXPECT_FALSE(button->Down());
  QTest::mouseMove(W(), At(33, 17));
  EXPECT_TRUE(button->Down());
  QTest::mouseMove(W(), At(1, 16));  // on the ring: not the face
  EXPECT_FALSE(button->Down());
  QTest::mouseRelease(W(), Qt::LeftButton, {}, At(1, 16));
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(button->Tracking());
  EXPECT_EQ(log.entries, (Events{"down-", "up-"})) << "a release off the face is no click";
}

// The point (5, 6) is off the face, as 0.81 + 0.52 exceeds 1, yet both moves are reported. The
// total of 2 also shows that the press in between sends no move of its own.
TEST_F(HemisphereButtonPress, MovesAlwaysReachOnMouseMove) {
  int moves = 0;
  button->OnMouseMove = [&](TObject* sender, TShiftState, int x, int y) {
    EXPECT_EQ(sender, button);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    ++moves;
  };
  QTest::mouseMove(W(), At(5, 6));  // idle, off the face
  QTest::mousePress(W(), Qt::LeftButton, {}, onFace);
  QTest::mouseMove(W(), At(5, 6));  // tracking
  EXPECT_EQ(moves, 2);
}

// Without a press on the face there is no tracking, so moving onto the face later does not show
// the button pressed and the release there gives no click. OnMouseUp does not depend on the
// tracking.
TEST_F(HemisphereButtonPress, PressOutsideTheFaceStartsNothingButTheReleaseIsReported) {
  QTest::mousePress(W(), Qt::LeftButton, {}, At(1, 1));
  EXPECT_FALSE(button->Tracking());
  EXPECT_FALSE(button->Down());
  QTest::mouseMove(W(), onFace);
  EXPECT_FALSE(button->Down());
  QTest::mouseRelease(W(), Qt::LeftButton, {}, onFace);
  EXPECT_EQ(log.entries, (Events{"up-"}));
}

// The point is on the face, so it is the mouse button that keeps the press from starting: no
// tracking, no Down and no click.
TEST_F(HemisphereButtonPress, RightButtonOnlyFiresItsMouseEvents) {
  QTest::mousePress(W(), Qt::RightButton, {}, onFace);
  EXPECT_FALSE(button->Down());
  EXPECT_FALSE(button->Tracking());
  QTest::mouseRelease(W(), Qt::RightButton, {}, onFace);
  EXPECT_EQ(log.entries, (Events{"down-", "up-"}));
}

// The right press finds the button already down, hence "down+". The right release then ends the
// press that the left button began, with a click because it is on the face. By the time the left
// button comes up there is no tracking left, so it adds just an "up-".
TEST_F(HemisphereButtonPress, ReleaseOfAnotherButtonEndsTheTracking) {
  QTest::mousePress(W(), Qt::LeftButton, {}, onFace);
  QTest::mousePress(W(), Qt::RightButton, {}, onFace);
  QTest::mouseRelease(W(), Qt::RightButton, {}, onFace);
  EXPECT_FALSE(button->Tracking());
  EXPECT_FALSE(button->Down());
  QTest::mouseRelease(W(), Qt::LeftButton, {}, onFace);
  EXPECT_EQ(log.entries, (Events{"down-", "down+", "click+", "up-", "up-"}));
}

// The double-click press acts like a plain press with OnDblClick added once Down is set, and its
// release clicks again. A user's double click thus runs OnClick twice, with OnDblClick in between.
TEST_F(HemisphereButtonPress, DoubleClickFiresItsEventsInOrder) {
  // What a widget gets of a double click: press, release, double-click press, release.
  // (QTest::mouseDClick sends the double-click press alone.)
  QTest::mouseClick(W(), Qt::LeftButton, {}, onFace);
  QTest::mouseDClick(W(), Qt::LeftButton, {}, onFace);
  QTest::mouseRelease(W(), Qt::LeftButton, {}, onFace);
  EXPECT_EQ(log.entries, (Events{"down-", "click+", "up-", "down-", "dblclick+", "click+", "up-"}));
  EXPECT_FALSE(button->Down());
}

TEST_F(HemisphereButtonPress, DisabledButtonIgnoresPresses) {
  button->SetEnabled(false);
  QTest::mousePress(W(), Qt::LeftButton, {}, onFace);
  QTest::mouseRelease(W(), Qt::LeftButton, {}, onFace);
  EXPECT_FALSE(button->Down());
  // The prefix test lets a reported release pass, whatever its Down sign, and rejects the other
  // events.
  for (const std::string& e : log.entries) EXPECT_TRUE(e.rfind("up", 0) == 0) << e;
  EXPECT_EQ(std::count(log.entries.begin(), log.entries.end(), "click+"), 0);
}

// While it lives, the application's default exception handler records each error's message
// and whether `button` showed itself pressed at that moment.
class ReportedErrors {
 public:
  // The handler sits in an application-wide slot and keeps both this object and the button by
  // address. The destructor empties the slot instead of putting back an earlier handler, so two of
  // these objects must not overlap in time.
  explicit ReportedErrors(const THemisphereButton& button) {
    Application()->OnException = [this, &button](TObject*, const std::exception_ptr& error) {
      // Rethrowing is the way to get from an exception_ptr to the message.
      try {
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        reported.push_back(std::string(e.what()) + (button.Down() ? " (down)" : " (up)"));
      }
    };
  }
  ~ReportedErrors() { Application()->OnException = nullptr; }
  // A copy would clear the slot on its destruction while the original is still recording.
  ReportedErrors(const ReportedErrors&) = delete;
  ReportedErrors& operator=(const ReportedErrors&) = delete;

  std::vector<std::string> reported;
};

struct ThrowingClickCase {
  const char* name;
  int groupIndex;
  bool downAfter;  // the down-state rule still applies: a grouped button stays selected
};

class HemisphereButtonThrowingClick : public testing::TestWithParam<ThrowingClickCase> {};

TEST_P(HemisphereButtonThrowingClick, ReleasesTheButtonBeforeTheApplicationReportsTheError) {
  const ThrowingClickCase& c = GetParam();
  ButtonWindow window(100, 60, clGray);
  THemisphereButton* button = window.AddButton(8, 8, 65, 33);
  THemisphereButton* groupmate = window.AddButton(8, 8 + 33, 65, 33);
  button->SetGroupIndex(c.groupIndex);
  groupmate->SetGroupIndex(c.groupIndex);
  // Pressed beforehand, so that its release can be seen after the click. SetDown releases no other
  // button, so it does not disturb the one under test.
  if (c.groupIndex != 0) groupmate->SetDown(true);
  EventLog log;
  log.Attach(*button);
  // Must follow Attach, which would otherwise overwrite it. It logs before it throws, so the click
  // shows up in the entries in spite of the error.
  button->OnClick = [&](TObject*) {
    log.entries.push_back(button->Down() ? "click+" : "click-");
    throw std::runtime_error("cannot play kick1.wav");
  };
  ReportedErrors errors(*button);

  QTest::mousePress(button->Widget(), Qt::LeftButton, {}, At(32, 16));
  QTest::mouseRelease(button->Widget(), Qt::LeftButton, {}, At(32, 16));

  // The down-state rule has run when the application sees the error.
  EXPECT_EQ(errors.reported,
            (std::vector<std::string>{c.downAfter ? "cannot play kick1.wav (down)"
                                                  : "cannot play kick1.wav (up)"}));
  EXPECT_EQ(button->Down(), c.downAfter);
  EXPECT_FALSE(button->Tracking());
  // This tells something in the Grouped case; in the Plain case the groupmate was not pressed to
  // begin with.
  EXPECT_EQ(groupmate->Down(), false) << "the rest of the group was released as well";
  // The exception ends the release's notification: OnMouseUp is not fired.
  EXPECT_EQ(log.entries, (Events{"down-", "click+"}));
  // The window must show the state reached in spite of the error, so the pixel is compared with
  // the image that belongs to the final Down.
  const TBitmap& shownImage = c.downAfter ? button->ImageIn() : button->ImageOut();
  EXPECT_EQ(PixelAt(window.Grab(), 8 + 32, 8 + 16), shownImage.Surface().At(32, 16));

  // Nothing is left stuck: the next press shows the button pressed again.
  button->OnClick = nullptr;
  // In the Grouped case Down is true already, so it is Tracking that shows the press was taken.
  QTest::mousePress(button->Widget(), Qt::LeftButton, {}, At(32, 16));
  EXPECT_TRUE(button->Down());
  EXPECT_TRUE(button->Tracking());
}

INSTANTIATE_TEST_SUITE_P(Handlers, HemisphereButtonThrowingClick,
                         testing::Values(ThrowingClickCase{"Plain", 0, false},
                                         ThrowingClickCase{"Grouped", 1, true}),
                         [](const testing::TestParamInfo<ThrowingClickCase>& param) {
                           return std::string(param.param.name);
                         });

// ---------------------------------------------------------------------------------------------
// Groups

class HemisphereButtonGroup : public testing::Test {
 protected:
  // The fixture separates the two things that make a group, index and owner: otherGroup shares the
  // owner but not the index, stranger shares the index and the window but not the owner.
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      group[i] = window.AddButton(8 + 70 * i, 8, 65, 33);
      group[i]->SetGroupIndex(1);
    }
    otherGroup = window.AddButton(8, 50, 65, 33);
    otherGroup->SetGroupIndex(2);
    stranger = new THemisphereButton(&otherOwner);
    stranger->SetParent(&window.parent);  // on the same window, owned elsewhere
    stranger->SetBounds(80, 50, 65, 33);
    stranger->SetGroupIndex(1);
  }

  void Click(THemisphereButton* b) {
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, At(32, 16));
  }
  // A snapshot in the order of the array, so a handler can keep it and compare it later.
  std::vector<bool> Downs() const { return {group[0]->Down(), group[1]->Down(), group[2]->Down()}; }

  ButtonWindow window{300, 120, clGray};
  // Declared after the window and therefore destroyed before it.
  TButtonTestParent otherOwner{nullptr};
  THemisphereButton* group[3] = {};
  THemisphereButton* otherGroup = nullptr;
  THemisphereButton* stranger = nullptr;
};

TEST_F(HemisphereButtonGroup, ClickReleasesTheOthersAndAllowAllUpDecidesTheSecondClick) {
  for (const bool allowAllUp : {false, true}) {
    SCOPED_TRACE(allowAllUp ? "AllowAllUp" : "not AllowAllUp");
    // The fixture serves both rounds, so the group is brought back to all up first. This is done
    // one by one because SetDown acts on its own button alone.
    for (THemisphereButton* b : group) b->SetDown(false);
    // Set on group[0] although group[1] is clicked: the second click depends on the value being
    // shared.
    group[0]->SetAllowAllUp(allowAllUp);
    group[0]->SetDown(true);
    stranger->SetDown(true);
    otherGroup->SetDown(true);

    Click(group[1]);
    EXPECT_EQ(Downs(), (std::vector<bool>{false, true, false}));
    Click(group[1]);
    // The second click on the selected button leaves {false, true, false} without AllowAllUp and
    // {false, false, false} with it.
    EXPECT_EQ(Downs(), (std::vector<bool>{false, !allowAllUp, false}));
    EXPECT_TRUE(stranger->Down()) << "another owner's group is another group";
    EXPECT_TRUE(otherGroup->Down());
  }
}

// OnClick runs before the rest of the group is released, so a handler that looks for the selected
// button can find two. After the click group[0] is up.
TEST_F(HemisphereButtonGroup, ClickSeesTheButtonDownAndTheOthersStillDown) {
  group[0]->SetDown(true);
  std::vector<bool> seen;
  group[1]->OnClick = [&](TObject*) { seen = Downs(); };
  Click(group[1]);
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

// The release of the others belongs to the click, not to the setter; code that selects a button
// must release the others itself.
TEST_F(HemisphereButtonGroup, DownSetInCodeReleasesNoOtherButton) {
  Click(group[1]);
  group[2]->SetDown(true);
  EXPECT_EQ(Downs(), (std::vector<bool>{false, true, true}));
}

TEST_F(HemisphereButtonGroup, AllowAllUpIsSharedByTheGroupOfTheSameOwner) {
  group[2]->SetAllowAllUp(true);
  EXPECT_EQ(
      (std::vector<bool>{group[0]->AllowAllUp(), group[1]->AllowAllUp(), group[2]->AllowAllUp()}),
      (std::vector<bool>{true, true, true}));
  EXPECT_FALSE(otherGroup->AllowAllUp());
  EXPECT_FALSE(stranger->AllowAllUp());
  group[0]->SetAllowAllUp(false);
  EXPECT_FALSE(group[2]->AllowAllUp());

  // EndLoading does not make up for the skipped sharing, so the group holds mixed values
  // afterwards: false, true, false.
  group[1]->BeginLoading();  // while loading only the button itself takes the value
  group[1]->SetAllowAllUp(true);
  group[1]->EndLoading();
  EXPECT_EQ(
      (std::vector<bool>{group[0]->AllowAllUp(), group[1]->AllowAllUp(), group[2]->AllowAllUp()}),
      (std::vector<bool>{false, true, false}));
}

// With no owner there are no group members to look for, yet the button's own rule still works:
// AllowAllUp lets the second click bring it up again.
TEST(HemisphereButtonGroupWithoutOwner, ActsOnItselfOnly) {
  ButtonWindow window(100, 60, clGray);
  // Declared after the window, so it is destroyed while its parent still exists.
  THemisphereButton button(nullptr);
  button.SetParent(&window.parent);
  button.SetBounds(8, 8, 65, 33);
  button.SetGroupIndex(1);
  button.SetAllowAllUp(true);
  EXPECT_TRUE(button.AllowAllUp());
  QTest::mouseClick(button.Widget(), Qt::LeftButton, {}, At(32, 16));
  EXPECT_TRUE(button.Down());
  QTest::mouseClick(button.Widget(), Qt::LeftButton, {}, At(32, 16));
  EXPECT_FALSE(button.Down());
}

}  // namespace
}  // namespace zb6
