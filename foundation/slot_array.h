// Slot arrays: a heap array of `capacity` slots, some of them empty (a
// value-initialised T, null for pointers). The containers that keep their
// children or registrations this way (group, layer, switch and share nodes,
// the task, keyboard, menu and smart card managers) hold a LuSlotArray,
// which owns the array and grows and fills it through the helpers below.
#ifndef LUMORA_FOUNDATION_SLOT_ARRAY_H
#define LUMORA_FOUNDATION_SLOT_ARRAY_H

// Makes room for one more entry when `held` entries fill every slot: the
// array is replaced by one of twice the capacity (1 when there is none),
// the entries keep their positions and the new slots are empty.
template <class T>
void LuGrowSlots(T*& slots, int& capacity, int held) {
  if (held < capacity) return;
  int grown = capacity < 1 ? 1 : capacity * 2;
  T* bigger = new T[grown]();
  for (int i = 0; i < capacity; ++i) bigger[i] = slots[i];
  delete[] slots;
  slots = bigger;
  capacity = grown;
}

// Moves the entries to the front, keeping their order, and returns how many
// there are (so the index of the first empty slot, or capacity when full).
template <class T>
int LuCloseSlotGaps(T* slots, int capacity) {
  int write = 0;
  for (int read = 0; read < capacity; ++read) {
    if (!slots[read]) continue;
    if (read != write) {
      slots[write] = slots[read];
      slots[read] = T();
    }
    ++write;
  }
  return write;
}

// The lowest empty slot, or capacity when every slot is taken.
template <class T>
int LuFirstEmptySlot(const T* slots, int capacity) {
  int i = 0;
  while (i < capacity && slots[i]) ++i;
  return i;
}

// A slot array that owns its storage. Slots are reached by index below
// Capacity(); a copy would share the array, so there is none.
template <class T>
class LuSlotArray {
 public:
  LuSlotArray() = default;
  ~LuSlotArray() { delete[] mSlots; }
  LuSlotArray(const LuSlotArray&) = delete;
  LuSlotArray& operator=(const LuSlotArray&) = delete;

  int Capacity() const { return mCapacity; }
  T& operator[](int i) { return mSlots[i]; }
  const T& operator[](int i) const { return mSlots[i]; }

  // LuGrowSlots, LuCloseSlotGaps and LuFirstEmptySlot on this array.
  void Grow(int held) { LuGrowSlots(mSlots, mCapacity, held); }
  int CloseGaps() { return LuCloseSlotGaps(mSlots, mCapacity); }
  int FirstEmpty() const { return LuFirstEmptySlot(mSlots, mCapacity); }
  // Frees the array (its entries with it); the capacity becomes 0.
  void Clear() {
    delete[] mSlots;
    mSlots = nullptr;
    mCapacity = 0;
  }

 private:
  T* mSlots = nullptr;
  int mCapacity = 0;
};

#endif
