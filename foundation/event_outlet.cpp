/*
 * Delivers a value from an outlet to its observers' callbacks. A connection is stored on both
 * sides, and either side's destructor uses the other's list to remove itself there. Callbacks may
 * connect, disconnect or destroy the outlet while a pass runs, so the pass keeps a frame on the
 * stack, linked from the outlet, and rechecks its state around calls.
 */
#include "foundation/event_outlet.h"

// One running notification; the outlet's destructor sets destroyed so that
// the loop never reads the freed outlet.
struct LuEventOutlet::NotifyFrame {
  bool destroyed;
  // The pass this one is nested in; null for the outermost.
  NotifyFrame* outer;
};

namespace {

template <class T>
void EraseEvery(Luvector<T*>& v, T* item) {
  for (unsigned k = 0; k < v.size;) {
    // After an erase k stays, since the next element has moved into it: removing x from [a, x, x,
    // b] erases twice at k = 1.
    if (v.data[k] == item) {
      v.erase(k);
    } else {
      ++k;
    }
  }
}

}  // namespace

LuEventOutlet::~LuEventOutlet() {
  // Nested passes each have their own frame, so the whole chain is marked.
  for (NotifyFrame* f = mNotifying; f; f = f->outer) f->destroyed = true;
  ConnectionManager::Disconnect(*this);
}

void LuEventOutlet::Notify(void* value, void* sender) { ConnectionManager::_Notify(*this, value, sender); }

LuEventObserver::~LuEventObserver() { ConnectionManager::Disconnect(*this); }

ConnectionManager& ConnectionManager::Instance() {
  static ConnectionManager instance;
  return instance;
}

void ConnectionManager::_Connect(LuEventOutlet& outlet, LuEventObserver& observer) {
  outlet.mChanged = true;
  observer.mOutlets.push_back(&outlet);
  // Duplicates are not filtered: a pair connected twice gets two callbacks per pass.
  outlet.mObservers.push_back(&observer);
}

void ConnectionManager::_Notify(const LuEventOutlet& outlet, void* value, void* sender) {
  // Registers the notification with the outlet for as long as it runs (also
  // when a callback throws).
  struct Guard {
    const LuEventOutlet& outlet;
    LuEventOutlet::NotifyFrame frame;
    ~Guard() {
      if (!frame.destroyed) outlet.mNotifying = frame.outer;
    }
  } guard = {outlet, {false, outlet.mNotifying}};
  outlet.mNotifying = &guard.frame;

  // Stays a valid bound when disconnects shrink the list: erase keeps the array and leaves null in
  // vacated slots.
  unsigned n = outlet.mObservers.size;
  outlet.mChanged = false;
  for (unsigned i = 0; i < n; ++i) {
    // A connect from a callback ends the pass early, unless a nested pass has cleared the flag.
    if (outlet.mChanged) break;
    // Read anew each time: callbacks may disconnect observers.
    LuEventObserver* observer = outlet.mObservers.data[i];
    if (observer) observer->mCallback(observer->mContext, value, sender);
    if (guard.frame.destroyed) return;  // a callback destroyed the outlet
  }
}

void ConnectionManager::Disconnect(LuEventOutlet& outlet) {
  Luvector<LuEventObserver*>& slots = outlet.mObservers;
  for (unsigned k = 0; k < slots.size; ++k) {
    if (!slots.data[k]) continue;
    EraseEvery(slots.data[k]->mOutlets, &outlet);
    // Nulled rather than erased, so size stays and readers must skip null slots.
    slots.data[k] = nullptr;
  }
}

void ConnectionManager::Disconnect(LuEventObserver& observer) {
  Luvector<LuEventOutlet*>& slots = observer.mOutlets;
  for (unsigned k = 0; k < slots.size; ++k) {
    if (slots.data[k]) EraseEvery(slots.data[k]->mObservers, &observer);
  }
}

void ConnectionManager::GetObservers(LuEventOutlet& outlet, Luvector<LuEventObserver*>& result) {
  const Luvector<LuEventObserver*>& slots = outlet.mObservers;
  for (unsigned k = 0; k < slots.size; ++k) {
    if (slots.data[k]) result.push_back(slots.data[k]);
  }
}
