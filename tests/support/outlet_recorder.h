#ifndef RONDIX_TESTS_SUPPORT_OUTLET_RECORDER_H
#define RONDIX_TESTS_SUPPORT_OUTLET_RECORDER_H

// Records every value an outlet notifies, read as T, and its sender; may run
// an action after each. Connect it at construction or through `observer`.
// OutletRecorder<void> reads no value: it records the senders only, for
// triggers, for counting notifications and as an observer a node needs but
// a test ignores.

#include <functional>
#include <vector>

#include "foundation/event_outlet.h"

namespace testsupport {

template <class T>
struct OutletRecorder {
  OutletRecorder() {}
  explicit OutletRecorder(LuEventOutlet& outlet) { ConnectionManager::_Connect(outlet, observer); }
  OutletRecorder(const OutletRecorder&) = delete;
  OutletRecorder& operator=(const OutletRecorder&) = delete;

  std::vector<T> values;
  std::vector<void*> senders;
  std::function<void()> action;
  LuEventObserver observer{LuMemberCallback<&OutletRecorder::Record>, this};

  void Record(const T& value, void* sender) {
    values.push_back(value);
    senders.push_back(sender);
    if (action) action();
  }
};

template <>
struct OutletRecorder<void> {
  OutletRecorder() {}
  explicit OutletRecorder(LuEventOutlet& outlet) { ConnectionManager::_Connect(outlet, observer); }
  OutletRecorder(const OutletRecorder&) = delete;
  OutletRecorder& operator=(const OutletRecorder&) = delete;

  std::vector<void*> senders;
  std::function<void()> action;
  LuEventObserver observer{LuMemberCallback<&OutletRecorder::Record>, this};

  void Record(void* sender) {
    senders.push_back(sender);
    if (action) action();
  }
};

}  // namespace testsupport

#endif
