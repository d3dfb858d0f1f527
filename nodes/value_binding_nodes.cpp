#include "nodes/value_binding_nodes.h"

LuValueSender::LuValueSender(LuEventObserver* target, int value)
    : mNotifyObserver(NotifyStaticCallback, this), mValueObserver(ValueStaticCallback, this), mValue(value) {
  if (target) ConnectionManager::_Connect(mValueOutlet, *target);
}

void LuValueSender::NotifyStaticCallback(void* context, void* value, void* sender) {
  static_cast<LuValueSender*>(context)->NotifyCallback(*static_cast<bool*>(value), sender);
}

void LuValueSender::NotifyCallback(const bool&, void*) {
  int value = mValue;
  mValueOutlet.Notify(&value, this);
}

void LuValueSender::ValueStaticCallback(void* context, void* value, void* sender) {
  static_cast<LuValueSender*>(context)->ValueCallback(*static_cast<int*>(value), sender);
}

void LuValueSender::ValueCallback(const int& value, void*) { mValue = value; }

LuValueReceiver::LuValueReceiver(LuEventObserver* target, int value)
    : mValueObserver(ValueStaticCallback, this), mValue(value) {
  if (target) ConnectionManager::_Connect(mMatchOutlet, *target);
}

void LuValueReceiver::ValueStaticCallback(void* context, void* value, void* sender) {
  static_cast<LuValueReceiver*>(context)->ValueCallback(*static_cast<int*>(value), sender);
}

void LuValueReceiver::ValueCallback(const int& value, void*) {
  bool match = value == mValue;
  mMatchOutlet.Notify(&match, this);
}

LuNegator::LuNegator(LuEventObserver* target) : mNotifyObserver(NotifyStaticCallback, this) {
  if (target) ConnectionManager::_Connect(mOutlet, *target);
}

void LuNegator::NotifyStaticCallback(void* context, void* value, void* sender) {
  static_cast<LuNegator*>(context)->NotifyCallback(*static_cast<bool*>(value), sender);
}

void LuNegator::NotifyCallback(const bool& value, void*) {
  bool negated = !value;
  mOutlet.Notify(&negated, this);
}
