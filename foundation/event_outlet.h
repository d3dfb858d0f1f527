// The observer mechanism: an object reports through LuEventOutlet members and
// is driven through LuEventObserver members. Connections are two-way and
// dissolve when either side is destroyed.
//
// Callback convention: a class owning an observer gives it a static member
// named after the handling member with "Static" inserted, made from that
// member by LuMemberCallback, and itself as context, e.g.
//   void PlayCallback(const bool& value, void* sender);
//   static constexpr LuEventCallback PlayStaticCallback = LuMemberCallback<&Scene::PlayCallback>;
#ifndef LUMORA_FOUNDATION_EVENT_OUTLET_H
#define LUMORA_FOUNDATION_EVENT_OUTLET_H

#include "foundation/containers.h"

class LuEventObserver;
class ConnectionManager;

typedef void (*LuEventCallback)(void* context, void* value, void* sender);

// Member callbacks. LuMemberCallback<&T::XCallback> is the static callback
// that casts the context to T and the value to the member's own value type,
// both read off the member's signature, so the two cannot disagree. A member
// takes (const V& value, void* sender), or only the sender, or nothing when
// the value is a bare trigger.
template <class Member>
struct LuMemberCallbackTraits {
  static constexpr bool kValid = false;
  template <Member M>
  static void Call(void*, void*, void*) {}
};
template <class T, class V>
struct LuMemberCallbackTraits<void (T::*)(const V&, void*)> {
  static constexpr bool kValid = true;
  typedef T Class;
  typedef V Value;
  template <void (T::*M)(const V&, void*)>
  static void Call(void* context, void* value, void* sender) {
    (static_cast<T*>(context)->*M)(*static_cast<const V*>(value), sender);
  }
};
template <class T>
struct LuMemberCallbackTraits<void (T::*)(void*)> {
  static constexpr bool kValid = true;
  typedef T Class;
  typedef void Value;
  template <void (T::*M)(void*)>
  static void Call(void* context, void*, void* sender) {
    (static_cast<T*>(context)->*M)(sender);
  }
};
template <class T>
struct LuMemberCallbackTraits<void (T::*)()> {
  static constexpr bool kValid = true;
  typedef T Class;
  typedef void Value;
  template <void (T::*M)()>
  static void Call(void* context, void*, void*) {
    (static_cast<T*>(context)->*M)();
  }
};

// The value type a member callback reads (void when it reads none).
template <auto Member>
using LuMemberCallbackValue = typename LuMemberCallbackTraits<decltype(Member)>::Value;

template <auto Member>
void LuMemberCallback(void* context, void* value, void* sender) {
  typedef LuMemberCallbackTraits<decltype(Member)> Traits;
  static_assert(Traits::kValid, "a member callback is void (T::*)(const V&, void* sender), (void* sender) or ()");
  Traits::template Call<Member>(context, value, sender);
}

class LuEventOutlet {
 public:
  LuEventOutlet() : mChanged(false), mNotifying(nullptr) {}
  ~LuEventOutlet();
  LuEventOutlet(const LuEventOutlet&) = delete;
  LuEventOutlet& operator=(const LuEventOutlet&) = delete;

  // Calls the connected observers in connection order with the value pointer
  // and the sender. A connection made to this outlet during the call ends
  // the notification after the current observer.
  void Notify(void* value, void* sender);

 private:
  friend class ConnectionManager;
  struct NotifyFrame;

  mutable bool mChanged;
  Luvector<LuEventObserver*> mObservers;  // slots may hold null
  // Running notifications of this outlet, innermost first, so that the
  // destructor can tell them to stop.
  mutable NotifyFrame* mNotifying;
};

class LuEventObserver {
 public:
  LuEventObserver(LuEventCallback callback, void* context) : mContext(context), mCallback(callback) {}
  ~LuEventObserver();
  LuEventObserver(const LuEventObserver&) = delete;
  LuEventObserver& operator=(const LuEventObserver&) = delete;

 private:
  friend class ConnectionManager;

  void* mContext;
  LuEventCallback mCallback;
  Luvector<LuEventOutlet*> mOutlets;
};

class ConnectionManager {
 public:
  static ConnectionManager& Instance();

  // Connects outlet to observer; connecting a pair twice calls it twice.
  static void _Connect(LuEventOutlet& outlet, LuEventObserver& observer);
  // The same under the name the game's code uses.
  static void Connect(LuEventOutlet& outlet, LuEventObserver& observer) { _Connect(outlet, observer); }
  static void _Notify(const LuEventOutlet& outlet, void* value, void* sender);
  // Dissolves every connection of the outlet (its slots become null).
  static void Disconnect(LuEventOutlet& outlet);
  // Dissolves every connection of the observer (outlets close up the gap).
  static void Disconnect(LuEventObserver& observer);
  // Appends the outlet's connected observers to result, in slot order.
  static void GetObservers(LuEventOutlet& outlet, Luvector<LuEventObserver*>& result);

 private:
  ConnectionManager() {}
};

#endif
