// The registry the handler managers share (keys, menu commands, card
// tags): handlers held in the slots of a slot array, each knowing the
// manager it registered with through its own mManager member, which the
// handler class opens to this registry. A manager owns one registry and
// adds its own rules on top: where the focus goes, whether gaps close.
// Main thread only, like the managers.
#ifndef LUMORA_FOUNDATION_HANDLER_REGISTRY_H
#define LUMORA_FOUNDATION_HANDLER_REGISTRY_H

#include "foundation/slot_array.h"

template <class Handler, class Manager>
class LuHandlerRegistry {
 public:
  explicit LuHandlerRegistry(Manager* owner) : mOwner(owner) {}
  // Unlinks the handlers still registered (they stay alive).
  ~LuHandlerRegistry() { UnlinkAll(); }
  LuHandlerRegistry(const LuHandlerRegistry&) = delete;
  LuHandlerRegistry& operator=(const LuHandlerRegistry&) = delete;

  // Puts the handler into the lowest empty slot, growing the array only
  // when every slot is taken, and makes the owner its manager; returns the
  // slot.
  int Add(Handler* handler) {
    int slot = mSlots.FirstEmpty();
    mSlots.Grow(slot);
    mSlots[slot] = handler;
    handler->mManager = mOwner;
    ++mCount;
    return slot;
  }
  // Empties the handler's slot and unlinks it; returns the slot it had, or
  // -1 when it is not registered here. The other handlers stay in place.
  int Remove(Handler* handler) {
    int slot = SlotOf(handler);
    if (slot < 0) return -1;
    mSlots[slot] = nullptr;
    if (handler->mManager == mOwner) handler->mManager = nullptr;
    --mCount;
    return slot;
  }
  // Unlinks every handler and frees the slots.
  void UnlinkAll() {
    for (int i = 0; i < mSlots.Capacity(); ++i)
      if (mSlots[i] && mSlots[i]->mManager == mOwner) mSlots[i]->mManager = nullptr;
    mSlots.Clear();
    mCount = 0;
  }

  // The slot of a registered handler, -1 for any other (null finds the
  // first empty slot, or -1 when every slot is taken).
  int SlotOf(const Handler* handler) const {
    for (int i = 0; i < mSlots.Capacity(); ++i)
      if (mSlots[i] == handler) return i;
    return -1;
  }
  // The handler in a slot; null for an empty slot or one outside the array.
  Handler* At(int slot) const { return slot >= 0 && slot < mSlots.Capacity() ? mSlots[slot] : nullptr; }
  Handler*& operator[](int slot) { return mSlots[slot]; }
  int Capacity() const { return mSlots.Capacity(); }
  // Handlers registered now.
  int Count() const { return mCount; }
  // Moves the handlers to the front, keeping their order.
  void CloseGaps() { mSlots.CloseGaps(); }

 private:
  Manager* mOwner;
  LuSlotArray<Handler*> mSlots;
  int mCount = 0;
};

#endif
