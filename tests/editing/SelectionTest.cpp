// The selection: heard by its listeners, kept through undo, and where a reset leaves it.

#include "editing/Selection.h"

#include <gtest/gtest.h>

#include <QUndoStack>

#include <utility>
#include <vector>

#include "EditingFixture.h"

namespace zb6::test {
namespace {

// --- The selection ----------------------------------------------------------------------------

TEST_F(KitEditingTest, TheSelectionIsHeardAndNoUndoMovesIt) {
  editing_.Selection().SelectPad(5);
  editing_.Rules().SetZoneCount(5, 3);
  editing_.Selection().SelectZone(3);
  editing_.Selection().SelectZone(3);  // no change: not heard again
  // Selecting pad 5 is heard with zone 1, then zone 3 as a second entry. The new zone count
  // between them adds no entry of its own, and the repeated SelectZone(3) adds none either.
  EXPECT_EQ(selections_, (std::vector<std::pair<int, int>>{{5, 1}, {5, 3}}));
  EXPECT_EQ(kit_.CurrentPad, 5);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(5, 3));

  ASSERT_TRUE(editing_.Rules().Transfer(5, 3, Path("crash.wav")).Done);
  editing_.Selection().SelectPad(9);
  // The edits to take back belong to pad 5 while pad 9 is selected, so an undo that brought the
  // selection back with it would show here as pad 5.
  editing_.Document().UndoStack().undo();
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(kit_.CurrentPad, 9);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(9, 1));
}

TEST_F(KitEditingTest, AResetKeepsTheZonePageAndShowsPadOne) {
  editing_.Selection().SelectPad(4);
  editing_.Rules().SetZoneCount(4, 2);
  editing_.Selection().SelectZone(2);
  ASSERT_TRUE(editing_.Rules().Transfer(4, 2, Path("crash.wav")).Done);
  editing_.Rules().Reset();
  EXPECT_EQ(editing_.Selection().SelectedPad(), 1);
  // The zone stays at 2 although the pad went from 4 to 1, so the current sound becomes slot (1,
  // 2).
  EXPECT_EQ(editing_.Selection().SelectedZone(), 2);
  EXPECT_EQ(kit_.CurrentSound, kit_.SoundSlot(1, 2));
  EXPECT_TRUE(Zone(4, 2).FileName.empty());
  EXPECT_EQ(selections_.back(), (std::pair<int, int>{1, 2}));
  editing_.Document().UndoStack().undo();
  EXPECT_EQ(Zone(4, 2).FileName, "crash.wav");
}

}  // namespace
}  // namespace zb6::test
