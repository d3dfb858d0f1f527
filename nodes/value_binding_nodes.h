#ifndef LUMORA_NODES_VALUE_BINDING_NODES_H
#define LUMORA_NODES_VALUE_BINDING_NODES_H

// Invisible relay nodes that join outlets and observers of different value
// types; they live in a node tree so that they die, and disconnect, with the
// widgets they join:
//   LuValueSender    any bool event -> an int event carrying a stored value;
//   LuValueReceiver  an int event -> a bool event: does it equal the value?
//   LuNegator        a bool event -> the same event negated.
// Main thread only, like every node.

#include "foundation/event_outlet.h"
#include "nodes/pointless_node.h"

class LuValueSender : public LuPointlessNode {
 public:
  // A non-null target is connected to the value outlet.
  LuValueSender(LuEventObserver* target, int value);

  int Value() const { return mValue; }

  LuEventObserver mNotifyObserver;  // bool: sends the value, whatever the bool
  LuEventObserver mValueObserver;   // int: becomes the value; nothing is sent
  LuEventOutlet mValueOutlet;       // int

 private:
  void NotifyCallback(const bool& value, void* sender);
  static constexpr LuEventCallback NotifyStaticCallback = LuMemberCallback<&LuValueSender::NotifyCallback>;
  void ValueCallback(const int& value, void* sender);
  static constexpr LuEventCallback ValueStaticCallback = LuMemberCallback<&LuValueSender::ValueCallback>;

  int mValue;
};

class LuValueReceiver : public LuPointlessNode {
 public:
  // A non-null target is connected to the match outlet.
  LuValueReceiver(LuEventObserver* target, int value);

  LuEventObserver mValueObserver;  // int: answered on the match outlet
  LuEventOutlet mMatchOutlet;      // bool: the int equals the value

 private:
  void ValueCallback(const int& value, void* sender);
  static constexpr LuEventCallback ValueStaticCallback = LuMemberCallback<&LuValueReceiver::ValueCallback>;

  int mValue;
};

class LuNegator : public LuPointlessNode {
 public:
  explicit LuNegator(LuEventObserver* target);

  LuEventObserver mNotifyObserver;  // bool
  LuEventOutlet mOutlet;            // bool, negated

 private:
  void NotifyCallback(const bool& value, void* sender);
  static constexpr LuEventCallback NotifyStaticCallback = LuMemberCallback<&LuNegator::NotifyCallback>;
};

#endif
