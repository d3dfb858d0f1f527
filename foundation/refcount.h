// Intrusive reference counting: LuRefCountable keeps its count inside the
// object, and LuRefCountPtr holds one reference. A new object has count 0;
// releasing the last reference destroys it.
#ifndef LUMORA_FOUNDATION_REFCOUNT_H
#define LUMORA_FOUNDATION_REFCOUNT_H

#include <cstdint>

class LuRefCountable {
 public:
  LuRefCountable() : mCount(0) {}
  // A copy is a new object: it starts without references.
  LuRefCountable(const LuRefCountable&) : mCount(0) {}
  LuRefCountable& operator=(const LuRefCountable&) { return *this; }

  virtual LuRefCountable* AddReference() {
    ++mCount;
    return this;
  }
  // Drops one reference; destroys the object when fewer than one remain.
  // Returns the remaining count.
  virtual int32_t Release() {
    int32_t c = mCount - 1;
    if (c < 1) {
      delete this;
    } else {
      mCount = c;
    }
    return c;
  }
  // Drops one reference without ever destroying (the owner deletes).
  virtual LuRefCountable* ReleaseDontDelete() {
    --mCount;
    return this;
  }
  virtual ~LuRefCountable() {}

  int32_t RefCount() const { return mCount; }

 private:
  int32_t mCount;
};

// Untyped counted pointer. Assignment takes the new reference before it lets
// go of the old one, so assigning an object that only the old one keeps alive
// (p = p->child) is safe.
class LuRefCountPtrBase {
 public:
  LuRefCountPtrBase() : mObject(nullptr) {}
  explicit LuRefCountPtrBase(LuRefCountable* p) : mObject(p) {
    if (p) p->AddReference();
  }
  LuRefCountPtrBase(const LuRefCountPtrBase& other) : mObject(other.mObject) {
    if (mObject) mObject->AddReference();
  }
  ~LuRefCountPtrBase() {
    if (mObject) mObject->Release();
  }

  LuRefCountPtrBase& operator=(LuRefCountable* p) {
    if (p != mObject) Replace(p);
    return *this;
  }
  LuRefCountPtrBase& operator=(const LuRefCountPtrBase& other) {
    if (this != &other) Replace(other.mObject);
    return *this;
  }

  LuRefCountable* GetObject() const { return mObject; }
  explicit operator bool() const { return mObject != nullptr; }

 private:
  void Replace(LuRefCountable* p) {
    if (p) p->AddReference();
    LuRefCountable* old = mObject;
    mObject = p;
    if (old) old->Release();
  }

  LuRefCountable* mObject;
};

// Typed counted pointer to T (a class derived from LuRefCountable).
template <class T>
class LuRefCountPtr : public LuRefCountPtrBase {
 public:
  LuRefCountPtr() {}
  LuRefCountPtr(T* p) : LuRefCountPtrBase(p) {}
  LuRefCountPtr(const LuRefCountPtr& other) : LuRefCountPtrBase(other) {}

  LuRefCountPtr& operator=(T* p) {
    LuRefCountPtrBase::operator=(p);
    return *this;
  }
  LuRefCountPtr& operator=(const LuRefCountPtr& other) {
    LuRefCountPtrBase::operator=(other);
    return *this;
  }

  T* get() const { return static_cast<T*>(GetObject()); }
  T& operator*() const { return *get(); }
  T* operator->() const { return get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator!=(const T* p) const { return get() != p; }
  bool operator==(const LuRefCountPtr& o) const { return get() == o.get(); }
  bool operator!=(const LuRefCountPtr& o) const { return get() != o.get(); }
};

#endif
