// The overview on one 1600 x 1000 screen, run at scale 1 and at scale 2: wherever it opens, the
// whole window is on the screen, and at the default size a cell shows its figures whole.

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTest>

#include "OverviewFixture.h"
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
  WaitForAnalysis();
  ExpectOnScreen("first opening");

  // The default size holds every zone's figures where the screen has room for it.
  if (Available().width() < 1200) GTEST_SKIP() << "a screen this narrow holds the window only";
  QStyleOptionViewItem option;
  option.initFrom(&overview_->Table());
  const QFontMetrics figures(TZoneCellDelegate::FiguresFont(option.font));
  const int room = TZoneCellDelegate::TextWidth(overview_->Table().columnWidth(ocZone1));
  for (int zone = 1; zone <= 2; ++zone) {
    const std::vector<std::string> lines = CellLines(1, zone);
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i)
      EXPECT_LE(figures.horizontalAdvance(QString::fromStdString(lines[i])), room) << lines[i];
  }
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

}  // namespace
}  // namespace zb6::test
