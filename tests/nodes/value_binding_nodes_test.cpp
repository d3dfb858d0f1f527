/*
 * Checks three small relay nodes: one compares an incoming number with a stored one, one sends its
 * stored number when a bool arrives, and one inverts a bool. In these tests an outlet plays the
 * source and a recorder the target, with the node connected between them. A notification runs
 * straight through, so results can be read right after Notify.
 */
#include "nodes/value_binding_nodes.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/outlet_recorder.h"

namespace {

template <class T>
using Recorder = testsupport::OutletRecorder<T>;

}  // namespace

TEST(ValueReceiver, AnswersEveryInputWithWhetherItMatches) {
  Recorder<bool> out;
  LuNodePtr receiver = new LuValueReceiver(&out.observer, 3);
  LuEventOutlet in;
  ConnectionManager::_Connect(in, static_cast<LuValueReceiver*>(receiver.get())->mValueObserver);
  for (int v : {1, 3, 3, 2}) in.Notify(&v, nullptr);
  EXPECT_EQ(out.values, (std::vector<bool>{false, true, true, false}));
  // The input passes a null sender, so the relay has to name itself as the source.
  EXPECT_EQ(out.senders.front(), receiver.get());
}

TEST(ValueSender, SendsTheStoredValueOnAnyBoolAndTakesNewValues) {
  Recorder<int> out;
  LuValueSender* sender = new LuValueSender(&out.observer, 5);
  LuNodePtr hold = sender;
  LuEventOutlet clicks, values;
  ConnectionManager::_Connect(clicks, sender->mNotifyObserver);
  ConnectionManager::_Connect(values, sender->mValueObserver);
  // The bool is only a trigger. Starting with false shows that its value does not matter.
  bool click = false;
  clicks.Notify(&click, nullptr);
  int seven = 7;
  values.Notify(&seven, nullptr);
  EXPECT_EQ(out.values, (std::vector<int>{5})) << "a new value sends nothing";
  click = true;
  clicks.Notify(&click, nullptr);
  EXPECT_EQ(out.values, (std::vector<int>{5, 7}));
}

TEST(Negator, SendsTheNegationAndDisconnectsWhenEitherSideDies) {
  LuEventOutlet in;
  auto out = std::make_unique<Recorder<bool>>();
  LuNodePtr negator = new LuNegator(&out->observer);
  ConnectionManager::_Connect(in, static_cast<LuNegator*>(negator.get())->mNotifyObserver);
  bool v = true;
  in.Notify(&v, nullptr);
  EXPECT_EQ(out->values, (std::vector<bool>{false}));

  out.reset();  // the target dies: the negator's outlet lets go of it
  in.Notify(&v, nullptr);

  negator = nullptr;  // the relay dies with its node: the input reaches nothing
  in.Notify(&v, nullptr);
}
