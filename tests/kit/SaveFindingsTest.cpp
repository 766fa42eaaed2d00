// The one question before a save, without a window: when it is asked, what it lists under which
// heading, its answers and its default, and what accepting it remembers.

#include "kit/SaveFindings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace zb6 {
namespace {

const TKitFinding kLeftOut{3, 0, false, "pad 3: left out of the kit file: zone 2 of 2 has no sample"};
// This finding and the next carry the same values apart from their text, yet the cases expect them
// under two different headings. The wording here therefore takes part in the test: rewording one
// can move it to another group.
const TKitFinding kInitial{0, 0, false,
                           "the copyright is still the window's initial text \"jorin vasko\""};
const TKitFinding kElsewhere{0, 0, false, "the samples bd01.wav are in /s, neither beside the kit "
                                          "file nor in the folder the sample directory names"};

// One row of the table: what the kit and the disk look like before a save, then the exact question
// expected.
struct TAskCase {
  // Becomes the test's name through the generator at the end of the table, so it has to be unique
  // and made of letters and digits only.
  const char* Label;
  bool ChangedOnDisk;
  std::vector<TKitFinding> Findings;
  // Texts accepted earlier. A finding counts as known by its whole text, so a changed sentence is
  // asked about again.
  std::set<std::string> Accepted;
  bool Asks;
  std::vector<std::string> Choices;
  // Index into Choices, and 0 when nothing is asked and Choices is empty. When the file changed on
  // disk it is 1, "Save as…", so that the default never overwrites.
  int DefaultChoice;
  std::string Text;
};

class SaveAskTest : public testing::TestWithParam<TAskCase> {};

TEST_P(SaveAskTest, AsksOnceAboutWhatIsNew) {
  const TAskCase& c = GetParam();
  const TSaveAsk ask = MakeSaveAsk({"rock.txt", c.ChangedOnDisk, c.Findings, c.Accepted});
  EXPECT_EQ(ask.Ask, c.Asks);
  EXPECT_EQ(ask.Choices, c.Choices);
  EXPECT_EQ(ask.DefaultChoice, c.DefaultChoice);
  EXPECT_EQ(ask.Text, c.Text);
  // Built from all current findings, including those the question no longer lists: in
  // OnlyWhatIsNew just kInitial is shown, but both texts are expected here. The change on disk
  // adds nothing to the set, so accepting it once does not silence it later.
  std::set<std::string> now;
  for (const TKitFinding& finding : c.Findings) now.insert(finding.Text);
  EXPECT_EQ(ask.Accepting, now) << "going on accepts what the kit has now, and only that";
}

// The choice to save with samples into one folder, and the paragraph explaining it, appear just in
// the rows that list kElsewhere. A change on disk asks even when every finding was accepted
// before, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAskTest,
    testing::Values(
        TAskCase{"NothingToSay", false, {}, {}, false, {}, 0, ""},
        TAskCase{"AllAcceptedBefore", false, {kLeftOut, kInitial}, {kLeftOut.Text, kInitial.Text},
                 false, {}, 0, ""},
        TAskCase{"GroupedUnderHeadings",
                 false,
                 {kLeftOut, kInitial, kElsewhere},
                 {},
                 true,
                 {"Save anyway", "Save with samples into one folder", "Cancel"},
                 0,
                 "Pads left out of the kit file:\n    " + kLeftOut.Text +
                     "\n\nInitial texts:\n    " + kInitial.Text +
                     "\n\nSamples the instrument will not find:\n    " + kElsewhere.Text +
                     "\n\nSave with samples into one folder puts the kit file and a copy of each "
                     "of its samples into the folder of rock.txt.\n\nSave the kit anyway?"},
        TAskCase{"OnlyWhatIsNew",
                 false,
                 {kLeftOut, kInitial},
                 {kLeftOut.Text},
                 true,
                 {"Save anyway", "Cancel"},
                 0,
                 "Initial texts:\n    " + kInitial.Text + "\n\nSave the kit anyway?"},
        TAskCase{"ChangedOnDiskComesFirst",
                 true,
                 {kElsewhere},
                 {},
                 true,
                 {"Overwrite", "Save as\u2026", "Save with samples into one folder", "Cancel"},
                 1,
                 "rock.txt changed on disk since ZB6edit opened or saved it: another program or "
                 "window wrote or removed it.\n\nSamples the instrument will not find:\n    " +
                     kElsewhere.Text +
                     "\n\nSave with samples into one folder puts the kit file and a copy of each "
                     "of its samples into the folder of rock.txt.\n\nOverwrite it with this kit?"},
        TAskCase{"ChangedOnDiskAlone",
                 true,
                 {kLeftOut},
                 {kLeftOut.Text},
                 true,
                 {"Overwrite", "Save as\u2026", "Cancel"},
                 1,
                 "rock.txt changed on disk since ZB6edit opened or saved it: another program or "
                 "window wrote or removed it.\n\nOverwrite it with this kit?"}),
    [](const testing::TestParamInfo<TAskCase>& row) { return std::string(row.param.Label); });

}  // namespace
}  // namespace zb6
