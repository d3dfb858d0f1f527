#include "foundation/slot_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Contents(const int* slots, int capacity) { return std::vector<int>(slots, slots + capacity); }

TEST(SlotArray, GrowsOnlyWhenFullKeepingPositionsAndAddingEmptySlots) {
  int* slots = nullptr;
  int capacity = 0;
  LuGrowSlots(slots, capacity, 0);
  ASSERT_EQ(capacity, 1);
  EXPECT_EQ(Contents(slots, capacity), (std::vector<int>{0}));
  slots[0] = 7;
  LuGrowSlots(slots, capacity, 0);  // room left: unchanged
  EXPECT_EQ(capacity, 1);
  LuGrowSlots(slots, capacity, 1);
  ASSERT_EQ(capacity, 2);
  slots[1] = 8;
  LuGrowSlots(slots, capacity, 2);
  EXPECT_EQ(Contents(slots, capacity), (std::vector<int>{7, 8, 0, 0}));
  delete[] slots;
}

TEST(SlotArray, ClosingGapsKeepsTheOrderAndFindsTheFirstEmptySlot) {
  int slots[6] = {0, 3, 0, 0, 5, 9};
  EXPECT_EQ(LuFirstEmptySlot(slots, 6), 0);
  EXPECT_EQ(LuCloseSlotGaps(slots, 6), 3);
  EXPECT_EQ(Contents(slots, 6), (std::vector<int>{3, 5, 9, 0, 0, 0}));
  EXPECT_EQ(LuFirstEmptySlot(slots, 6), 3);
  int full[2] = {1, 2};
  EXPECT_EQ(LuFirstEmptySlot(full, 2), 2);
  EXPECT_EQ(LuCloseSlotGaps(full, 2), 2);
}

}  // namespace
