// Slot arrays: a heap array of `capacity` slots, some of them empty (a
// value-initialised T, null for pointers). The containers that keep their
// children or registrations this way (group, layer and switch nodes, the
// task manager) grow and fill them through these helpers.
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

#endif
