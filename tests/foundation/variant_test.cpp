/*
 * Checks how one LuVariant value reads back as an integer, a float, a text and a date, whichever
 * kind was set. Small makers build a variant of each kind, and a table pairs each value with the
 * four readings expected from it. Further tests cover null text, a date held as a float, and who
 * owns the text across copies and assignments.
 */
#include "foundation/variant.h"

#include <gtest/gtest.h>

#include <string>

namespace {

LuVariant Int(int v) {
  LuVariant x;
  x.SetInteger(v);
  return x;
}
LuVariant Float(float v) {
  LuVariant x;
  x.SetFloat(v);
  return x;
}
LuVariant Text(const char* s) {
  LuVariant x;
  x.SetString(s);
  return x;
}
LuVariant Date(int y, int m, int d) {
  LuVariant x;
  x.SetDate(y, m, d);
  return x;
}

struct Conversion {
  const char* name;
  LuVariant value;
  const char* text;
  int integer;
  float real;
  int date;
};

// Dates read from numbers are split as yyyymmdd and each part is clamped: 20101399 has month 13
// and day 99 and gives 20101231, while 3 has year 0 and month 0 and gives 19010103. Converted
// years stay within 1901 to 2099, but SetDate keeps 9999.
TEST(Variant, ConversionTable) {
  const Conversion cases[] = {
      {"none", LuVariant(), "", 0, 0.0f, 0},
      {"integer", Int(-42), "-42", -42, -42.0f, 19010101},
      {"integer date", Int(20101399), "20101399", 20101399, 20101399.0f, 20101231},
      {"integer zero", Int(0), "0", 0, 0.0f, 19010101},
      {"float pi", Float(3.14159265f), "3.142", 3, 3.14159265f, 19010103},
      {"float negative", Float(-2.75f), "-2.75", -2, -2.75f, 19010101},
      {"float huge", Float(1e30f), "1e+30", 2147483647, 1e30f, 20991231},
      {"date", Date(2010, 6, 1), "01-06-2010", 20100601, 20100601.0f, 20100601},
      {"date clamped", Date(0, 13, 32), "01-01-1901", 19010101, 19010101.0f, 19010101},
      {"date largest", Date(9999, 12, 31), "31-12-9999", 99991231, 99991231.0f, 99991231},
      {"text number", Text(" 17abc"), " 17abc", 17, 17.0f, 19010101},
      {"text float", Text("2.5e1"), "2.5e1", 2, 25.0f, 19010101},
      {"text date slash", Text("1850/2"), "1850/2", 1850, 1850.0f, 19010201},
      {"text date hyphen", Text("2010-6"), "2010-6", 2010, 2010.0f, 20100601},
      {"text full date", Text("2001-12-45"), "2001-12-45", 2001, 2001.0f, 20011231},
      {"text day zero", Text("2001/02/0"), "2001/02/0", 2001, 2001.0f, 20010201},
      {"text overflow", Text("99999999999999999999"), "99999999999999999999", 2147483647, 1e20f, 20990101},
      {"text empty", Text(""), "", 0, 0.0f, 19010101},
  };
  for (const Conversion& c : cases) {
    // All four getters run on the same copy, so a reading that disturbed the value would fail a
    // later check.
    LuVariant v = c.value;
    EXPECT_EQ(v.GetInteger(), c.integer) << c.name;
    EXPECT_FLOAT_EQ(v.GetFloat(), c.real) << c.name;
    EXPECT_EQ(std::string(v.GetString()), c.text) << c.name;
    EXPECT_EQ(v.GetDate(), c.date) << c.name;
  }
}

TEST(Variant, NullTextMakesKindNone) {
  LuVariant v = Text("abc");
  v.SetString(nullptr);
  EXPECT_EQ(v.GetKind(), LuVariant::kNone);
  EXPECT_EQ(std::string(v.GetString()), "");
  EXPECT_EQ(v.GetDate(), 0);
}

TEST(Variant, FloatDateStoresTheTruncatedInteger) {
  LuVariant v = Float(20100616.0f);  // a float holds this date exactly
  EXPECT_EQ(v.GetDate(), 20100616);
  v.SetInteger(0);
  EXPECT_EQ(v.GetInteger(), 0);
}

TEST(Variant, CopiesOwnTheirText) {
  LuVariant a = Text("first");
  LuVariant b(a);  // a fresh object: no buffer of its own before the copy
  a.SetString("second");
  EXPECT_STREQ(b.GetString(), "first");
  LuVariant c = Int(7);
  c = b;
  EXPECT_STREQ(c.GetString(), "first");
  // Self-assignment must not free the text before it is copied.
  c = c;
  EXPECT_STREQ(c.GetString(), "first");
  LuVariant plain;
  LuVariant copyOfPlain(plain);
  EXPECT_STREQ(copyOfPlain.GetString(), "");
  // A variant's own text set again into it.
  c.SetString(c.GetString());
  EXPECT_STREQ(c.GetString(), "first");
  // The text of 123 becomes the stored value, so the kind changes to text and the integer is
  // parsed back from it.
  LuVariant n = Int(123);
  n.SetString(n.GetString());
  EXPECT_EQ(n.GetKind(), LuVariant::kText);
  EXPECT_EQ(n.GetInteger(), 123);
}

}  // namespace
