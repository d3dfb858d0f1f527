#include "foundation/text_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

struct Case {
  const char* text;
  int value;
  bool inRange;  // atoi's result is defined, and must be the same
};

const Case kCases[] = {
    {"0", 0, true},
    {"42", 42, true},
    {"-42", -42, true},
    {"+7", 7, true},
    {" \t\n\v\f\r13", 13, true},  // leading white space is passed over
    {"12abc", 12, true},          // reading stops at the first non-digit
    {"3 4", 3, true},
    {"1e5", 1, true},
    {"0x1F", 0, true},
    {"  -0009", -9, true},
    {"abc", 0, true},
    {"", 0, true},
    {"-", 0, true},
    {"+", 0, true},
    {"- 5", 0, true},  // no white space after the sign
    {"--5", 0, true},
    {"+-5", 0, true},
    {"2147483647", INT_MAX, true},
    {"-2147483648", INT_MIN, true},
    {"000000000000000000000000000042", 42, true},
    {"2147483648", INT_MAX, false},
    {"-2147483649", INT_MIN, false},
    {"4294967296", INT_MAX, false},  // would wrap to 0 if cut to 32 bits
    {"-4294967297", INT_MIN, false},
    {"9223372036854775808", INT_MAX, false},  // beyond the long range too
    {"99999999999999999999999999999999999999x", INT_MAX, false},
    {"  -99999999999999999999999999999999999999", INT_MIN, false},
};

TEST(TextToInt, ReadsAsAtoiAndSaturatesBeyondTheIntRange) {
  for (const Case& c : kCases) {
    EXPECT_EQ(LuTextToInt(c.text), c.value) << '"' << c.text << '"';
    if (c.inRange) {
      EXPECT_EQ(LuTextToInt(c.text), std::atoi(c.text)) << '"' << c.text << '"';
    }
  }
  EXPECT_EQ(LuTextToInt(nullptr), 0);
}

TEST(TextToInt, LeavesErrnoAsItWas) {
  for (const char* text : {"99999999999999999999", "-99999999999999999999", "12", "x"}) {
    errno = EDOM;
    LuTextToInt(text);
    EXPECT_EQ(errno, EDOM) << text;
  }
}

}  // namespace
