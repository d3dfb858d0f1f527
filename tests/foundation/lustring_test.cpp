/*
 * Pins down the Lustring string class at its edges: when it gets a buffer, how that buffer grows,
 * and what editing, searching, comparing and number conversion do with empty, null or out-of-range
 * input. Each test uses its own local strings and shares no state with the others. Many checks
 * read capacity(), which leaves out the closing NUL: 5 means a buffer of 6 bytes, and 0 can mean
 * no buffer or a single byte. Code that changes allocation can therefore break these tests even
 * when the text stays right.
 */
#include "foundation/lustring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

const unsigned kNone = Lustring::kNotFound;

TEST(LustringTest, LazyBufferAndCStr) {
  Lustring s;
  EXPECT_EQ(0u, s.capacity());
  EXPECT_STREQ("", s.c_str());
  EXPECT_EQ(0u, s.capacity());  // one byte, only the NUL
  s.reserve(0);                 // fits the one byte already
  EXPECT_EQ(0u, s.capacity());

  // A null pointer is accepted as empty text even when the count asks for everything up to the
  // end.
  Lustring fromNull(nullptr, Lustring::kRest);
  EXPECT_TRUE(fromNull.empty());
  EXPECT_EQ(0u, fromNull.capacity());

  Lustring fromEmpty("", Lustring::kRest);
  EXPECT_TRUE(fromEmpty.empty());
  EXPECT_NE(nullptr, fromEmpty.c_str());

  Lustring limited("abcdef", 3);
  EXPECT_STREQ("abc", limited.c_str());
  EXPECT_EQ(3u, limited.length());
}

TEST(LustringTest, GrowthRule) {
  Lustring a;
  // With no buffer at all, reserving for 0 characters still allocates. In the test above the same
  // call did nothing because c_str() had already made the one byte it needs.
  a.reserve(0);
  EXPECT_EQ(1u, a.capacity());  // 2 bytes
  Lustring b;
  b.reserve(5);
  // The first reserve takes just the size asked for. The rule used for the later growth would have
  // given (3 * 5 + 3) / 2 = 9.
  EXPECT_EQ(5u, b.capacity());  // 6 bytes
  b.reserve(6);                 // (3 * 6 + 3) / 2 = 10, so 11 bytes
  EXPECT_EQ(10u, b.capacity());
  b.reserve(3);  // never shrinks
  EXPECT_EQ(10u, b.capacity());

  Lustring c;
  c[0] = 0;  // writable access without a buffer reserves for 0 characters
  EXPECT_EQ(1u, c.capacity());
}

TEST(LustringTest, AssignmentAndNull) {
  Lustring s("hello", Lustring::kRest);
  // Assigning null brings the capacity down to 0, whereas assigning an empty Lustring, further
  // down, keeps the buffer for reuse.
  s = static_cast<const char*>(nullptr);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(0u, s.capacity());

  Lustring t("some text", Lustring::kRest);
  unsigned cap = t.capacity();
  t = Lustring();
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(cap, t.capacity());  // buffer kept
  EXPECT_STREQ("", t.c_str());

  t = Lustring("xy", Lustring::kRest);
  EXPECT_STREQ("xy", t.c_str());
  // Self-assignment must not clear the target before reading the source, as they are the same
  // text.
  t = t;
  EXPECT_STREQ("xy", t.c_str());
  // The source points into the string's own buffer, so the text has to be copied out or moved
  // before that buffer is overwritten or freed.
  t = t.c_str() + 1;  // a piece of its own text
  EXPECT_STREQ("y", t.c_str());
}

TEST(LustringTest, Substrings) {
  Lustring s("abcdef", Lustring::kRest);
  EXPECT_STREQ("cdef", s.substr(2, Lustring::kRest).c_str());
  EXPECT_STREQ("cde", s.substr(2, 3).c_str());
  // An end worked out as 2 + 0xFFFFFFFF in 32 bits would wrap to 1, before the start. The count
  // has to be limited to the characters that remain.
  EXPECT_STREQ("cdef", s.substr(2, 0xFFFFFFFFul).c_str());
  EXPECT_STREQ("cdef", s.substr(2, ~0ul).c_str());  // no overflow of pos + n
  EXPECT_TRUE(s.substr(10, 2).empty());
  EXPECT_EQ(0u, s.substr(10, 2).capacity());  // a zero count owns no buffer
  EXPECT_EQ(0u, s.substr(6, 2).capacity());
  Lustring copy(s);
  EXPECT_TRUE(copy == s);
  Lustring emptyCopy((Lustring()));
  EXPECT_EQ(0u, emptyCopy.capacity());
}

TEST(LustringTest, Find) {
  Lustring s("abcabc", Lustring::kRest);
  EXPECT_EQ(0u, s.find("abc", 0));
  EXPECT_EQ(3u, s.find("abc", 1));
  EXPECT_EQ(kNone, s.find("abc", 4));
  EXPECT_EQ(kNone, s.find("abd", 0));
  EXPECT_EQ(kNone, s.find("cab", 9));
  EXPECT_EQ(kNone, s.find("bcx", 4));  // runs into the NUL
  // An empty pattern matches at positions 0 to 5 but not at 6, the length. std::string would
  // return 6 there, so the two are not interchangeable.
  for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(i, s.find("", i));
  EXPECT_EQ(kNone, s.find("", 6));
  EXPECT_EQ(kNone, s.find("", 7));
  // The not-found value has all bits set, so code that keeps the result in an int can test for -1.
  EXPECT_EQ(-1, static_cast<int>(s.find("zz", 0)));
  EXPECT_EQ(kNone, Lustring().find("", 0));
  EXPECT_EQ(kNone, Lustring().find("a", 0));
}

TEST(LustringTest, RFind) {
  Lustring s("a/b/c", Lustring::kRest);
  EXPECT_EQ(3u, s.rfind("/", Lustring::kRest));
  // The start position is exclusive: the slash at 3 is passed over and the one at 1 is found.
  // std::string::rfind would return 3 here, and 1 for the next call.
  EXPECT_EQ(1u, s.rfind("/", 3));
  EXPECT_EQ(kNone, s.rfind("/", 1));
  EXPECT_EQ(3u, s.rfind("", 4));
  EXPECT_EQ(2u, s.rfind("b/c", Lustring::kRest));
  EXPECT_EQ(kNone, s.rfind("c/", Lustring::kRest));  // text NUL differs
  EXPECT_EQ(kNone, Lustring().rfind("", Lustring::kRest));
  EXPECT_EQ(kNone, Lustring("", Lustring::kRest).rfind("a", Lustring::kRest));
}

TEST(LustringTest, EraseEdges) {
  Lustring s("abcd", Lustring::kRest);
  // A position at or past the end erases nothing, and a count that is too large is cut to what
  // remains.
  s.erase(10, 5);
  EXPECT_STREQ("abcd", s.c_str());
  s.erase(4, 1);
  EXPECT_STREQ("abcd", s.c_str());
  s.erase(1, 2);
  EXPECT_STREQ("ad", s.c_str());
  Lustring t("abcd", Lustring::kRest);
  t.erase(1, 100);
  EXPECT_STREQ("a", t.c_str());
  EXPECT_EQ(1u, t.length());
  t.erase(0, Lustring::kRest);
  EXPECT_TRUE(t.empty());
  Lustring none;
  none.erase(0, 1);
  EXPECT_TRUE(none.empty());
}

TEST(LustringTest, InsertEdges) {
  Lustring s("ad", Lustring::kRest);
  s.insert(1, "bc");
  EXPECT_STREQ("abcd", s.c_str());
  s.insert(0, 2, '-');
  EXPECT_STREQ("--abcd", s.c_str());
  // A position equal to the length is valid and appends.
  s.insert(6, "!");
  EXPECT_STREQ("--abcd!", s.c_str());
  // The last argument limits the source, so two of the three characters go in.
  s.insert(2, "xyz", 2);
  EXPECT_STREQ("--xyabcd!", s.c_str());
  EXPECT_EQ(9u, s.length());

  // Exactly n bytes; the length is recounted up to the first NUL.
  Lustring t("abc", Lustring::kRest);
  t.insert(1, "x\0y", 3);
  // The buffer now holds a, x, NUL, y, b, c, and counting stops after two characters.
  EXPECT_EQ(2u, t.length());
  EXPECT_STREQ("ax", t.c_str());

  Lustring empty;
  empty.insert(0, "hi");
  EXPECT_STREQ("hi", empty.c_str());
  Lustring fill;
  fill.insert(0, 3, 'z');
  EXPECT_STREQ("zzz", fill.c_str());
}

TEST(LustringTest, AppendAndResize) {
  Lustring s;
  s += "ab";
  s += 'c';
  s += Lustring("de", Lustring::kRest);
  // An int is appended as decimal text, while the char above goes in as a single character. A null
  // pointer, as below, adds nothing.
  s += -42;
  s += static_cast<const char*>(nullptr);
  EXPECT_STREQ("abcde-42", s.c_str());
  Lustring joined = Lustring("x", Lustring::kRest) + Lustring("y", Lustring::kRest);
  EXPECT_STREQ("xy", joined.c_str());

  Lustring self("ab", Lustring::kRest);
  // The source is the string's own buffer, which may be replaced as it grows, and its length
  // changes during the append.
  self += self;
  EXPECT_STREQ("abab", self.c_str());

  Lustring r("abc", Lustring::kRest);
  r.resize(6);
  EXPECT_EQ(6u, r.length());
  // Growing fills with NULs that count towards the length, so strcmp could not see them. Seven
  // bytes cover the six characters and the terminator.
  EXPECT_EQ(0, memcmp(r.c_str(), "abc\0\0\0", 7));
  r.resize(2);
  EXPECT_STREQ("ab", r.c_str());
  EXPECT_EQ(2u, r.length());
}

TEST(LustringTest, Comparisons) {
  Lustring noBuffer;
  Lustring withBuffer("", Lustring::kRest);
  EXPECT_TRUE(noBuffer == withBuffer);
  EXPECT_TRUE(withBuffer == noBuffer);
  EXPECT_TRUE(noBuffer == "");
  // Null equals no string, not even one without a buffer, although assigning null gives an empty
  // string.
  EXPECT_FALSE(noBuffer == static_cast<const char*>(nullptr));
  EXPECT_TRUE(noBuffer != static_cast<const char*>(nullptr));
  EXPECT_FALSE(withBuffer == static_cast<const char*>(nullptr));
  Lustring abc("abc", Lustring::kRest);
  EXPECT_TRUE(abc == "abc");
  EXPECT_FALSE(abc == "abd");
  EXPECT_FALSE(abc == "ab");
  EXPECT_TRUE(abc != Lustring("abd", Lustring::kRest));
  EXPECT_FALSE(abc == noBuffer);
}

TEST(LustringTest, ToLong) {
  EXPECT_EQ(42, Lustring("42abc", Lustring::kRest).ToLong(0));
  EXPECT_EQ(-7, Lustring(" -7", Lustring::kRest).ToLong(0));
  // The argument is the position where reading starts. At the end of the text there is no number,
  // which gives 0, just as text without digits does.
  EXPECT_EQ(0, Lustring("123", Lustring::kRest).ToLong(3));
  EXPECT_EQ(23, Lustring("123", Lustring::kRest).ToLong(1));
  EXPECT_EQ(0, Lustring().ToLong(0));
  EXPECT_EQ(0, Lustring("x1", Lustring::kRest).ToLong(0));
  // Past the int range the number saturates, as every outside number does.
  EXPECT_EQ(INT_MAX, Lustring("99999999999", Lustring::kRest).ToLong(0));
  EXPECT_EQ(INT_MIN, Lustring("-99999999999", Lustring::kRest).ToLong(0));
}

TEST(LustringTest, StreamNumbers) {
  // Floats are rounded to at most three decimals, then trailing zeros are dropped down to one:
  // 3.14159 gives 3.142, 2 gives 2.0, and 0.0004 rounds away to 0.0.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {1.5f, "1.5"}, {2.0f, "2.0"},       {0.125f, "0.125"},   {0.1f, "0.1"},   {12.0f, "12.0"},  {-0.5f, "-0.5"},
      {0.0f, "0.0"}, {100.25f, "100.25"}, {3.14159f, "3.142"}, {-2.0f, "-2.0"}, {0.0004f, "0.0"}, {10.0f, "10.0"},
  };
  for (const Case& c : cases) {
    Lustring s;
    s << c.value;
    EXPECT_STREQ(c.text, s.c_str()) << "value " << c.value;
  }
  Lustring xml("<a x=\"", Lustring::kRest);
  // Nothing is put between the values, so 5, -3 and 1.25 run together as 5-31.25.
  xml << 5 << -3 << 1.25f;
  xml += "\"/>";
  EXPECT_STREQ("<a x=\"5-31.25\"/>", xml.c_str());
  Lustring big;
  big << 3.0e38f;  // long formatted numbers fit
  EXPECT_EQ(0u, big.find("3", 0));
  // A float holds 3.0e38 only approximately, so just the leading 3 and the closing .0 are checked,
  // not the digits between.
  EXPECT_EQ(big.length() - 2, big.find(".0", 0));
}

}  // namespace
