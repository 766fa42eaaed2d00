/*
 * Checks the loudest-first ordering of a pad's zones in two stages: first on bare loudness
 * numbers, then on kits whose samples are written to a temporary folder and measured. Both tables
 * compare the same five result fields, so a field that a row leaves out is still checked, against
 * its default. For the second stage MakeKit turns zone descriptions into files and into pad 5 of a
 * kit, the lookup measures them by path through the fixture's cache, and the proposal that comes
 * back is inspected or applied to the kit. Zones are numbered from 1 in proposals and slots, but
 * from 0 in the vectors that describe them.
 */
#include "analysis/LoudnessOrder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "SampleFiles.h"
#include "ToneFiles.h"
#include "analysis/KitLoudnessOrder.h"
#include "analysis/SampleAnalysisCache.h"

namespace zb6 {
namespace {

// The same value that the analysis gives for a silent file. The difference of two such values is
// not a number, so two silent zones need a row of their own in the table.
constexpr double kSilence = -std::numeric_limits<double>::infinity();

struct TOrderCase {
  // Becomes part of the test's name, so it must be unique within its table and made of letters and
  // digits.
  const char* Name;
  std::vector<TZoneLoudness> Zones;
  // Order lists old zone numbers by new place: {3, 1, 2, 4} puts zone 3 first. TooCloseToNext
  // follows the new order and has one entry fewer than it. LeftInPlace holds pairs of old zone
  // numbers.
  TLoudnessOrder Expected;
};

// GoogleTest finds this through the argument's namespace; without it a failing row would be shown
// as the bytes of the struct.
void PrintTo(const TOrderCase& c, std::ostream* out) {
  *out << c.Name;
}

// Leaves Problem at its default, which stands for a zone that was measured; a row for a failed
// measurement spells the struct out.
TZoneLoudness L(double lufs) {
  return {.Lufs = lufs};
}

class OrderByLoudnessTable : public testing::TestWithParam<TOrderCase> {};

TEST_P(OrderByLoudnessTable, ProposesLoudestFirst) {
  const TLoudnessOrder order = OrderByLoudness(GetParam().Zones);
  const TLoudnessOrder& expected = GetParam().Expected;
  // Rows that expect a Problem leave the other fields at their defaults: one zone without a usable
  // loudness means no order at all, not an order of the rest.
  EXPECT_EQ(order.Problem, expected.Problem);
  EXPECT_EQ(order.Order, expected.Order);
  EXPECT_EQ(order.TooCloseToNext, expected.TooCloseToNext);
  EXPECT_EQ(order.LeftInPlace, expected.LeftInPlace);
  EXPECT_EQ(order.AlreadyInOrder, expected.AlreadyInOrder);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OrderByLoudnessTable,
    testing::Values(
        TOrderCase{"NoZones", {}, {.AlreadyInOrder = true}},
        TOrderCase{"OneZone", {L(-20)}, {.Order = {1}, .AlreadyInOrder = true}},
        TOrderCase{"InOrder",
                   {L(-20), L(-25), L(-30)},
                   {.Order = {1, 2, 3}, .TooCloseToNext = {false, false}, .AlreadyInOrder = true}},
        TOrderCase{"Reversed",
                   {L(-30), L(-25), L(-20)},
                   {.Order = {3, 2, 1}, .TooCloseToNext = {false, false}}},
        TOrderCase{"EqualValuesKeepTheirOrder",
                   {L(-25), L(-20), L(-25), L(-30)},
                   {.Order = {2, 1, 3, 4}, .TooCloseToNext = {false, true, false}}},
        TOrderCase{"ExactlyOneLuIsTooCloseAndStays",
                   {L(-21), L(-20)},
                   {.Order = {1, 2},
                    .TooCloseToNext = {true},
                    .LeftInPlace = {{1, 2}},
                    .AlreadyInOrder = true}},
        // A hardest take measured 0.8 LU below the hard one: not swapped.
        TOrderCase{"CloseSideStickTakesStay",
                   {L(-24.6), L(-23.8), L(-31), L(-38)},
                   {.Order = {1, 2, 3, 4},
                    .TooCloseToNext = {true, false, false},
                    .LeftInPlace = {{1, 2}},
                    .AlreadyInOrder = true}},
        TOrderCase{"MeasurablyLouderMovesPastCloseOnes",
                   {L(-22), L(-21.5), L(-18), L(-30)},
                   {.Order = {3, 1, 2, 4},
                    .TooCloseToNext = {false, true, false},
                    .LeftInPlace = {{1, 2}}}},
        // 1 and 3 lie 1.6 LU apart, so 3 goes above 1; of the close pairs only 2-3 can stay.
        TOrderCase{"ChainOfCloseZonesGivesUpOnePair",
                   {L(-21), L(-20.2), L(-19.4)},
                   {.Order = {2, 3, 1}, .TooCloseToNext = {true, false}, .LeftInPlace = {{2, 3}}}},
        TOrderCase{"MoreThanOneLuIsNot",
                   {L(-21.25), L(-20)},
                   {.Order = {2, 1}, .TooCloseToNext = {false}}},
        TOrderCase{"SilenceIsSoftest",
                   {L(kSilence), L(-60)},
                   {.Order = {2, 1}, .TooCloseToNext = {false}}},
        TOrderCase{"TwoSilencesAreTooClose",
                   {L(-10), L(kSilence), L(kSilence)},
                   {.Order = {1, 2, 3}, .TooCloseToNext = {false, true}, .AlreadyInOrder = true}},
        TOrderCase{"UnmeasuredZone",
                   {L(-20), {.Lufs = kSilence, .Problem = "truncated"}},
                   {.Problem = "zone 2: truncated"}},
        TOrderCase{"NotANumber",
                   {L(std::numeric_limits<double>::quiet_NaN()), L(-20)},
                   {.Problem = "zone 1: loudness cannot be measured"}}),
    [](const testing::TestParamInfo<TOrderCase>& row) { return row.param.Name; });

// A pad's zones made as files at known levels, measured, and ordered.
enum class TZoneKind { Tone, Missing, NoSample, NotAudio };

struct TZoneFile {
  TZoneKind Kind = TZoneKind::Tone;
  // Read for Tone only; the other kinds leave it empty.
  test::TToneLevel Level{};
};

// Half a second outlasts the 400 ms loudness window, so the tone reads its full level. A shorter
// one is measured as padded with silence and would read lower.
TZoneFile Tone(double peakDbfs) {
  return {TZoneKind::Tone, {.PeakDbfs = peakDbfs, .Seconds = 0.5}};
}

struct TPadCase {
  const char* Name;
  std::vector<TZoneFile> Zones;
  TLoudnessOrder Expected;
};

void PrintTo(const TPadCase& c, std::ostream* out) {
  *out << c.Name;
}

// GoogleTest builds a new fixture for each test, so files and measurements are not carried from
// one test to the next. Within a test, a second MakeKit writes to the same paths again.
class PadLoudnessOrder : public testing::TestWithParam<TPadCase> {
 protected:
  // Pad 5 of a default kit with the case's zones; files in the temporary folder.
  TKit MakeKit(const std::vector<TZoneFile>& zones) {
    TKit kit;
    kit.DefaultFill();
    kit.Pads[5].Zones = static_cast<int>(zones.size());
    for (std::size_t i = 0; i < zones.size(); ++i) {
      TSound& sound = kit.Sounds[kit.SoundSlot(5, static_cast<int>(i) + 1)];
      const std::string name = "zone" + std::to_string(i + 1) + ".wav";
      const auto path = folder_ / name;
      switch (zones[i].Kind) {
        case TZoneKind::Tone:
          // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
          // function that returns a kit.
          EXPECT_EQ(
              test::WriteToneAt(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, zones[i].Level),
              "");
          break;
        case TZoneKind::NotAudio: test::WriteBytes(path, {'t', 'e', 'x', 't'}); break;
        case TZoneKind::Missing: break;
        // Continues the loop, not just the switch, so the slot gets neither name nor path and
        // stays as DefaultFill left it.
        case TZoneKind::NoSample: continue;
      }
      sound.FileName = name;
      // A missing sample keeps its file name but has an empty path, which is how a kit holds a
      // sample that was not found.
      sound.Path = zones[i].Kind == TZoneKind::Missing ? std::string() : path.string();
    }
    return kit;
  }

  test::TempFolder folder_;
  TSampleAnalysisCache cache_;
  // Measures a file when it is asked for. It captures the fixture, so it must not outlive the
  // test.
  TAnalysisLookup lookup_ = [this](const std::string& path) { return cache_.Analysis(path); };
};

TEST_P(PadLoudnessOrder, ProposesFromTheMeasuredFiles) {
  const TPadCase& c = GetParam();
  const TKit kit = MakeKit(c.Zones);
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(kit, 5, lookup_);
  EXPECT_EQ(proposal.Pad, 5);
  // Stops on a wrong count, since the loop below indexes Before by the row's zones. Before is
  // expected in full even where the order has a Problem.
  ASSERT_EQ(proposal.Before.size(), c.Zones.size());
  for (std::size_t i = 0; i < c.Zones.size(); ++i)
    EXPECT_EQ(proposal.Before[i].FileName, c.Zones[i].Kind == TZoneKind::NoSample
                                               ? ""
                                               : "zone" + std::to_string(i + 1) + ".wav");
  EXPECT_EQ(proposal.Order.Problem, c.Expected.Problem);
  EXPECT_EQ(proposal.Order.Order, c.Expected.Order);
  EXPECT_EQ(proposal.Order.TooCloseToNext, c.Expected.TooCloseToNext);
  EXPECT_EQ(proposal.Order.LeftInPlace, c.Expected.LeftInPlace);
  EXPECT_EQ(proposal.Order.AlreadyInOrder, c.Expected.AlreadyInOrder);
}

// Levels are peaks, but their differences carry over to loudness: -12.5 and -12 dBFS read about
// -15.5 and -15 LUFS, 0.5 LU apart and so not swapped. The two hits with tails are the same for
// their first 400 ms, 0.3 s of hit and 0.1 s of tail, so their loudest window is equal.
INSTANTIATE_TEST_SUITE_P(
    Pads, PadLoudnessOrder,
    testing::Values(
        TPadCase{"LoudestAlreadyFirst",
                 {Tone(-6), Tone(-12), Tone(-18)},
                 {.Order = {1, 2, 3}, .TooCloseToNext = {false, false}, .AlreadyInOrder = true}},
        TPadCase{"Reversed",
                 {Tone(-24), Tone(-18), Tone(-12), Tone(-6)},
                 {.Order = {4, 3, 2, 1}, .TooCloseToNext = {false, false, false}}},
        TPadCase{"EqualLevelsKeepTheirOrder",
                 {Tone(-12), Tone(-6), Tone(-12)},
                 {.Order = {2, 1, 3}, .TooCloseToNext = {false, true}}},
        TPadCase{"HalfAnLuApartStays",
                 {Tone(-12.5), Tone(-12)},
                 {.Order = {1, 2},
                  .TooCloseToNext = {true},
                  .LeftInPlace = {{1, 2}},
                  .AlreadyInOrder = true}},
        TPadCase{"SilentFileIsSoftest",
                 {Tone(test::Silent), Tone(-40)},
                 {.Order = {2, 1}, .TooCloseToNext = {false}}},
        // The same hit twice; integrated loudness would rank the one with the long tail 11.5 LU
        // lower and swap them.
        TPadCase{"SameHitWithALongerTailIsAsLoud",
                 {{TZoneKind::Tone,
                   {.PeakDbfs = -12, .Seconds = 0.3, .TailDbfs = -30, .TailSeconds = 4}},
                  {TZoneKind::Tone,
                   {.PeakDbfs = -12, .Seconds = 0.3, .TailDbfs = -30, .TailSeconds = 0.1}}},
                 {.Order = {1, 2}, .TooCloseToNext = {true}, .AlreadyInOrder = true}},
        TPadCase{"OneZone", {Tone(-30)}, {.Order = {1}, .AlreadyInOrder = true}},
        TPadCase{
            "SampleNotFound", {Tone(-6), {TZoneKind::Missing, {}}}, {.Problem = "zone 2: missing"}},
        TPadCase{"NotAnAudioFile",
                 {{TZoneKind::NotAudio, {}}, Tone(-6)},
                 {.Problem = "zone 1: not an audio file"}},
        TPadCase{"ZoneWithoutSample",
                 {Tone(-6), {TZoneKind::NoSample, {}}},
                 {.Problem = "zone 2: no sample"}}),
    [](const testing::TestParamInfo<TPadCase>& row) { return row.param.Name; });

// Borrows MakeKit and the lookup for tests without a table; GetParam must not be called in them.
class KitLoudnessOrderTest : public PadLoudnessOrder {};

TEST_F(KitLoudnessOrderTest, ProposalShowsTheMeasuredValues) {
  const TKit kit = MakeKit({Tone(-20), Tone(-6)});
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(kit, 5, lookup_);
  // After is asked only once there is an order; its argument is the new place, counted from 1.
  ASSERT_TRUE(proposal.Order.Orderable()) << proposal.Order.Problem;
  EXPECT_EQ(proposal.After(1).FileName, "zone2.wav");
  EXPECT_EQ(proposal.After(2).FileName, "zone1.wav");
  // A mono 1 kHz sine at P dBFS is P - 3 LUFS.
  EXPECT_NEAR(OrderingLoudness(*proposal.After(1).Analysis), -9.0, 0.1);
  EXPECT_NEAR(OrderingLoudness(*proposal.After(2).Analysis), -23.0, 0.1);
  EXPECT_NEAR(proposal.After(1).Analysis->PeakDbfs, -6.0, 0.01);
}

// Zones are compared as they play, at their levels: a -12 dBFS hit raised 12 dB plays louder
// than a -6 dBFS one, and the order that puts it first takes its level with it. (The order once
// measured the samples alone and left this pad as it was.)
TEST_F(KitLoudnessOrderTest, ZonesAreComparedAtTheirLevelsWhichMoveWithTheirSamples) {
  TKit kit = MakeKit({Tone(-6), Tone(-12)});
  kit.Sounds[kit.SoundSlot(5, 2)].LevelDb = 12;
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(kit, 5, lookup_);
  ASSERT_TRUE(proposal.Order.Orderable()) << proposal.Order.Problem;
  EXPECT_FALSE(proposal.Order.AlreadyInOrder);
  // Zone 2 measures about -15 LUFS and plays at -15 + 12 = -3, above the -9 of zone 1.
  EXPECT_NEAR(PlayedLoudness(proposal.After(1)), -3.0, 0.1);
  ASSERT_TRUE(ApplyLoudnessOrder(kit, proposal));
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(5, 1)].FileName, "zone2.wav");
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(5, 1)].LevelDb, 12);
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(5, 2)].FileName, "zone1.wav");
  EXPECT_EQ(kit.Sounds[kit.SoundSlot(5, 2)].LevelDb, 0);
}

TEST_F(KitLoudnessOrderTest, ZoneNotMeasuredYetMakesThePadWait) {
  const TKit kit = MakeKit({Tone(-6), Tone(-12)});
  // MakeKit only writes files and Known does not measure them, so the proposal names the first
  // zone it has no loudness for.
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(
      kit, 5, [this](const std::string& path) { return cache_.Known(path); });
  EXPECT_EQ(proposal.Order.Problem, "zone 1: not measured yet");
}

TEST_F(KitLoudnessOrderTest, WholeKitProposesForPadsHoldingSamples) {
  TKit kit = MakeKit({Tone(-12), Tone(-6)});
  // Pad 2: one zone in use; the sample left in zone 2 from a higher count takes no part.
  kit.Pads[2].Zones = 1;
  kit.Sounds[kit.SoundSlot(2, 1)] = kit.Sounds[kit.SoundSlot(5, 2)];
  kit.Sounds[kit.SoundSlot(2, 2)] = kit.Sounds[kit.SoundSlot(5, 1)];
  // Pad 9: a zone count being typed, out of range.
  kit.Pads[9].Zones = 0;
  // The sample gets this pad a proposal, which then reports the bad count instead of the pad being
  // passed over.
  kit.Sounds[kit.SoundSlot(9, 1)] = kit.Sounds[kit.SoundSlot(5, 1)];

  const auto proposals = ProposeKitLoudnessOrder(kit, lookup_);
  ASSERT_EQ(proposals.size(), 3u);
  EXPECT_EQ(proposals[0].Pad, 2);
  EXPECT_TRUE(proposals[0].Order.AlreadyInOrder);
  // The leftover in zone 2 is softer than zone 1, so the pad would be in order with it too; only
  // this count shows that it was left out.
  EXPECT_EQ(proposals[0].Before.size(), 1u);
  EXPECT_EQ(proposals[1].Pad, 5);
  EXPECT_EQ(proposals[1].Order.Order, (std::vector<int>{2, 1}));
  EXPECT_EQ(proposals[2].Pad, 9);
  EXPECT_EQ(proposals[2].Order.Problem, "the zone count is not 1 to 4");
}

TEST_F(KitLoudnessOrderTest, ApplyingMovesFileNameAndPathTogether) {
  TKit kit = MakeKit({Tone(-18), Tone(-6), Tone(-12)});
  // Copies, not references: applying the proposal rewrites these slots.
  const TSound zone1 = kit.Sounds[kit.SoundSlot(5, 1)];
  const TSound zone2 = kit.Sounds[kit.SoundSlot(5, 2)];
  const TSound zone3 = kit.Sounds[kit.SoundSlot(5, 3)];
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(kit, 5, lookup_);
  ASSERT_EQ(proposal.Order.Order, (std::vector<int>{2, 3, 1}));

  ASSERT_TRUE(ApplyLoudnessOrder(kit, proposal));
  // Pairs each new place with the sound expected there, following the order {2, 3, 1}.
  for (const auto& [zone, was] : {std::pair{1, zone2}, std::pair{2, zone3}, std::pair{3, zone1}}) {
    const TSound& sound = kit.Sounds[kit.SoundSlot(5, zone)];
    EXPECT_EQ(sound.FileName, was.FileName) << "zone " << zone;
    EXPECT_EQ(sound.Path, was.Path) << "zone " << zone;
  }
  EXPECT_TRUE(ProposePadLoudnessOrder(kit, 5, lookup_).Order.AlreadyInOrder);
  // The same proposal again no longer fits the pad.
  const TKit applied = kit;
  // The pad now starts with zone2.wav where the proposal recorded zone1.wav. Applying it again
  // would rotate the zones once more.
  EXPECT_FALSE(ApplyLoudnessOrder(kit, proposal));
  EXPECT_EQ(kit, applied);
}

TEST_F(KitLoudnessOrderTest, NothingIsAppliedThatDoesNotFit) {
  TKit kit = MakeKit({Tone(-18), Tone(-6)});
  const TPadLoudnessProposal proposal = ProposePadLoudnessOrder(kit, 5, lookup_);
  const TKit before = kit;

  TKit changedName = kit;
  changedName.Sounds[changedName.SoundSlot(5, 2)].FileName = "other.wav";
  EXPECT_FALSE(ApplyLoudnessOrder(changedName, proposal));
  // The renamed zone is the second, so an unchanged first zone shows that nothing was moved before
  // the refusal.
  EXPECT_EQ(changedName.Sounds[changedName.SoundSlot(5, 1)], before.Sounds[before.SoundSlot(5, 1)]);

  TKit moreZones = kit;
  // The proposal covers two zones and says nothing of a third.
  moreZones.Pads[5].Zones = 3;
  EXPECT_FALSE(ApplyLoudnessOrder(moreZones, proposal));

  // Writes zone1.wav and zone2.wav again with the levels exchanged. The expectations below need
  // the cache to give the new levels; the earlier ones would propose a swap.
  const TKit inOrder = MakeKit({Tone(-6), Tone(-18)});
  TKit unchanged = inOrder;
  // False also when there is nothing to move, so a true result means that the kit was changed.
  EXPECT_FALSE(ApplyLoudnessOrder(unchanged, ProposePadLoudnessOrder(inOrder, 5, lookup_)));
  EXPECT_EQ(unchanged, inOrder);
}

}  // namespace
}  // namespace zb6
