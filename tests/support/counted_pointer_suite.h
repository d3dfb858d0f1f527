#ifndef RONDIX_TESTS_SUPPORT_COUNTED_POINTER_SUITE_H
#define RONDIX_TESTS_SUPPORT_COUNTED_POINTER_SUITE_H

// One test suite for every family of counted pointers (LuRefCountPtr, the
// 2D node pointers, the 3D node pointers). Each family's test program
// instantiates it with a Family type that gives:
//   Leaf         a concrete class of the counted base (pure parts filled in)
//   Pointer      the untyped counted pointer
//   Typed<T>     the typed pointer template
//   Release(p)   the family's own release call on a Leaf

#include <gtest/gtest.h>

#include "foundation/containers.h"

namespace testsupport {

// A counted object that reports its destruction and can hold a counted
// child; with takeSelf set its destructor counts and drops itself, as
// destructors that hand `this` to code keeping counted pointers do.
template <class Family>
struct CountedProbe : Family::Leaf {
  static int destroyed;
  typename Family::template Typed<CountedProbe> child;
  bool takeSelf = false;
  ~CountedProbe() override {
    ++destroyed;
    if (takeSelf) {
      typename Family::template Typed<CountedProbe> self(this);
    }
  }
};
template <class Family>
int CountedProbe<Family>::destroyed = 0;

// A class whose counted part does not start the object; its destruction
// counts with the probes'. It holds no self-counting destructor: inlined
// into this class, that destructor's release path (never taken, the count
// being parked) shows GCC's optimiser a delete of the counted part at its
// offset, which it reports as a free of no heap object.
struct CountedFiller {
  virtual ~CountedFiller() {}
  int filler[3] = {1, 2, 3};
};
template <class Family>
struct ShiftedProbe : CountedFiller, Family::Leaf {
  ~ShiftedProbe() override { ++CountedProbe<Family>::destroyed; }
};

template <class Family>
class CountedPointerTest : public ::testing::Test {
 protected:
  using ProbeType = CountedProbe<Family>;
  using Pointer = typename Family::Pointer;
  template <class T>
  using Typed = typename Family::template Typed<T>;

  void SetUp() override { ProbeType::destroyed = 0; }
};

TYPED_TEST_SUITE_P(CountedPointerTest);

TYPED_TEST_P(CountedPointerTest, PointersShareOneObjectAndTheLastReleaseDestroysIt) {
  using Probe = typename TestFixture::ProbeType;
  using Ptr = typename TestFixture::template Typed<Probe>;
  Probe* object = new Probe;
  EXPECT_EQ(object->RefCount(), 0);
  {
    Ptr a(object);
    Ptr b(a);
    EXPECT_EQ(object->RefCount(), 2);
    EXPECT_EQ(b.get(), object);
    EXPECT_EQ(&*b, object);
    b = object;  // the object it already holds
    a = a;
    b = a;
    EXPECT_EQ(object->RefCount(), 2);
    b = static_cast<Probe*>(nullptr);
    EXPECT_FALSE(b);
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_EQ(Probe::destroyed, 0);
  }
  EXPECT_EQ(Probe::destroyed, 1);
}

// The old object is the only owner of the new one: the new one must get its
// reference before the old one goes.
TYPED_TEST_P(CountedPointerTest, AssigningAnObjectOnlyTheOldOneKeepsAliveIsSafe) {
  using Probe = typename TestFixture::ProbeType;
  using Ptr = typename TestFixture::template Typed<Probe>;
  Ptr p(new Probe);
  p->child = new Probe;
  Probe* grandchild = new Probe;
  p->child->child = grandchild;

  p = p->child.get();  // raw form
  EXPECT_EQ(Probe::destroyed, 1);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->RefCount(), 1);
  EXPECT_EQ(p->child.get(), grandchild);

  p = p->child;  // pointer form
  EXPECT_EQ(Probe::destroyed, 2);
  EXPECT_EQ(p.get(), grandchild);
  EXPECT_EQ(grandchild->RefCount(), 1);
  p = static_cast<Probe*>(nullptr);
  EXPECT_EQ(Probe::destroyed, 3);
}

// Released while nobody counted it, the object dies once, even though its
// destructor takes and drops a counted pointer to itself.
TYPED_TEST_P(CountedPointerTest, AnObjectIsDestroyedOnceWhenItsDestructorCountsItself) {
  using Probe = typename TestFixture::ProbeType;
  using Ptr = typename TestFixture::template Typed<Probe>;
  Probe* loose = new Probe;
  loose->takeSelf = true;
  TypeParam::Release(loose);
  EXPECT_EQ(Probe::destroyed, 1);

  {
    Ptr counted(new Probe);
    counted->takeSelf = true;
  }
  EXPECT_EQ(Probe::destroyed, 2);
}

TYPED_TEST_P(CountedPointerTest, TypedPointerCountsTheCountedPartOfAClassWithSeveralBases) {
  using Probe = typename TestFixture::ProbeType;
  using Shifted = ShiftedProbe<TypeParam>;
  Shifted* raw = new Shifted;
  {
    typename TestFixture::template Typed<Shifted> typed(raw);
    EXPECT_EQ(typed.get(), raw);
    EXPECT_EQ(typed->filler[2], 3);
    EXPECT_EQ(raw->RefCount(), 1);
    typename TestFixture::Pointer plain(typed);
    EXPECT_EQ(plain.get(), static_cast<typename TestFixture::Pointer::Base*>(raw));
    EXPECT_EQ(raw->RefCount(), 2);
  }
  EXPECT_EQ(Probe::destroyed, 1);
}

TYPED_TEST_P(CountedPointerTest, VectorOfPointersReleasesEverySlot) {
  using Probe = typename TestFixture::ProbeType;
  using Ptr = typename TestFixture::template Typed<Probe>;
  {
    Luvector<Ptr> v;
    for (int i = 0; i < 3; ++i) v.push_back(Ptr(new Probe));
    v.erase(0u);
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_FALSE(v.data[2]);  // the vacated slot let go of its reference
    v.clear();
    EXPECT_EQ(Probe::destroyed, 3);
    v.push_back(Ptr(new Probe));
  }
  EXPECT_EQ(Probe::destroyed, 4);
}

REGISTER_TYPED_TEST_SUITE_P(CountedPointerTest, PointersShareOneObjectAndTheLastReleaseDestroysIt,
                            AssigningAnObjectOnlyTheOldOneKeepsAliveIsSafe,
                            AnObjectIsDestroyedOnceWhenItsDestructorCountsItself,
                            TypedPointerCountsTheCountedPartOfAClassWithSeveralBases,
                            VectorOfPointersReleasesEverySlot);

}  // namespace testsupport

#endif
