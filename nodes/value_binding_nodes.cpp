/*
 * Relays events between outlets and observers of different value types. Each constructor binds the
 * node's observers to its callbacks and connects its outlet to the target, and an arriving event
 * is answered within the callback.
 */
#include "nodes/value_binding_nodes.h"

LuValueSender::LuValueSender(LuEventObserver* target, int value)
    : mNotifyObserver(NotifyStaticCallback, this), mValueObserver(ValueStaticCallback, this), mValue(value) {
  if (target) ConnectionManager::_Connect(mValueOutlet, *target);
}

void LuValueSender::NotifyCallback(const bool&, void*) {
  // Sends a copy, so an observer that changes mValue during the notification does not alter the
  // int being delivered.
  int value = mValue;
  mValueOutlet.Notify(&value, this);
}

void LuValueSender::ValueCallback(const int& value, void*) { mValue = value; }

LuValueReceiver::LuValueReceiver(LuEventObserver* target, int value)
    : mValueObserver(ValueStaticCallback, this), mValue(value) {
  if (target) ConnectionManager::_Connect(mMatchOutlet, *target);
}

void LuValueReceiver::ValueCallback(const int& value, void*) {
  bool match = value == mValue;
  mMatchOutlet.Notify(&match, this);
}

LuNegator::LuNegator(LuEventObserver* target) : mNotifyObserver(NotifyStaticCallback, this) {
  if (target) ConnectionManager::_Connect(mOutlet, *target);
}

void LuNegator::NotifyCallback(const bool& value, void*) {
  bool negated = !value;
  mOutlet.Notify(&negated, this);
}
