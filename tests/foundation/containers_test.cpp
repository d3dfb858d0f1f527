/*
 * Tests the container templates, often by reading their public fields directly. The vector tests
 * rest on one rule: every slot up to capacity holds a constructed object, and slots at or past
 * size hold a default value, so looking beyond size is valid. Lulookup shows the same size,
 * capacity and data layout, while Lulist is a ring whose list object is its own end node. Tracked
 * counts live objects to prove that slots and nodes are built and destroyed in equal number.
 */
#include "foundation/containers.h"

#include <gtest/gtest.h>

#include "foundation/lustring.h"

namespace {

// Counts live instances so that tests can see slots being built and freed.
struct Tracked {
  static int live;
  int value;
  Tracked() : value(0) { ++live; }
  Tracked(int v) : value(v) { ++live; }
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked& o) {
    value = o.value;
    return *this;
  }
  ~Tracked() { --live; }
};
int Tracked::live = 0;

Lustring S(const char* s) { return Lustring(s, Lustring::kRest); }

TEST(LuvectorTest, PushBackKeepsEveryValueInOrder) {
  Luvector<int> v;
  EXPECT_EQ(nullptr, v.data);
  // Nine elements make the array grow more than once; the second loop proves that earlier values
  // were carried over each time.
  for (unsigned i = 0; i < 9; ++i) {
    v.push_back(static_cast<int>(i * 10));
    EXPECT_EQ(i + 1, v.size);
    EXPECT_GE(v.capacity, v.size);
  }
  for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(static_cast<int>(i * 10), v[i]);
}

TEST(LuvectorTest, PushBackOfOwnElementSurvivesGrowth) {
  Luvector<Lustring> v;
  v.push_back(S("first"));
  // The argument is a reference into the array being replaced, so it must be copied before the old
  // array is freed.
  v.push_back(v.data[0]);  // full: the array is replaced during the call
  v.push_back(v.data[1]);
  EXPECT_EQ(3u, v.size);
  EXPECT_STREQ("first", v.data[2].c_str());
}

TEST(LuvectorTest, EraseLeavesResetValue) {
  Luvector<Lustring> v;
  v.push_back(S("only"));
  v.erase(0u);
  EXPECT_EQ(0u, v.size);
  // The slot outlives its element and is reset, so an erased string does not keep its text.
  EXPECT_TRUE(v.data[0].empty());

  Luvector<int*> p;
  int x = 1, y = 2, z = 3;
  p.push_back(&x);
  p.push_back(&y);
  p.push_back(&z);
  p.erase(0u);
  ASSERT_EQ(2u, p.size);
  EXPECT_EQ(&y, p.data[0]);
  EXPECT_EQ(&z, p.data[1]);
  EXPECT_EQ(nullptr, p.data[2]);
}

TEST(LuvectorTest, EraseRangesAndCount) {
  Luvector<Lustring> v;
  const char* words[] = {"a", "b", "c", "d", "e"};
  for (const char* w : words) v.push_back(S(w));
  // The end is exclusive: indices 1 and 2 go, "d" and "e" move down, and slots 3 and 4 are reset.
  // The result points at the element that followed the range, now "d".
  Lustring* r = v.erase(v.data + 1, v.data + 3);
  EXPECT_EQ(v.data + 1, r);
  ASSERT_EQ(3u, v.size);
  EXPECT_TRUE(v.data[0] == "a");
  EXPECT_TRUE(v.data[1] == "d");
  EXPECT_TRUE(v.data[2] == "e");
  EXPECT_TRUE(v.data[3].empty());
  EXPECT_TRUE(v.data[4].empty());
  v.erase(v.data + 3, v.data + 3);  // empty range
  EXPECT_EQ(3u, v.size);

  Luvector<Lupair<Lustring, Lustring>> pairs;
  for (const char* w : words) pairs.push_back(Lupair<Lustring, Lustring>(S(w), S(w)));
  // With unsigned arguments the call takes an index and a count, here elements 3 and 4. Nothing
  // moves, but both halves of each pair must be reset.
  pairs.erase(3u, 2u);  // the tail
  ASSERT_EQ(3u, pairs.size);
  EXPECT_TRUE(pairs.data[2].first == "c");
  EXPECT_TRUE(pairs.data[3].first.empty() && pairs.data[4].second.empty());
  pairs.erase(0u, 1u);
  EXPECT_TRUE(pairs.data[0].first == "b");
  EXPECT_TRUE(pairs.data[2].first.empty());
}

TEST(LuvectorTest, InsertGrowsByOne) {
  Luvector<int> v;
  // The array is still null here, so a null position must work as the start of an empty vector.
  v.insert(v.data, 3);
  EXPECT_EQ(1u, v.capacity);
  v.insert(v.data, 1);
  EXPECT_EQ(2u, v.capacity);
  // The position points into the old array, which this call replaces; the result must point at
  // index 1 of the new one. Unlike push_back, insert adds just the one slot it needs.
  int* at = v.insert(v.data + 1, 2);
  EXPECT_EQ(3u, v.capacity);
  EXPECT_EQ(v.data + 1, at);
  v.insert(v.data + 3, 4);  // at the end
  ASSERT_EQ(4u, v.size);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(i + 1, v[i]);
}

TEST(LuvectorTest, CopyAndClearKeepCapacity) {
  Luvector<Lustring> big;
  for (int i = 0; i < 5; ++i) big.push_back(S("x"));
  Luvector<Lustring> small;
  small.push_back(S("y"));

  Luvector<Lustring> target;
  target.Copy(big);
  EXPECT_EQ(5u, target.capacity);  // exactly other.size
  EXPECT_EQ(5u, target.size);
  // The larger array is kept, and the four slots no longer used are reset.
  target.Copy(small);
  EXPECT_EQ(5u, target.capacity);
  EXPECT_EQ(1u, target.size);
  EXPECT_TRUE(target.data[0] == "y");
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(target.data[i].empty());

  Lustring* array = target.data;
  target.clear();
  EXPECT_EQ(0u, target.size);
  EXPECT_EQ(5u, target.capacity);
  EXPECT_TRUE(target.data[0].empty());
  target.push_back(S("z"));
  EXPECT_EQ(array, target.data);  // no reallocation

  Luvector<Lustring> assigned;
  assigned = big;
  assigned.data[0] = S("changed");
  EXPECT_TRUE(big.data[0] == "x");  // deep copy
  Luvector<Lustring> constructed(big);
  EXPECT_EQ(5u, constructed.size);
}

TEST(LuvectorTest, EverySlotIsBuiltAndDestroyed) {
  Tracked::live = 0;
  {
    Luvector<Tracked> v;
    for (int i = 0; i < 3; ++i) v.push_back(Tracked(i));
    // The temporaries are gone after each statement, so the count covers the slots alone: three
    // values and one default.
    EXPECT_EQ(4, Tracked::live);  // capacity 4, all slots constructed
    v.Reserve(6);
    // Six, not ten: the four old slots are destroyed once their values have moved to the new
    // array.
    EXPECT_EQ(6, Tracked::live);
    EXPECT_EQ(2, v.data[2].value);
  }
  EXPECT_EQ(0, Tracked::live);
}

TEST(LulistTest, InsertEraseClear) {
  Lulist<int> list;
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.end(), list.begin());
  list.push_back(2);
  list.push_back(3);
  // The new node goes before the given one, so inserting at begin() changes begin().
  Lulist<int>* first = list.insert(list.begin(), 1);
  EXPECT_EQ(first, list.begin());
  EXPECT_EQ(3, list.rbegin()->value);
  int expect = 1;
  for (Lulist<int>* n = list.begin(); n != list.end(); n = n->next) EXPECT_EQ(expect++, n->value);
  expect = 3;
  for (Lulist<int>* n = list.rbegin(); n != list.rend(); n = n->prev) EXPECT_EQ(expect--, n->value);

  Lulist<int>* after = list.erase(list.begin()->next);  // the 2
  EXPECT_EQ(3, after->value);
  list.clear();
  EXPECT_TRUE(list.empty());
  // An empty list points at itself.
  EXPECT_EQ(&list, list.prev);

  Lulist<int> one;
  one.push_back(7);
  // Erasing returns the following node, which for the last node is the list itself.
  EXPECT_EQ(one.end(), one.erase(one.begin()));
  EXPECT_TRUE(one.empty());
}

TEST(LulistTest, DestructorFreesNodes) {
  Tracked::live = 0;
  {
    Lulist<Tracked> list(Tracked(0));
    for (int i = 0; i < 4; ++i) list.push_back(Tracked(i));
    // Four nodes plus the list object, which holds a value of its own.
    EXPECT_EQ(5, Tracked::live);
  }
  EXPECT_EQ(0, Tracked::live);
}

TEST(LulookupTest, NewestKeyFirst) {
  Lulookup<Lustring, Lustring> map;
  map[S("a")] = S("1");
  map[S("b")] = S("2");
  map[S("c")] = S("3");
  ASSERT_EQ(3u, map.size);
  // A new key goes to the front and pushes the others back, while looking up an existing key
  // leaves the order alone.
  EXPECT_TRUE(map.data[0].first == "c");
  EXPECT_TRUE(map.data[1].first == "b");
  EXPECT_TRUE(map.data[2].first == "a");
  EXPECT_TRUE(map[S("a")] == "1");
  EXPECT_EQ(3u, map.size);
  EXPECT_TRUE(map.data[0].first == "c");
  EXPECT_EQ(3u, map.capacity);  // grown one slot per new key
  // A missing key gives the position past the last element and adds nothing, unlike operator[],
  // which adds the key with an empty value as shown below.
  EXPECT_EQ(map.data + map.size, map.c_find(S("zz")));
  EXPECT_EQ(map.data + 1, map.c_find(S("b")));
  const Lulookup<Lustring, Lustring>& cmap = map;
  EXPECT_EQ(cmap.data + 2, cmap.c_find(S("a")));
  EXPECT_TRUE(map[S("new")].empty());
  EXPECT_EQ(4u, map.size);
}

TEST(LusortTest, SortsRange) {
  int values[] = {5, 3, 9, 1, 3, 7};
  Lusort(values, values + 6);
  const int sorted[] = {1, 3, 3, 5, 7, 9};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(sorted[i], values[i]);
  Lusort(values, values);  // empty range
  int two[] = {2, 1};
  // Only the second element is in the range, so the 2 before it must stay although the pair is out
  // of order.
  Lusort(two + 1, two + 2);  // one element
  EXPECT_EQ(2, two[0]);
}

}  // namespace
