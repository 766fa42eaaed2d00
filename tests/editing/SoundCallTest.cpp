// The sound call: a zone or a pad at a velocity played through the output, and what is said when
// it cannot be.

#include "editing/SoundCall.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditingFixture.h"
#include "common/FourZoneTable.h"
#include "editing/EditorState.h"

namespace zb6::test {
namespace {

// --- Sounds --------------------------------------------------------------------------------

TEST_F(KitEditingTest, AZonePlaysItsOwnSampleAndAMissingOneSaysSo) {
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  EXPECT_TRUE(editing_.Sound().PlayZone(1, 1));
  EXPECT_EQ(plays_, (std::vector<std::string>{Path("bd01.wav")}));

  editing_.Document().EditPad(2, "test set-up",
                              [](TPadState& state) { state.Zone(1).FileName = "lost.wav"; });
  EXPECT_FALSE(editing_.Sound().PlayZone(2, 1));
  EXPECT_EQ(stops_, 1);
  EXPECT_EQ(status_.back(),
            "Pad 2, zone 1: the sample lost.wav is missing; File > Locate samples\u2026 can look "
            "for it.");
}

// The file's own problem comes first; a file that is fine failed in the output, which says why.
TEST_F(KitEditingTest, AFileThatDoesNotPlayTellsWhy) {
  WriteBytes(Path("noise.wav"), std::string(512, '\x5A'));
  editing_.Sound().SetOutput({[](const std::string&) { return false; }, [] {},
                              [] { return std::string("the sound device \"default\" is busy"); }});
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("noise.wav")));
  EXPECT_EQ(PreviewFile, Path("noise.wav"));
  EXPECT_EQ(status_.back(), "Cannot play noise.wav: the file is not an audio file.");
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(status_.back(), "Cannot play bd01.wav: the sound device \"default\" is busy.");
  // An output that cannot tell.
  editing_.Sound().SetOutput({[](const std::string&) { return false; }, [] {}, {}});
  EXPECT_FALSE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(status_.back(), "Cannot play bd01.wav.");
}

TEST_F(KitEditingTest, APadAtAVelocityPlaysTheZoneWhoseRangeHoldsIt) {
  editing_.Rules().SetZoneCount(3, 4);
  ASSERT_TRUE(editing_.Rules()
                  .DropSamples(3, {Path("bd01.wav"), Path("crash.wav"), Path("hh_closed.wav"),
                                   Path("sn_hard.wav")})
                  .Done);
  for (const TVelocityZone& c : kFourZoneEdges) {
    EXPECT_EQ(editing_.Sound().ZoneAtVelocity(3, c.Velocity), c.Zone) << c.Velocity;
    plays_.clear();
    EXPECT_TRUE(editing_.Sound().PlayPadAtVelocity(3, c.Velocity));
    EXPECT_EQ(plays_, (std::vector<std::string>{Zone(3, c.Zone).Path})) << c.Velocity;
  }
  editing_.Rules().SetZoneCount(3, 7);
  EXPECT_EQ(editing_.Sound().ZoneAtVelocity(3, 100), 0);
  EXPECT_FALSE(editing_.Sound().PlayPadAtVelocity(3, 100));
}

}  // namespace
}  // namespace zb6::test
