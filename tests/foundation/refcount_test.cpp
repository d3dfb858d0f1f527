#include "foundation/refcount.h"

#include <gtest/gtest.h>

#include "foundation/containers.h"

namespace {

struct Counted : LuRefCountable {
  static int destroyed;
  LuRefCountPtr<Counted> child;
  ~Counted() override { ++destroyed; }
};
int Counted::destroyed = 0;

class RefCountTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::destroyed = 0; }
};

TEST_F(RefCountTest, PointersShareOneObject) {
  Counted* object = new Counted;
  EXPECT_EQ(0, object->RefCount());
  {
    LuRefCountPtr<Counted> a(object);
    EXPECT_EQ(1, object->RefCount());
    {
      LuRefCountPtr<Counted> b(a);
      EXPECT_EQ(2, object->RefCount());
      EXPECT_EQ(object, b.get());
      EXPECT_EQ(object, &*b);
    }
    EXPECT_EQ(1, object->RefCount());
    EXPECT_EQ(0, Counted::destroyed);
  }
  EXPECT_EQ(1, Counted::destroyed);
}

TEST_F(RefCountTest, ReleaseAtZeroOrOneDestroys) {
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

TEST_F(RefCountTest, Assignment) {
  Counted* object = new Counted;
  LuRefCountPtr<Counted> a;
  LuRefCountPtr<Counted> b;
  a = object;
  b = object;
  EXPECT_EQ(2, object->RefCount());
  a = object;  // already held
  EXPECT_EQ(2, object->RefCount());
  a = a;
  EXPECT_EQ(2, object->RefCount());
  a = b;
  EXPECT_EQ(2, object->RefCount());
  a = static_cast<Counted*>(nullptr);
  EXPECT_EQ(1, object->RefCount());
  b = static_cast<Counted*>(nullptr);
  EXPECT_EQ(1, Counted::destroyed);
  EXPECT_FALSE(b);
}

// The old object is the only owner of the new one: the new one must get its
// reference before the old one goes.
TEST_F(RefCountTest, AssigningAChildOfTheHeldObject) {
  LuRefCountPtr<Counted> p(new Counted);
  p->child = new Counted;
  Counted* grandchild = new Counted;
  p->child->child = grandchild;

  p = p->child.get();  // raw form
  EXPECT_EQ(1, Counted::destroyed);
  ASSERT_TRUE(p);
  EXPECT_EQ(1, p->RefCount());
  EXPECT_EQ(grandchild, p->child.get());

  p = p->child;  // pointer form
  EXPECT_EQ(2, Counted::destroyed);
  EXPECT_EQ(grandchild, p.get());
  EXPECT_EQ(1, grandchild->RefCount());
  p = static_cast<Counted*>(nullptr);
  EXPECT_EQ(3, Counted::destroyed);
}

TEST_F(RefCountTest, VectorOfPointersReleasesEverySlot) {
  {
    Luvector<LuRefCountPtr<Counted> > v;
    for (int i = 0; i < 3; ++i) v.push_back(LuRefCountPtr<Counted>(new Counted));
    v.erase(0u);
    EXPECT_EQ(1, Counted::destroyed);
    EXPECT_FALSE(v.data[2]);  // the vacated slot let go of its reference
    v.clear();
    EXPECT_EQ(3, Counted::destroyed);
    v.push_back(LuRefCountPtr<Counted>(new Counted));
  }
  EXPECT_EQ(4, Counted::destroyed);
}

}  // namespace
