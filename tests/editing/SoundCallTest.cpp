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

// A zone is played as a hit at the hardest velocity of its range, the way the instrument would
// play it loudest; a file of the browser plays as it is.
TEST_F(KitEditingTest, AZonePlaysAsAHitAndAMissingOneSaysSo) {
  editing_.Rules().SetZoneCount(1, 4);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 1, Path("bd01.wav")).Done);
  ASSERT_TRUE(editing_.Rules().Transfer(1, 3, Path("sn_soft.wav")).Done);
  EXPECT_TRUE(editing_.Sound().PlayZone(1, 1));
  EXPECT_TRUE(editing_.Sound().PlayZone(1, 3));
  // Four zones: 121-127, 96-120, 66-95, 0-65.
  EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{1, 127}, {1, 95}}));
  EXPECT_TRUE(plays_.empty());
  // An empty zone plays no file, which cuts the sound that plays.
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 2));
  EXPECT_EQ(hits_.size(), 2u);
  EXPECT_TRUE(editing_.Sound().PlayPreview(Path("bd01.wav")));
  EXPECT_EQ(plays_, (std::vector<std::string>{"", Path("bd01.wav")}));
  const int stopsBefore = stops_;

  editing_.Document().EditPad(2, "test set-up",
                              [](TPadState& state) { state.Zone(1).FileName = "lost.wav"; });
  EXPECT_FALSE(editing_.Sound().PlayZone(2, 1));
  EXPECT_EQ(stops_, stopsBefore + 1);
  EXPECT_EQ(hits_.size(), 2u);
  EXPECT_EQ(status_.back(),
            "Pad 2, zone 1: the sample lost.wav is missing; File > Locate samples\u2026 can look "
            "for it.");
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 5));
  EXPECT_EQ(status_.back(), "Pad 1 plays no zone 5: its zone count is 4.");
  editing_.Sound().SetHitOutput({});
  EXPECT_FALSE(editing_.Sound().PlayZone(1, 1));
  EXPECT_EQ(status_.back(), "Cannot play: there is no sound output.");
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
    hits_.clear();
    EXPECT_TRUE(editing_.Sound().PlayPadAtVelocity(3, c.Velocity));
    EXPECT_EQ(hits_, (std::vector<std::pair<int, int>>{{3, c.Velocity}})) << c.Velocity;
  }
  editing_.Rules().SetZoneCount(3, 7);
  EXPECT_EQ(editing_.Sound().ZoneAtVelocity(3, 100), 0);
  EXPECT_FALSE(editing_.Sound().PlayPadAtVelocity(3, 100));
}

}  // namespace
}  // namespace zb6::test
