// The overview on one 1600 x 1000 screen, run at scale 1 and at scale 2: wherever it opens, the
// whole window is on the screen, and a cell shows its figures whole, the table scrolling sideways
// where the screen is too narrow for every zone.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTest>
#include <string>
#include <vector>

#include "OverviewFixture.h"
#include "app/EditorShell.h"
#include "common/WindowCommands.h"
#include "document/PadState.h"
#include "overview/CellText.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewTable.h"
#include "overview/ZoneCellDelegate.h"

namespace zb6::test {
namespace {

class OverviewScreenTest : public OverviewFixture {
 protected:
  QRect Available() const { return overview_->screen()->availableGeometry(); }

  void ExpectOnScreen(const std::string& when) {
    SCOPED_TRACE(when);
    const QRect frame = overview_->frameGeometry();
    EXPECT_TRUE(Available().contains(frame))
        << "window " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
        << frame.height() << " on " << Available().width() << " x " << Available().height();
  }
};

TEST_F(OverviewScreenTest, TheFirstOpeningFitsTheScreenAndShowsEveryFigure) {
  OpenOverview();
  SetPad(1, {Tone("Kick-Hardest-Long-Room.wav", -0.5), Tone("Kick-Soft-Long-Room.wav", -20)});
  form_->Document().EditPad(1, "level", [](TPadState& state) { state.Zones[1].LevelDb = -12.5; });
  WaitForAnalysis();
  ExpectOnScreen("first opening");

  // Every figure, the level and the part of the name that tells the zones apart, whole in the
  // cells as they are now: on a small screen the table scrolls sideways instead.
  TOverviewTable& table = overview_->Table();
  const auto& cells = dynamic_cast<const TZoneCellDelegate&>(*table.itemDelegate());
  QStyleOptionViewItem option;
  option.initFrom(&table);
  for (int zone = 1; zone <= 2; ++zone) {
    SCOPED_TRACE(zone);
    ASSERT_EQ(CellLines(1, zone).size(), 3u) << "measured";
    const int width = table.columnWidth(ocZone1 + zone - 1);
    EXPECT_EQ(cells.CutTexts(option.font, 1, zone, width), std::vector<std::string>())
        << "in a cell " << width << " wide";
  }
  // Whatever the table cannot show at once is there to scroll to.
  const QModelIndex last = overview_->Model().CellIndex(1, ZonesPerPad);
  table.scrollTo(last);
  EXPECT_TRUE(table.viewport()->rect().contains(table.visualRect(last)));
}

TEST_F(OverviewScreenTest, EveryLaterOpeningComesBackOnTheScreen) {
  // A place kept from a larger screen, or a screen of another scale.
  {
    QWidget elsewhere;
    elsewhere.setGeometry(1400, 900, 2000, 1200);
    QSettings().setValue(TOverviewWindow::GeometryKey, elsewhere.saveGeometry());
  }
  OpenOverview();
  ExpectOnScreen("restored");

  overview_->hide();
  overview_->setGeometry(Available().right() - 50, Available().bottom() - 50, 3000, 3000);
  overview_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(overview_.get()));
  ExpectOnScreen("shown again");
}

// The designed window at a position kept from a larger screen or another scale (its bottom, with
// the sample directory, the copyright and the status line, below the screen's): the shell's
// window comes up whole on the screen.
TEST_F(OverviewScreenTest, TheEditorComesUpWholeOnTheScreen) {
  OpenWindow();
  QWidget* window = form_->Widget();
  const QRect available = window->screen()->availableGeometry();
  window->hide();
  window->move(available.right() - 300, available.bottom() - 100);
  TEditorShell shell(*form_, form_->Editing(), WindowCommandsOf(*form_));
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QRect frame = window->frameGeometry();
  EXPECT_TRUE(available.contains(frame))
      << "window " << frame.x() << "," << frame.y() << " " << frame.width() << " x "
      << frame.height() << " on " << available.width() << " x " << available.height();
}

}  // namespace
}  // namespace zb6::test
