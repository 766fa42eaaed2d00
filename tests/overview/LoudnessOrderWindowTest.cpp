// "Order by loudness" in the overview, on pads whose samples are tones at known levels: the
// list it shows (the order before and after, the measured values, neighbours too close to tell,
// pads left alone and why), and applying it as one undo step that both windows show.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QUndoStack>
#include <string>
#include <vector>

#include "OverviewFixture.h"
#include "SampleFiles.h"
#include "hemisphere_button/Hemibtn.h"

namespace zb6::test {
namespace {

using Lines = std::vector<std::string>;

class LoudnessOrderWindowTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    OpenOverview();
    // A 1 kHz tone of peak P dBFS on one channel measures P - 3.0 LUFS.
    SetPad(1, {Tone("kick_hard.wav", -6), Tone("kick_soft.wav", -18)});
    SetPad(2, {Tone("sn_soft.wav", -20), Tone("sn_hard.wav", -8), Tone("sn_mid.wav", -14)});
    SetPad(3, {Tone("tom_a.wav", -12.5), Tone("tom_b.wav", -12)});
    SetPad(4, {Tone("hh_1.wav", -12), Tone("hh_2.wav", -12)});
    SetPad(5, {Tone("ride_off.wav", Silent), Tone("ride.wav", -10)});
    SetPad(6, {Tone("clap.wav", -6), "clap_lost.wav"});
    // One zone: nothing to order, left out of the list.
    SetPad(7, {Tone("hh_closed.wav", -10)});
    WaitForAnalysis();
  }

  std::vector<Lines> KitFiles() const {
    std::vector<Lines> files;
    for (int pad = 1; pad <= 6; ++pad) {
      Lines zones;
      for (int zone = 1; zone <= Kit.Pads[pad].Zones; ++zone) zones.push_back(ZoneFile(pad, zone));
      files.push_back(zones);
    }
    return files;
  }
  int UndoCount() { return form_->Document().UndoStack().count(); }
};

const std::vector<Lines> kAsMade = {
    {"kick_hard.wav", "kick_soft.wav"}, {"sn_soft.wav", "sn_hard.wav", "sn_mid.wav"},
    {"tom_a.wav", "tom_b.wav"},         {"hh_1.wav", "hh_2.wav"},
    {"ride_off.wav", "ride.wav"},       {"clap.wav", "clap_lost.wav"}};

const Lines kAllPadsList = {
    "pad 1 kick1: already in order, left alone",
    "    zone 1: kick_hard.wav, -9.0 LUFS, peak -6.0 dBFS",
    "    zone 2: kick_soft.wav, -21.0 LUFS, peak -18.0 dBFS",
    "pad 2 kick2: new order",
    "    zone 1: sn_hard.wav, -11.0 LUFS, peak -8.0 dBFS (was zone 2)",
    "    zone 2: sn_mid.wav, -17.0 LUFS, peak -14.0 dBFS (was zone 3)",
    "    zone 3: sn_soft.wav, -23.0 LUFS, peak -20.0 dBFS (was zone 1)",
    // Half an LU apart: too close to tell, so the louder take does not move up.
    "pad 3 snare1: already in order, left alone",
    "    zone 1: tom_a.wav, -15.5 LUFS, peak -12.5 dBFS; too close to tell from zone 2",
    "    zone 2: tom_b.wav, -15.0 LUFS, peak -12.0 dBFS; too close to tell from zone 1",
    "pad 4 snare2: already in order, left alone",
    "    zone 1: hh_1.wav, -15.0 LUFS, peak -12.0 dBFS; too close to tell from zone 2",
    "    zone 2: hh_2.wav, -15.0 LUFS, peak -12.0 dBFS; too close to tell from zone 1",
    "pad 5 rim shot: new order",
    "    zone 1: ride.wav, -13.0 LUFS, peak -10.0 dBFS (was zone 2)",
    "    zone 2: ride_off.wav, silent (was zone 1)",
    "pad 6 clap: left as it is, zone 2: missing",
};

TEST_F(LoudnessOrderWindowTest, AllPadsListsTheProposalAndAppliesItAsOneStep) {
  listAnswer_ = true;
  const int steps = UndoCount();
  QTest::mouseClick(overview_->findChild<QPushButton*>("orderAll"), Qt::LeftButton);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Title, "Order by loudness");
  EXPECT_EQ(lists_[0].Items, kAllPadsList);
  EXPECT_EQ(lists_[0].AcceptText, "Apply");
  EXPECT_EQ(lists_[0].RejectText, "Cancel");

  EXPECT_EQ(UndoCount(), steps + 1);
  const std::vector<Lines> ordered = {
      {"kick_hard.wav", "kick_soft.wav"}, {"sn_hard.wav", "sn_mid.wav", "sn_soft.wav"},
      {"tom_a.wav", "tom_b.wav"},         {"hh_1.wav", "hh_2.wav"},
      {"ride.wav", "ride_off.wav"},       {"clap.wav", "clap_lost.wav"}};
  EXPECT_EQ(KitFiles(), ordered);
  EXPECT_EQ(overview_->StatusText(), "Ordered 2 pads by loudness; 3 were already in order.");
  // Both windows show it: the overview's cells, the designed window's pad tooltips.
  EXPECT_EQ(CellLines(2, 1).front(), "sn_hard.wav");
  EXPECT_NE(form_->PadButton(2)->Hint().find("zone 1: sn_hard.wav\nzone 2: sn_mid.wav\nzone 3: "
                                             "sn_soft.wav"),
            std::string::npos)
      << form_->PadButton(2)->Hint();

  overview_->Action("undo")->trigger();
  EXPECT_EQ(KitFiles(), kAsMade);
  EXPECT_EQ(CellLines(2, 1).front(), "sn_soft.wav");
}

TEST_F(LoudnessOrderWindowTest, CancelledChangesNothing) {
  listAnswer_ = false;
  const int steps = UndoCount();
  overview_->OrderByLoudness(true);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(KitFiles(), kAsMade);
}

TEST_F(LoudnessOrderWindowTest, OnePadAlreadyInOrderIsReportedAndLeftAlone) {
  listAnswer_ = true;
  const int steps = UndoCount();
  overview_->ChoosePad(1);
  QTest::mouseClick(overview_->findChild<QPushButton*>("orderPad"), Qt::LeftButton);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Items, (Lines{kAllPadsList[0], kAllPadsList[1], kAllPadsList[2]}));
  // Nothing to apply: only a button to close the list.
  EXPECT_EQ(lists_[0].AcceptText, "Close");
  EXPECT_EQ(lists_[0].RejectText, "");
  EXPECT_EQ(UndoCount(), steps);
  EXPECT_EQ(overview_->StatusText(), "The pad needs no new order.");
}

TEST_F(LoudnessOrderWindowTest, OnePadInNeedIsOrderedAlone) {
  listAnswer_ = true;
  overview_->ChoosePad(5);
  overview_->OrderByLoudness(false);
  ASSERT_EQ(lists_.size(), 1u);
  EXPECT_EQ(lists_[0].Items, (Lines{kAllPadsList[13], kAllPadsList[14], kAllPadsList[15]}));
  std::vector<Lines> expected = kAsMade;
  expected[4] = {"ride.wav", "ride_off.wav"};
  EXPECT_EQ(KitFiles(), expected);
  EXPECT_EQ(overview_->StatusText(), "Ordered 1 pad by loudness.");
}

}  // namespace
}  // namespace zb6::test
