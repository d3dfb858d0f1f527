#ifndef RONDIX_TESTS_SUPPORT_SCOPED_GLOBAL_H
#define RONDIX_TESTS_SUPPORT_SCOPED_GLOBAL_H

// Holds a global switch (OpenGL on, filtering, a generation counter...) at a
// value for the life of the object and puts the old value back when it goes,
// also when a failed assertion ends the test early. A fixture member keeps
// the switch for every test of the fixture.

namespace testsupport {

template <class T>
class ScopedGlobal {
 public:
  ScopedGlobal(T& global, T value) : mGlobal(global), mSaved(global) { global = value; }
  // Only restores: the test may change the switch freely.
  explicit ScopedGlobal(T& global) : mGlobal(global), mSaved(global) {}
  ~ScopedGlobal() { mGlobal = mSaved; }
  ScopedGlobal(const ScopedGlobal&) = delete;
  ScopedGlobal& operator=(const ScopedGlobal&) = delete;

 private:
  T& mGlobal;
  T mSaved;
};

}  // namespace testsupport

#endif
