// The overview window: what its cells show and mark, that it shows the kit before the analysis
// ends and measures a changed file again, how it follows the designed window's selection, and
// how it plays: a clicked cell, a pad at a velocity, the sweep and its stop.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OverviewFixture.h"
#include "SampleFiles.h"
#include "hemisphere_button/Hemibtn.h"
#include "overview/OverviewModel.h"
#include "overview/OverviewTable.h"
#include "platform/toolkit/Edit.h"
#include "wave_player/WavePlay.h"

namespace zb6::test {
namespace {

using Lines = std::vector<std::string>;

// Fixture for the overview window's tests. A test sets up pads with SetPad, builds the window
// itself or through OpenOverview, drives it by mouse, key or direct call, then reads the result
// from the model, the labels and what the sound side recorded in hits_, plays_ and stops_.
// Analysis runs on worker threads and reports through the window's event queue, so figures can be
// checked only after WaitForAnalysis, and a test that runs no events sees the state before any
// result. Pads and zones count from 1, table rows from 0.
class OverviewWindowTest : public OverviewFixture {
 protected:
  // Looked up by object name under overview_, so the window must have been built before this is
  // called.
  QProgressBar* Progress() const { return overview_->findChild<QProgressBar*>("analysisProgress"); }

  // Zone 0 stands for the pad's name column, 1 and up for the zone cells. The row is pad - 1.
  void ClickCell(int pad, int zone) {
    TOverviewTable& table = overview_->Table();
    TOverviewModel& model = overview_->Model();
    const QModelIndex cell = zone == 0 ? model.index(pad - 1, ocName) : model.CellIndex(pad, zone);
    // Scrolling comes first because visualRect gives viewport coordinates: for a cell out of view
    // the click would land outside the viewport and hit nothing.
    table.scrollTo(cell);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier,
                      table.visualRect(cell).center());
  }
};

// What one cell must hold. Low and High are 0 for a zone that is not in use, and an empty Reason
// means there is nothing to explain. Shown is compared line by line, so it fixes the order of the
// lines too.
struct TCellCase {
  int Pad;
  int Zone;
  bool InUse;
  int Low;
  int High;
  TCellMark Mark;
  Lines Shown;
  std::string Reason;
};

// Each pad is set up to bring out one state: a missing file, a zone above the count, an odd sample
// rate, a file that is not audio, and a pad without samples.
TEST_F(OverviewWindowTest, CellsShowEachZoneWithItsRangeFiguresAndMarks) {
  OpenWindow();
  // The second sample is a bare name for which no file is written, so it is the missing one. Two
  // samples make two zones, and zone 1 is the loud one: 100-127 against 0-99.
  SetPad(1, {Tone("kick.wav", -6), "snare_lost.wav"});
  // Two samples but a zone count of 1: the second stays in the kit without being in use.
  SetPad(2, {Tone("hat.wav", -12), Tone("hat_open.wav", -12)}, 1);
  // 8000 Hz against 44100 Hz elsewhere in the kit, which earns a warning and not a problem, since
  // the sample can still be measured.
  SetPad(3, {Tone("tom_8k.wav", -6, 0.5, 8000)});
  // The file exists but holds nine bytes of text, so the failure comes from reading it and not
  // from looking for it.
  WriteBytes(Path("tones/bad.wav"), {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
  SetPad(4, {Path("tones/bad.wav"), ""});
  // Four zones and no samples: the ranges are still worked out, and no cell is marked.
  SetPad(5, {}, 4);
  overview_ = std::make_unique<TOverviewWindow>(form_->Editing(), form_->Widget());
  overview_->show();
  // Without this wait the cells would still read as being measured.
  WaitForAnalysis();

  // Pad 6 is not set up here and has no second zone in use, so that cell shows a blank line, where
  // a zone in use without a sample shows "(empty)".
  const TCellCase cases[] = {
      {1,
       1,
       true,
       100,
       127,
       TCellMark::None,
       {"kick.wav", "0.50 s, 44.1 kHz, 16-bit, mono", "peak -6.0 dBFS, I -9.0 M -9.0 LUFS"},
       ""},
      {1,
       2,
       true,
       0,
       99,
       TCellMark::Problem,
       {"snare_lost.wav", "missing"},
       "pad 1, zone 2: the sample snare_lost.wav is missing"},
      // Kept above the zone count: greyed, still measured.
      {2,
       2,
       false,
       0,
       0,
       TCellMark::None,
       {"hat_open.wav", "0.50 s, 44.1 kHz, 16-bit, mono", "peak -12.0 dBFS, I -15.0 M -15.0 LUFS"},
       "Not played: pad 2 uses 1 zone; the kit keeps the sample for when the count rises."},
      {3,
       1,
       true,
       0,
       127,
       TCellMark::Warning,
       {"tom_8k.wav", "0.50 s, 8 kHz, 16-bit, mono", "peak -6.0 dBFS, I -9.0 M -9.0 LUFS"},
       "pad 3, zone 1: the sample tom_8k.wav is 8000 Hz, mono, 16-bit; the rest of the kit is "
       "44100 Hz, mono, 16-bit"},
      {4,
       1,
       true,
       100,
       127,
       TCellMark::Problem,
       {"bad.wav", "the file is not an audio file"},
       "pad 4, zone 1: the sample bad.wav is not an audio file"},
      // The empty zone leaves the pad out of the kit file.
      {4,
       2,
       true,
       0,
       99,
       TCellMark::Warning,
       {"(empty)"},
       "pad 4: left out of the kit file: zone 2 of 2 has no sample"},
      // A pad without samples is simply unused.
      {5, 1, true, 121, 127, TCellMark::None, {"(empty)"}, ""},
      {5, 2, true, 96, 120, TCellMark::None, {"(empty)"}, ""},
      {5, 3, true, 66, 95, TCellMark::None, {"(empty)"}, ""},
      {5, 4, true, 0, 65, TCellMark::None, {"(empty)"}, ""},
      {6, 2, false, 0, 0, TCellMark::None, {""}, ""},
  };
  for (const TCellCase& c : cases) {
    SCOPED_TRACE("pad " + std::to_string(c.Pad) + ", zone " + std::to_string(c.Zone));
    const TZoneCell cell = overview_->Model().ZoneCell(c.Pad, c.Zone);
    EXPECT_EQ(cell.InUse, c.InUse);
    EXPECT_EQ(cell.VelocityLow, c.Low);
    EXPECT_EQ(cell.VelocityHigh, c.High);
    EXPECT_EQ(cell.Mark, c.Mark);
    EXPECT_EQ(ZoneCellLines(cell), c.Shown);
    EXPECT_EQ(cell.Reason, c.Reason);
  }

  // The reason is the cell's tooltip, after the file's place, or its whole name when missing.
  TOverviewModel& model = overview_->Model();
  EXPECT_EQ(model.data(model.CellIndex(1, 2), Qt::ToolTipRole).toString().toStdString(),
            "snare_lost.wav\npad 1, zone 2: the sample snare_lost.wav is missing");
  EXPECT_EQ(model.data(model.CellIndex(4, 1), Qt::ToolTipRole).toString().toStdString(),
            Path("tones/bad.wav") + "\npad 4, zone 1: the sample bad.wav is not an audio file");
  // The pad's own findings on its name.
  EXPECT_EQ(model.data(model.index(3, ocName), Qt::ToolTipRole).toString().toStdString(),
            "pad 4: left out of the kit file: zone 2 of 2 has no sample");
  // Pad 1 has a missing sample in zone 2, yet its name carries no tooltip: a finding about one
  // zone stays on that zone's cell, and only findings about the whole pad reach the name.
  EXPECT_FALSE(model.data(model.index(0, ocName), Qt::ToolTipRole).isValid());
  // The row's own columns.
  const auto shown = [&model](int pad, int column) {
    return model.data(model.index(pad - 1, column)).toString().toStdString();
  };
  // The last column is the zone count, 1 for the single sample given to pad 3.
  EXPECT_EQ((Lines{shown(3, ocPad), shown(3, ocName), shown(3, ocKey), shown(3, ocGroup),
                   shown(3, ocZones)}),
            (Lines{"3", "snare1", "38", "0", "1"}));
}

TEST_F(OverviewWindowTest, ShowsTheKitBeforeTheAnalysisEndsWithItsProgress) {
  OpenWindow();
  SetPad(1, {Tone("kick.wav", -6), Tone("kick_soft.wav", -18)});
  // Built but not shown, and no events are run before the checks below, so even a worker that has
  // already finished cannot have changed the cells.
  overview_ = std::make_unique<TOverviewWindow>(form_->Editing(), form_->Widget());
  // Results reach the window through its event queue, which has not run yet.
  EXPECT_EQ(CellLines(1, 1), (Lines{"kick.wav", "measuring\u2026"}));
  EXPECT_EQ(overview_->MeasuringCount(), 2);
  // isVisibleTo asks whether the bar would show if the window did. Plain isVisible would be false
  // here whatever the bar's state, as the window itself is still hidden.
  EXPECT_TRUE(Progress()->isVisibleTo(overview_.get()));
  EXPECT_EQ(Progress()->maximum(), 2);

  overview_->show();
  WaitForAnalysis();
  EXPECT_EQ(CellLines(1, 2), (Lines{"kick_soft.wav", "0.50 s, 44.1 kHz, 16-bit, mono",
                                    "peak -18.0 dBFS, I -21.0 M -21.0 LUFS"}));
  EXPECT_FALSE(Progress()->isVisibleTo(overview_.get()));
}

// Covers the case where the results are in the cache but the window has not heard of them:
// measuring again must settle the count from the cache and not wait for notices.
TEST_F(OverviewWindowTest, MeasuringAgainTakesWhatTheCacheHoldsAndEndsTheProgress) {
  OpenWindow();
  const std::string kick = Tone("kick.wav", -6);
  const std::string soft = Tone("kick_soft.wav", -18);
  SetPad(1, {kick, soft});
  overview_ = std::make_unique<TOverviewWindow>(form_->Editing(), form_->Widget());
  ASSERT_TRUE(Progress()->isVisibleTo(overview_.get()));
  // The workers finish while the window's event queue does not run: their notices wait there.
  const auto measured = [&] {
    // Asks the cache directly, since the window's own count cannot tell while its events are held
    // back. The loop below sleeps for the same reason: a Qt wait would run the events and deliver
    // the notices. It gives up after 6000 looks of 5 ms, at least 30 s.
    return form_->Editing().SampleCache().Known(kick) && form_->Editing().SampleCache().Known(soft);
  };
  // A bounded number of looks only ends a wait that would hang.
  for (int look = 0; look < 6000 && !measured(); ++look)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(measured()) << "the samples were never measured";
  overview_->Action("measureAgain")->trigger();
  // Checked straight after the trigger with no events run: both samples were known, so nothing is
  // left to measure.
  EXPECT_EQ(overview_->MeasuringCount(), 0);
  EXPECT_FALSE(Progress()->isVisibleTo(overview_.get())) << "the progress stayed on";
  EXPECT_EQ(CellLines(1, 2)[1], "0.50 s, 44.1 kHz, 16-bit, mono");
  // The late notices change nothing.
  QCoreApplication::processEvents();
  // If the two late notices were counted off again, the count would go from 0 to -2.
  EXPECT_EQ(overview_->MeasuringCount(), 0);
  EXPECT_FALSE(Progress()->isVisibleTo(overview_.get()));
}

TEST_F(OverviewWindowTest, AChangedFileIsMeasuredAgainAndAVanishedOneMarked) {
  OpenWindow();
  const std::string kick = Tone("kick.wav", -6);
  SetPad(1, {kick});
  overview_ = std::make_unique<TOverviewWindow>(form_->Editing(), form_->Widget());
  overview_->show();
  WaitForAnalysis();
  ASSERT_EQ(CellLines(1, 1)[1], "0.50 s, 44.1 kHz, 16-bit, mono");

  // Level and length both change, so a stale result would show in either line of figures.
  Tone("kick.wav", -12, 1.0);  // another take under the same name
  overview_->Action("measureAgain")->trigger();
  WaitForAnalysis();
  EXPECT_EQ(CellLines(1, 1), (Lines{"kick.wav", "1.00 s, 44.1 kHz, 16-bit, mono",
                                    "peak -12.0 dBFS, I -15.0 M -15.0 LUFS"}));

  std::filesystem::remove(kick);
  overview_->Action("measureAgain")->trigger();
  WaitForAnalysis();
  // A measured file that has gone reads "the file is missing", while the bare name in the test of
  // the cells reads just "missing".
  EXPECT_EQ(CellLines(1, 1), (Lines{"kick.wav", "the file is missing"}));
  EXPECT_EQ(overview_->Model().ZoneCell(1, 1).Mark, TCellMark::Problem);
}

TEST_F(OverviewWindowTest, FollowsTheDesignedSelectionAndADoubleClickSelectsThere) {
  OpenOverview();
  ClickPad(5);
  TOverviewModel& model = overview_->Model();
  EXPECT_EQ(model.SelectedPad(), 5);
  EXPECT_EQ(overview_->ChosenPad(), 5);
  // Row 4 is pad 5. The background is set for the selected row only; row 0 stands for the others.
  EXPECT_TRUE(model.data(model.index(4, ocName), Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.data(model.index(0, ocName), Qt::BackgroundRole).isValid());

  // Drops whatever selecting pad 5 may have recorded, so that the check at the end sees only the
  // double click.
  plays_.clear();
  TOverviewTable& table = overview_->Table();
  // A double click as it arrives: a click, then the second press as a double click.
  const QPoint name = table.visualRect(model.index(6, ocName)).center();
  QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, name);
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, name);
  QTest::mouseRelease(table.viewport(), Qt::LeftButton, Qt::NoModifier, name);
  // Row 6 is pad 7. The choice goes to the designed window first, seen in the kit's current pad
  // and the name field, and comes back to the overview's model as the selection.
  EXPECT_EQ(Kit.CurrentPad, 7);
  EXPECT_EQ(form_->PadNameEdit->Text(), "closeHH");
  EXPECT_EQ(model.SelectedPad(), 7);
  // Selecting is not playing.
  EXPECT_TRUE(plays_.empty());
}

TEST_F(OverviewWindowTest, TheTitleNamesTheKitFileAsItIsSavedUnderANewName) {
  OpenOverview();
  EXPECT_EQ(overview_->windowTitle().toStdString(), "Kit overview: new kit");
  form_->Document().MarkSaved(Path("kits/rock.txt"));
  // Only the file name is shown, without its folder, and the title is right as soon as MarkSaved
  // returns, with no events run in between.
  EXPECT_EQ(overview_->windowTitle().toStdString(), "Kit overview: rock.txt");
}

TEST_F(OverviewWindowTest, AClickedCellPlaysItsZoneAndLightsUp) {
  OpenOverview();
  const std::string soft = Tone("snare_soft.wav", -18);
  SetPad(2, {Tone("snare.wav", -6), soft});
  plays_.clear();
  // Played as a hit at the top of the zone's range (two zones: 100-127, 0-99).
  ClickCell(2, 2);
  // A hit is recorded as pad and velocity. The cell asks for a velocity, so the sound side picks
  // the zone by its range; 99 is the highest that still falls in zone 2.
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{2, 99}}));
  // The click goes out as a hit and not as a file played directly.
  EXPECT_TRUE(plays_.empty());
  EXPECT_EQ(overview_->Model().SoundingPad(), 2);
  EXPECT_EQ(overview_->Model().SoundingZone(), 2);
  // The light goes out once the sample has sounded.
  EXPECT_TRUE(QTest::qWaitFor([this] { return overview_->Model().SoundingPad() == 0; }, 10000));

  // Zone 3 lies above pad 2's count of two, and zone 0 is the name column. Neither may add to the
  // one hit recorded above.
  ClickCell(2, 3);  // not played, empty
  ClickCell(2, 0);
  EXPECT_EQ(hits_.size(), 1u);
}

// The zone each velocity plays, by zone count, and the range the control shows beside it.
const int kVelocities[] = {1, 65, 66, 95, 96, 120, 121, 127};
// The row is the zone count less one, the columns follow kVelocities, and zone 1 is the loudest.
// The velocities sit on both sides of the four-zone borders. With three zones, velocity 95 is row
// 2, column 3: zone 2, whose range is 91-109.
const int kZoneOfVelocity[4][8] = {
    {1, 1, 1, 1, 1, 1, 1, 1},
    {2, 2, 2, 2, 2, 1, 1, 1},
    {3, 3, 3, 2, 2, 1, 1, 1},
    {4, 4, 3, 3, 2, 2, 1, 1},
};
// Indexed by zone count less one, then zone less one. Shorter rows end in null pointers, so the
// zone must not exceed the count.
const char* const kRanges[4][4] = {
    {"0-127"},
    {"100-127", "0-99"},
    {"110-127", "91-109", "0-90"},
    {"121-127", "96-120", "66-95", "0-65"},
};

// Uses WithParamInterface and not TestWithParam, because the fixture already derives from
// testing::Test and a second such base would be ambiguous.
class VelocityAudition : public OverviewWindowTest, public testing::WithParamInterface<int> {};

TEST_P(VelocityAudition, PlaysTheZoneWhoseRangeHoldsTheVelocity) {
  const int zones = GetParam();
  OpenOverview();
  std::vector<std::string> files;
  for (int zone = 1; zone <= zones; ++zone)
    files.push_back(Tone("zone" + std::to_string(zone) + ".wav", -6 * zone, 0.1));
  SetPad(4, files);
  overview_->ChoosePad(4);
  for (std::size_t i = 0; i < std::size(kVelocities); ++i) {
    const int velocity = kVelocities[i];
    const int zone = kZoneOfVelocity[zones - 1][i];
    SCOPED_TRACE("velocity " + std::to_string(velocity));
    // Setting the value is enough to update the label; nothing is played until the button is
    // pressed.
    overview_->VelocityBox().setValue(velocity);
    EXPECT_EQ(overview_->VelocityZoneLabel().text().toStdString(),
              "pad 4: zone " + std::to_string(zone) + " of " + std::to_string(zones) + " (" +
                  kRanges[zones - 1][zone - 1] + ")");
    // Cleared in each round, so the check below also proves that one press gives exactly one hit.
    hits_.clear();
    QTest::mouseClick(overview_->findChild<QPushButton*>("playVelocity"), Qt::LeftButton);
    EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{4, velocity}}));
    // The light of the round before may still be on; the new hit has to move it to its own zone.
    EXPECT_EQ(overview_->Model().SoundingZone(), zone);
  }
}

INSTANTIATE_TEST_SUITE_P(ZoneCounts, VelocityAudition, testing::Values(1, 2, 3, 4),
                         [](const testing::TestParamInfo<int>& row) {
                           return std::to_string(row.param) + "Zones";
                         });

TEST_F(OverviewWindowTest, APadWithoutAValidZoneCountPlaysNothing) {
  OpenOverview();
  // One sample with a count of 7, outside the valid 1 to 4, so no velocity can be matched to a
  // zone.
  SetPad(6, {Tone("clap.wav", -6, 0.1)}, 7);
  overview_->ChoosePad(6);
  EXPECT_EQ(overview_->VelocityZoneLabel().text().toStdString(), "pad 6: zone count not 1 to 4");
  plays_.clear();
  // Both ways of playing are called directly and must refuse: no hit, no file played, no sweep
  // left running, and a status line that says why.
  overview_->PlayAtVelocity();
  overview_->StartSweep();
  EXPECT_TRUE(plays_.empty());
  EXPECT_TRUE(hits_.empty());
  EXPECT_FALSE(overview_->Sweeping());
  EXPECT_EQ(overview_->StatusText(), "Pad 6 plays nothing: its zone count is not 1 to 4.");
}

// Each hit as it was asked for: its pad and velocity, the lit cell and the velocity the control
// showed.
struct THeard {
  int Pad;
  int Velocity;
  int LitZone;
  int Shown;
  // Compares member by member, which lets EXPECT_EQ compare whole vectors of hits.
  friend bool operator==(const THeard&, const THeard&) = default;
};

// Found by googletest through the type's namespace, so a failed comparison prints readable hits.
void PrintTo(const THeard& heard, std::ostream* out) {
  *out << "{pad " << heard.Pad << " at " << heard.Velocity << ", zone " << heard.LitZone
       << " lit, velocity " << heard.Shown << " shown}";
}

TEST_F(OverviewWindowTest, SweepPlaysEachZoneFromTheSoftestToTheLoudestLightingItsCell) {
  OpenOverview();
  std::vector<std::string> files;
  for (int zone = 1; zone <= 4; ++zone)
    files.push_back(Tone("layer" + std::to_string(zone) + ".wav", -4 * zone, 0.1));
  SetPad(9, files);
  overview_->ChoosePad(9);
  std::vector<THeard> heard;
  // The lit zone and the box's value are read while the hit is being asked for, so the test proves
  // that both are set before the sound goes out, not merely some time later.
  form_->Editing().Sound().SetHitOutput([&](int pad, int velocity) {
    heard.push_back({pad, velocity, overview_->Model().SoundingZone(), overview_->VelocityBox().value()});
    return true;
  });

  QTest::mouseClick(overview_->findChild<QPushButton*>("sweep"), Qt::LeftButton);
  // Runs the event loop until the sweep ends. Four hits, even at the 1650 ms expected elsewhere
  // for a long sample, take under 7 s, so 30 s only bounds a hang.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !overview_->Sweeping(); }, 30000));
  // The softest zone has the highest number, so the sweep runs from zone 4 to zone 1, each hit at
  // the lowest velocity of its range. The softest range begins at 0 but is hit at 1.
  EXPECT_EQ(heard,
            (std::vector<THeard>{{9, 1, 4, 1}, {9, 66, 3, 66}, {9, 96, 2, 96}, {9, 121, 1, 121}}));
  EXPECT_EQ(overview_->Model().SoundingZone(), 0);
  EXPECT_EQ(overview_->StatusText(), "Swept pad 9.");
}

TEST_F(OverviewWindowTest, EscStopsTheSweepAndTheSound) {
  OpenOverview();
  SetPad(9, {Tone("a.wav", -6, 0.1), Tone("b.wav", -12, 0.1), Tone("c.wav", -18, 0.1)});
  overview_->ChoosePad(9);
  overview_->activateWindow();
  // Key handling depends on the active window, so the test does not go on until the overview is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(overview_.get()));
  overview_->StartSweep();
  // The first hit is made inside StartSweep itself, before any event runs.
  ASSERT_EQ(hits_, (std::vector<std::pair<int, int>>{{9, 1}}));
  // Starting a sweep may itself stop earlier sounds, so only the difference made by Esc is
  // checked.
  const int stopsBefore = stops_;

  QTest::keyClick(&overview_->Table(), Qt::Key_Escape);
  EXPECT_FALSE(overview_->Sweeping());
  EXPECT_EQ(stops_, stopsBefore + 1);
  EXPECT_EQ(overview_->Model().SoundingZone(), 0);
  // Well past the next hit's time: none comes.
  QTest::qWait(2 * TVelocitySweep::LongestHitMs);
  EXPECT_EQ(hits_.size(), 1u);
}

}  // namespace
}  // namespace zb6::test
