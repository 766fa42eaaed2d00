/*
 * Checks the kit model in memory: 18 pads with four sound slots each, their default state, the
 * reset and the slot arithmetic. A fresh kit is blank until DefaultFill sets up its pads, either
 * in one call or as two pieces run in order. Clearing the sample names is a separate step, which a
 * reset has to add.
 */
#include "kit/Kit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace zb6 {
namespace {

struct TExpectedPad {
  int Pad;
  const char* Name;
  int RootKey;
  int Group;
  // Each pad owns four consecutive slots, so this is (Pad - 1) * 4 + 1: pad 7 starts at 25.
  int FirstSound;
};

// The default kit, written out independently of the table in the library.
constexpr TExpectedPad DefaultKit[] = {
    {1, "kick1", 35, 0, 1},    {2, "kick2", 36, 0, 5},     {3, "snare1", 38, 0, 9},
    {4, "snare2", 40, 0, 13},  {5, "rim shot", 37, 0, 17}, {6, "clap", 39, 0, 21},
    {7, "closeHH", 42, 1, 25}, {8, "pedalHH", 44, 1, 29},  {9, "openHH", 46, 1, 33},
    {10, "tom hi", 50, 0, 37}, {11, "tom m1", 48, 0, 41},  {12, "tom m2", 47, 0, 45},
    {13, "tom lo", 45, 0, 49}, {14, "tom st", 43, 0, 53},  {15, "crash1", 49, 0, 57},
    {16, "crash2", 57, 0, 61}, {17, "ride", 51, 0, 65},    {18, "cup", 53, 0, 69},
};

TEST(KitModel, FreshKitIsTheStateAtProgramLoad) {
  const TKit kit;
  // Valid pads are 1 to 18, so 0 means that no pad is selected until the default fill selects pad
  // 1.
  EXPECT_EQ(kit.CurrentPad, 0);
  EXPECT_EQ(kit.CurrentSound, 1);
  for (const TPad& pad : kit.Pads) EXPECT_EQ(pad, TPad{});
  for (const TSound& sound : kit.Sounds) EXPECT_EQ(sound, TSound{});
}

TEST(KitModel, DefaultFillGivesTheDefaultTable) {
  TKit kit;
  kit.DefaultFill();
  for (const TExpectedPad& expected : DefaultKit) {
    SCOPED_TRACE("pad " + std::to_string(expected.Pad));
    const TPad& pad = kit.Pads[expected.Pad];
    EXPECT_EQ(pad.Name, expected.Name);
    EXPECT_EQ(pad.RootKey, expected.RootKey);
    EXPECT_EQ(pad.Group, expected.Group);
    EXPECT_EQ(pad.Zones, 1);
    EXPECT_EQ(pad.FirstSound, expected.FirstSound);
  }
  EXPECT_EQ(kit.CurrentPad, 1);
  EXPECT_EQ(kit.CurrentSound, 1);
  for (const TSound& sound : kit.Sounds) EXPECT_TRUE(sound.FileName.empty());
}

TEST(KitModel, DefaultFillRunsInTwoPieces) {
  TKit kit;
  kit.DefaultFillNamesAndKeys();
  // The window relabels its buttons here: names and keys are in, nothing else has moved yet.
  EXPECT_EQ(kit.Pads[5].Name, "rim shot");
  EXPECT_EQ(kit.Pads[5].RootKey, 37);
  // In the finished kit pad 7 has group 1 and pad 18 has one zone starting at slot 69, so these
  // zeros prove the second piece has not run yet.
  EXPECT_EQ(kit.Pads[7].Group, 0);
  EXPECT_EQ(kit.Pads[18].Zones, 0);
  EXPECT_EQ(kit.Pads[18].FirstSound, 0);
  EXPECT_EQ(kit.CurrentPad, 0);

  kit.DefaultFillGroupsAndZones();
  TKit whole;
  whole.DefaultFill();
  EXPECT_EQ(kit, whole);
}

TEST(KitModel, DefaultFillLeavesTheSlotsAlone) {
  TKit kit;
  kit.Sounds[6] = {"sn.wav", 2, 2, "/samples/sn.wav"};
  kit.DefaultFill();
  EXPECT_EQ(kit.Sounds[6], (TSound{"sn.wav", 2, 2, "/samples/sn.wav"}));
}

TEST(KitModel, ResetRestoresTheDefaultKitButKeepsTransferTraces) {
  TKit kit;
  kit.DefaultFill();
  kit.Pads[3].Name = "my snare";
  kit.Pads[3].Zones = 3;
  kit.Pads[17].Zones = 7;
  kit.Sounds[kit.SoundSlot(3, 2)] = {"sn_soft.wav", 3, 2, "/kits/rock/sn_soft.wav"};
  kit.Sounds[72] = {"cup.wav", 18, 4, "/kits/rock/cup.wav"};
  kit.CurrentPad = 17;
  kit.CurrentSound = 67;

  kit.DefaultFill();
  kit.EmptyFileNames();

  TKit start;
  start.DefaultFill();
  EXPECT_EQ(kit.Pads, start.Pads);
  EXPECT_EQ(kit.CurrentPad, 1);
  // DefaultFill reselects pad 1 but leaves the current sound where it was, at zone 3 of pad 17 (65
  // + 2).
  EXPECT_EQ(kit.CurrentSound, 67);
  for (const TSound& sound : kit.Sounds) EXPECT_TRUE(sound.FileName.empty());
  // Name and path are cleared, while the 3 and 2, which match the slot's pad and zone, stay.
  EXPECT_EQ(kit.Sounds[10], (TSound{"", 3, 2, ""}));
  EXPECT_EQ(kit.Sounds[72], (TSound{"", 18, 4, ""}));
}

TEST(KitModel, SoundSlotOfAZone) {
  TKit kit;
  kit.DefaultFill();
  struct TCase {
    int Pad, Zone, Slot;
  };
  for (const TCase& c :
       {TCase{1, 1, 1}, TCase{1, 4, 4}, TCase{2, 1, 5}, TCase{7, 3, 27}, TCase{18, 4, 72}}) {
    SCOPED_TRACE("pad " + std::to_string(c.Pad) + " zone " + std::to_string(c.Zone));
    EXPECT_EQ(kit.SoundSlot(c.Pad, c.Zone), c.Slot);
  }
  EXPECT_THROW(kit.SoundSlot(1, 0), std::out_of_range);
  // Without a range check, zone 5 of pad 1 would come out as slot 5, which belongs to pad 2.
  EXPECT_THROW(kit.SoundSlot(1, 5), std::out_of_range);
  EXPECT_THROW(kit.SoundSlot(19, 1), std::out_of_range);
}

TEST(KitModel, IndexingIsOneBasedAndChecked) {
  TKit kit;
  kit.Pads[1].Name = "first";
  kit.Pads[18].Name = "last";
  // Indexing counts from 1 but the iterator from 0, so begin()[17] is pad 18.
  EXPECT_EQ(*kit.Pads.begin(), kit.Pads[1]);
  EXPECT_EQ(kit.Pads.begin()[17].Name, "last");
  EXPECT_NO_THROW(kit.Sounds[72]);
  for (int outside : {0, -1, 19}) EXPECT_THROW(kit.Pads[outside], std::out_of_range) << outside;
  EXPECT_THROW(kit.Sounds[73], std::out_of_range);
}

}  // namespace
}  // namespace zb6
