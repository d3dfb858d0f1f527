// Intrusive reference counting: LuRefCountable keeps its count inside the
// object, and LuRefCountPtr holds one reference. A new object has count 0;
// releasing the last reference destroys it.
//
// The machinery is shared by every counted family (these objects, 2D nodes,
// 3D nodes): LuReferenceCount is the count with its release rule, and
// LuCountedPtr / LuTypedCountedPtr are the one counted pointer that the
// named pointers of each family derive from. Counts are not atomic: an
// object and its pointers belong to one thread at a time.
#ifndef LUMORA_FOUNDATION_REFCOUNT_H
#define LUMORA_FOUNDATION_REFCOUNT_H

#include <cstdint>

// A reference count with the release rule of every counted type.
class LuReferenceCount {
 public:
  LuReferenceCount() {}
  // A copy belongs to a new object: it starts without references.
  LuReferenceCount(const LuReferenceCount&) {}
  LuReferenceCount& operator=(const LuReferenceCount&) { return *this; }

  void Add() { ++mCount; }
  // Drops one reference and returns the count left; below 1 the caller
  // destroys the object. The count is then parked far above zero, so counted
  // pointers that the destructor takes and drops cannot destroy the object a
  // second time (even one released while it was never counted).
  int32_t Drop() {
    int32_t c = mCount - 1;
    mCount = c < 1 ? kDestroying : c;
    return c;
  }
  // Drops one reference without ever asking for destruction.
  void DropKeeping() { --mCount; }
  int32_t Get() const { return mCount; }

 private:
  static constexpr int32_t kDestroying = INT32_MAX / 2;
  int32_t mCount = 0;
};

class LuRefCountable {
 public:
  LuRefCountable() {}
  virtual LuRefCountable* AddReference() {
    mCount.Add();
    return this;
  }
  // Drops one reference; destroys the object when fewer than one remain.
  // Returns the remaining count.
  virtual int32_t Release() {
    int32_t c = mCount.Drop();
    if (c < 1) delete this;
    return c;
  }
  // Drops one reference without ever destroying (the owner deletes).
  virtual LuRefCountable* ReleaseDontDelete() {
    mCount.DropKeeping();
    return this;
  }
  virtual ~LuRefCountable() {}

  int32_t RefCount() const { return mCount.Get(); }

 private:
  LuReferenceCount mCount;
};

// How a counted pointer counts an object of class Base: AddReference and
// Release, unless a family names its own pair.
template <class Base>
struct LuCountOps {
  static void Add(Base* p) { p->AddReference(); }
  static void Drop(Base* p) { p->Release(); }
};

// The counted pointer to a Base. Assignment takes the new reference before
// it lets go of the old one, so assigning an object that only the old one
// keeps alive (p = p->child) is safe; assigning the held object changes no
// count.
template <class BaseClass, class Ops = LuCountOps<BaseClass>>
class LuCountedPtr {
 public:
  using Base = BaseClass;

  LuCountedPtr() {}
  explicit LuCountedPtr(Base* p) : mObject(p) {
    if (p) Ops::Add(p);
  }
  LuCountedPtr(const LuCountedPtr& other) : LuCountedPtr(other.mObject) {}
  ~LuCountedPtr() {
    if (mObject) Ops::Drop(mObject);
  }

  LuCountedPtr& operator=(Base* p) {
    Replace(p);
    return *this;
  }
  LuCountedPtr& operator=(const LuCountedPtr& other) {
    Replace(other.mObject);
    return *this;
  }

  Base* get() const { return mObject; }
  Base* operator->() const { return mObject; }
  Base& operator*() const { return *mObject; }
  explicit operator bool() const { return mObject != nullptr; }

 private:
  void Replace(Base* p) {
    if (p == mObject) return;
    if (p) Ops::Add(p);
    Base* old = mObject;
    mObject = p;
    if (old) Ops::Drop(old);
  }

  Base* mObject = nullptr;
};

// A counted pointer Ptr made from a T*: it counts the Base part of T (which,
// for classes with several bases, need not lie at the start of the object)
// and gives access as T.
template <class T, class Ptr>
class LuTypedCountedPtr : public Ptr {
 public:
  LuTypedCountedPtr() {}
  LuTypedCountedPtr(T* p) : Ptr(static_cast<typename Ptr::Base*>(p)) {}
  LuTypedCountedPtr(const LuTypedCountedPtr& other) : Ptr(other) {}

  LuTypedCountedPtr& operator=(T* p) {
    Ptr::operator=(static_cast<typename Ptr::Base*>(p));
    return *this;
  }
  LuTypedCountedPtr& operator=(const LuTypedCountedPtr& other) {
    Ptr::operator=(other);
    return *this;
  }

  T* get() const { return static_cast<T*>(Ptr::get()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
};

// Untyped counted pointer to a LuRefCountable.
class LuRefCountPtrBase : public LuCountedPtr<LuRefCountable> {
 public:
  LuRefCountPtrBase() {}
  explicit LuRefCountPtrBase(LuRefCountable* p) : LuCountedPtr(p) {}
  using LuCountedPtr::operator=;

  LuRefCountable* GetObject() const { return get(); }
};

// Typed counted pointer to T (a class derived from LuRefCountable).
template <class T>
class LuRefCountPtr : public LuTypedCountedPtr<T, LuRefCountPtrBase> {
  using Typed = LuTypedCountedPtr<T, LuRefCountPtrBase>;

 public:
  using Typed::Typed;
  using Typed::operator=;
  LuRefCountPtr() {}
  LuRefCountPtr(const LuRefCountPtr& other) : Typed(other) {}
  LuRefCountPtr& operator=(const LuRefCountPtr& other) {
    Typed::operator=(other);
    return *this;
  }

  bool operator==(const T* p) const { return this->get() == p; }
  bool operator!=(const T* p) const { return this->get() != p; }
  bool operator==(const LuRefCountPtr& o) const { return this->get() == o.get(); }
  bool operator!=(const LuRefCountPtr& o) const { return this->get() != o.get(); }
};

#endif
