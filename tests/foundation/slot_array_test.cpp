#include "foundation/slot_array.h"

#include <gtest/gtest.h>

#include <memory>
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

// How the owners use a slot array: an entry goes into the first empty slot
// (after growing when every slot is taken), entries leave by emptying their
// slot, also while the owner walks the slots, and the gaps are closed after
// the walk.
class Registry {
 public:
  void Add(std::shared_ptr<int> entry) {
    int held = mSlots.FirstEmpty();
    mSlots.Grow(held);
    mSlots[mSlots.FirstEmpty()] = std::move(entry);
  }
  void Remove(int value) {
    for (int i = 0; i < mSlots.Capacity(); ++i)
      if (mSlots[i] && *mSlots[i] == value) mSlots[i] = nullptr;
  }
  // Visits every entry in slot order; visit may remove entries.
  template <class F>
  void Walk(F visit) {
    for (int i = 0; i < mSlots.Capacity(); ++i)
      if (mSlots[i]) visit(*mSlots[i]);
    mSlots.CloseGaps();
  }
  std::vector<int> Values() const {
    std::vector<int> out;
    for (int i = 0; i < mSlots.Capacity(); ++i) out.push_back(mSlots[i] ? *mSlots[i] : 0);
    return out;
  }
  LuSlotArray<std::shared_ptr<int>> mSlots;
};

TEST(SlotArray, OwnersFillTheFirstEmptySlotAndCloseGapsAfterAWalk) {
  Registry r;
  for (int v = 1; v <= 5; ++v) r.Add(std::make_shared<int>(v));
  EXPECT_EQ(r.Values(), (std::vector<int>{1, 2, 3, 4, 5, 0, 0, 0}));
  r.Remove(2);
  EXPECT_EQ(r.mSlots.FirstEmpty(), 1);
  r.Add(std::make_shared<int>(6));  // the freed slot is taken, nothing grows
  EXPECT_EQ(r.Values(), (std::vector<int>{1, 6, 3, 4, 5, 0, 0, 0}));

  // Entries that leave during a walk (the visited one, one behind it, one
  // ahead of it) are not visited after leaving, and the survivors close up
  // in their order.
  std::vector<int> visited;
  r.Walk([&](int v) {
    visited.push_back(v);
    if (v == 3) {
      r.Remove(3);
      r.Remove(1);
      r.Remove(5);
    }
  });
  EXPECT_EQ(visited, (std::vector<int>{1, 6, 3, 4}));
  EXPECT_EQ(r.Values(), (std::vector<int>{6, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(r.mSlots.FirstEmpty(), 2);
}

TEST(SlotArray, GrowingAndClearingKeepEveryEntryOwnedOnce) {
  auto kept = std::make_shared<int>(7);
  {
    LuSlotArray<std::shared_ptr<int>> slots;
    EXPECT_EQ(slots.FirstEmpty(), 0) << "an array without storage has no slot";
    for (int held = 0; held < 9; ++held) {
      slots.Grow(held);
      slots[held] = held == 0 ? kept : std::make_shared<int>(held);
    }
    EXPECT_EQ(slots.Capacity(), 16);
    EXPECT_EQ(kept.use_count(), 2) << "the copies made while growing are gone";
    EXPECT_EQ(*slots[8], 8);
    slots.Clear();
    EXPECT_EQ(slots.Capacity(), 0);
    EXPECT_EQ(kept.use_count(), 1);
    slots.Grow(0);
    slots[0] = kept;
  }
  EXPECT_EQ(kept.use_count(), 1) << "the array's destructor releases its entries";
}

}  // namespace
