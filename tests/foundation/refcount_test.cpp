#include "foundation/refcount.h"

#include <gtest/gtest.h>

#include "support/counted_pointer_suite.h"

namespace {

struct RefCountFamily {
  using Leaf = LuRefCountable;
  using Pointer = LuRefCountPtrBase;
  template <class T>
  using Typed = LuRefCountPtr<T>;
  static void Release(LuRefCountable* p) { p->Release(); }
};

}  // namespace

namespace testsupport {
INSTANTIATE_TYPED_TEST_SUITE_P(RefCountPtr, CountedPointerTest, RefCountFamily);
}

namespace {

struct Counted : LuRefCountable {
  static int destroyed;
  ~Counted() override { ++destroyed; }
};
int Counted::destroyed = 0;

TEST(RefCountable, ReleaseReturnsTheCountLeftAndDestroysBelowOne) {
  Counted::destroyed = 0;
  EXPECT_LT((new Counted)->Release(), 1);
  Counted* one = new Counted;
  one->AddReference();
  EXPECT_LT(one->Release(), 1);
  EXPECT_EQ(2, Counted::destroyed);

  Counted* kept = new Counted;
  kept->AddReference();
  kept->AddReference();
  EXPECT_EQ(1, kept->Release());
  kept->ReleaseDontDelete();
  EXPECT_EQ(0, kept->RefCount());
  EXPECT_EQ(2, Counted::destroyed);
  delete kept;
}

TEST(RefCountable, ACopyStartsWithoutReferences) {
  Counted original;
  original.AddReference();
  Counted copy(original);
  EXPECT_EQ(copy.RefCount(), 0);
  copy = original;
  EXPECT_EQ(copy.RefCount(), 0);
  EXPECT_EQ(original.RefCount(), 1);
  original.ReleaseDontDelete();
}

TEST(RefCountPtr, ComparesByTheObjectHeld) {
  Counted* object = new Counted;
  LuRefCountPtr<Counted> a(object), b(object), none;
  EXPECT_TRUE(a == object);
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != none);
  EXPECT_EQ(a.GetObject(), object);
}

}  // namespace
