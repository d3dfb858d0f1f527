/*
 * Exercises how an outlet calls its observers while callbacks change the connections under it.
 * Each Recorder appends its name to the fixture's log, so one string shows who was called and in
 * what order. An action set on a Recorder then connects, disconnects, destroys or notifies again
 * from inside the callback. The expected strings fix which observers a running notification still
 * reaches, and both sides may be destroyed in either order.
 */
#include "foundation/event_outlet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// An observer that records its calls in a shared log and can run an action
// from inside its callback.
struct Recorder {
  std::string name;
  std::string* log;
  // Being a member, the observer dies with its Recorder, and that dissolves its connections.
  LuEventObserver observer;
  std::function<void()> action;
  int lastValue = 0;
  void* lastSender = nullptr;

  // The observer is given this address, so a Recorder has to stay where it was built while it is
  // connected.
  Recorder(const char* n, std::string* l) : name(n), log(l), observer(ValueStaticCallback, this) {}

  // Everything that touches members comes before the action runs, since afterwards this object may
  // be gone.
  void ValueCallback(const int& value, void* sender) {
    *log += name;
    lastValue = value;
    lastSender = sender;
    // Run a copy: the action may destroy this recorder.
    std::function<void()> act = action;
    if (act) act();
  }
  static constexpr LuEventCallback ValueStaticCallback = LuMemberCallback<&Recorder::ValueCallback>;
};

class EventOutletTest : public ::testing::Test {
 protected:
  std::string log;
  int value = 7;
  int sender = 0;

  void Notify(LuEventOutlet& outlet) { outlet.Notify(&value, &sender); }
  int ObserverCount(LuEventOutlet& outlet) {
    Luvector<LuEventObserver*> found;
    ConnectionManager::GetObservers(outlet, found);
    return static_cast<int>(found.size);
  }
};

TEST_F(EventOutletTest, NotifyWithoutObservers) {
  LuEventOutlet outlet;
  Notify(outlet);
  EXPECT_EQ(0, ObserverCount(outlet));
}

TEST_F(EventOutletTest, CallsInConnectionOrderWithValueAndSender) {
  LuEventOutlet outlet;
  Recorder a("A", &log), b("B", &log), c("C", &log);
  ConnectionManager::_Connect(outlet, a.observer);
  ConnectionManager::_Connect(outlet, b.observer);
  ConnectionManager::_Connect(outlet, c.observer);
  Notify(outlet);
  EXPECT_EQ("ABC", log);
  EXPECT_EQ(7, b.lastValue);
  EXPECT_EQ(&sender, c.lastSender);
}

// A connects D while it is being called, which ends that round before B and C. The action clears
// itself, so the second round makes no new connection and reaches all four.
TEST_F(EventOutletTest, ConnectionDuringNotifyStopsIt) {
  LuEventOutlet outlet;
  Recorder a("A", &log), b("B", &log), c("C", &log), d("D", &log);
  ConnectionManager::_Connect(outlet, a.observer);
  ConnectionManager::_Connect(outlet, b.observer);
  ConnectionManager::_Connect(outlet, c.observer);
  a.action = [&] {
    ConnectionManager::_Connect(outlet, d.observer);
    a.action = nullptr;
  };
  Notify(outlet);
  EXPECT_EQ("A", log);
  log.clear();
  Notify(outlet);
  EXPECT_EQ("ABCD", log);
}

TEST_F(EventOutletTest, ConnectionToAnotherOutletDoesNotStop) {
  LuEventOutlet outlet, other;
  Recorder a("A", &log), b("B", &log), x("X", &log);
  ConnectionManager::_Connect(outlet, a.observer);
  ConnectionManager::_Connect(outlet, b.observer);
  a.action = [&] {
    ConnectionManager::_Connect(other, x.observer);
    Notify(other);  // nested notification runs to its end first
  };
  Notify(outlet);
  EXPECT_EQ("AXB", log);
}

// The two connections of A are separate entries, called at their own places around B. Leaving the
// scope has to remove both, or the next round would call a dead Recorder.
TEST_F(EventOutletTest, DoubleConnectionCallsTwiceAndDissolvesWhole) {
  LuEventOutlet outlet;
  Recorder b("B", &log);
  {
    Recorder a("A", &log);
    ConnectionManager::_Connect(outlet, a.observer);
    ConnectionManager::_Connect(outlet, b.observer);
    ConnectionManager::_Connect(outlet, a.observer);
    Notify(outlet);
    EXPECT_EQ("ABA", log);
  }
  log.clear();
  Notify(outlet);
  EXPECT_EQ("B", log);
  EXPECT_EQ(1, ObserverCount(outlet));
}

// B sits in the middle of two outlets, so its destructor has to take it out of each and close the
// gap without reordering A and C.
TEST_F(EventOutletTest, ObserverDestroyedFirstKeepsOthersInOrder) {
  LuEventOutlet one, two;
  Recorder a("A", &log), c("C", &log);
  auto b = std::make_unique<Recorder>("B", &log);
  for (LuEventOutlet* o : {&one, &two}) {
    ConnectionManager::_Connect(*o, a.observer);
    ConnectionManager::_Connect(*o, b->observer);
    ConnectionManager::_Connect(*o, c.observer);
  }
  b.reset();
  Notify(one);
  Notify(two);
  EXPECT_EQ("ACAC", log);
  EXPECT_EQ(2, ObserverCount(one));
}

TEST_F(EventOutletTest, OutletDestroyedFirstLeavesObserversFree) {
  Recorder a("A", &log);
  LuEventOutlet kept;
  {
    LuEventOutlet gone;
    ConnectionManager::_Connect(gone, a.observer);
    ConnectionManager::_Connect(kept, a.observer);
    ConnectionManager::_Connect(gone, a.observer);
  }
  // The observer's own destructor must not reach the freed outlet (the
  // sanitizer build catches that); the remaining connection still works.
  Notify(kept);
  EXPECT_EQ("A", log);
}

// The loop goes by position. With A, B, C, D, removing B during slot 0 leaves A, C, D, and slot 1
// is C. Later the list is A, C, D, E; C leaves during slot 1, D drops into that slot, and slot 2
// is E, which gives ACE. The third round finds A, D, E.
TEST_F(EventOutletTest, ObserverDestroyedDuringNotify) {
  LuEventOutlet outlet;
  Recorder a("A", &log), c("C", &log), d("D", &log);
  auto b = std::make_unique<Recorder>("B", &log);
  ConnectionManager::_Connect(outlet, a.observer);
  ConnectionManager::_Connect(outlet, b->observer);
  ConnectionManager::_Connect(outlet, c.observer);
  ConnectionManager::_Connect(outlet, d.observer);
  // A destroys B, which has not been called yet: C moves up into the slot
  // the loop visits next.
  a.action = [&] { b.reset(); };
  Notify(outlet);
  EXPECT_EQ("ACD", log);
  log.clear();
  a.action = nullptr;
  // C destroys itself: D moves into the current slot and is passed over.
  auto e = std::make_unique<Recorder>("E", &log);
  ConnectionManager::_Connect(outlet, e->observer);
  c.action = [&] { ConnectionManager::Disconnect(c.observer); };
  Notify(outlet);
  EXPECT_EQ("ACE", log);
  log.clear();
  Notify(outlet);
  EXPECT_EQ("ADE", log);
}

// B runs in slot 1 and leaves a list of size 1, so the loop has to compare with the current size
// and not with the one it started from.
TEST_F(EventOutletTest, ObserverDestroysItselfAndTheLast) {
  LuEventOutlet outlet;
  Recorder a("A", &log);
  auto b = std::make_unique<Recorder>("B", &log);
  auto c = std::make_unique<Recorder>("C", &log);
  ConnectionManager::_Connect(outlet, a.observer);
  ConnectionManager::_Connect(outlet, b->observer);
  ConnectionManager::_Connect(outlet, c->observer);
  b->action = [&] {
    c.reset();
    b.reset();  // slots beyond the new size now hold null
  };
  Notify(outlet);
  EXPECT_EQ("AB", log);
  EXPECT_EQ(1, ObserverCount(outlet));
}

// The outlet is freed while its own Notify is still on the stack. The loop has to learn of this
// without reading the freed outlet, and B is not called.
TEST_F(EventOutletTest, OutletDestroyedDuringNotify) {
  auto outlet = std::make_unique<LuEventOutlet>();
  Recorder a("A", &log), b("B", &log);
  ConnectionManager::_Connect(*outlet, a.observer);
  ConnectionManager::_Connect(*outlet, b.observer);
  a.action = [&] { outlet.reset(); };
  outlet->Notify(&value, &sender);
  EXPECT_EQ("A", log);
}

// The outer round calls A, which starts the inner round; that calls A again and then B, which
// destroys the outlet. Both rounds must stop there, so C is missing from AAB.
TEST_F(EventOutletTest, OutletDestroyedInNestedNotifyOfItself) {
  auto outlet = std::make_unique<LuEventOutlet>();
  Recorder a("A", &log), b("B", &log), c("C", &log);
  ConnectionManager::_Connect(*outlet, a.observer);
  ConnectionManager::_Connect(*outlet, b.observer);
  ConnectionManager::_Connect(*outlet, c.observer);
  a.action = [&] {
    a.action = nullptr;
    outlet->Notify(&value, &sender);  // the inner one calls A, then B
  };
  b.action = [&] { outlet.reset(); };
  outlet->Notify(&value, &sender);
  EXPECT_EQ("AAB", log);
}

}  // namespace
