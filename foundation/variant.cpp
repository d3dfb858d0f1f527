/*
 * Stores a value in the field of its own kind and converts it when a getter asks, by a switch on
 * that kind. Setters leave the fields of the other kinds as they were. One owned heap buffer
 * serves both as the stored text and as the space where numbers and dates are written out, so
 * reading a number as text discards whatever text the buffer held.
 */
#include "foundation/variant.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text_numbers.h"

namespace {

int Clamp(long v, int low, int high) { return v < low ? low : v > high ? high : static_cast<int>(v); }

// Truncation toward zero, saturating: a float beyond the int range (or NaN)
// has no int value.
int Truncate(float f) {
  if (std::isnan(f)) return 0;
  // 2147483648 is exact as a float while INT_MAX is not; testing with >= here keeps every value
  // that reaches the cast inside the int range.
  if (f >= 2147483648.0f) return INT_MAX;
  if (f <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(f);
}

int MakeDate(int year, int month, int day) { return year * 10000 + month * 100 + day; }

}  // namespace

// The member initializers run first, so mText is null when the assignment reaches the delete[] in
// Reserve.
LuVariant::LuVariant(const LuVariant& other) { *this = other; }

LuVariant& LuVariant::operator=(const LuVariant& other) {
  if (this == &other) return *this;
  mKind = other.mKind;
  mInteger = other.mInteger;
  mFloat = other.mFloat;
  mDate = other.mDate;
  if (other.mText && other.mCapacity > 0) {
    Reserve(other.mCapacity);
    // Copies the whole capacity rather than up to a terminator, since a buffer made by Reserve
    // alone need not contain one.
    memcpy(mText, other.mText, static_cast<size_t>(other.mCapacity));
  }
  return *this;
}

LuVariant::~LuVariant() { delete[] mText; }

void LuVariant::Reserve(int n) {
  delete[] mText;
  mText = n > 0 ? new char[static_cast<size_t>(n)] : nullptr;
  mCapacity = n > 0 ? n : 0;
}

void LuVariant::SetInteger(int value) {
  mInteger = value;
  mKind = kInteger;
}

void LuVariant::SetFloat(float value) {
  mFloat = value;
  mKind = kFloat;
}

void LuVariant::SetDate(int year, int month, int day) {
  if (year < 1 || year > 9999) year = 1901;
  if (month < 1 || month > 12) month = 1;
  if (day < 1 || day > 31) day = 1;
  mDate = MakeDate(year, month, day);
  mKind = kDate;
}

void LuVariant::SetString(const char* text) {
  // The buffer is kept here; only the kind changes.
  if (!text) {
    mKind = kNone;
    return;
  }
  size_t n = strlen(text);
  // The text may be this variant's own buffer, which Reserve frees.
  char* copy = new char[n + 1];
  memcpy(copy, text, n + 1);
  delete[] mText;
  mText = copy;
  mCapacity = static_cast<int>(n + 1);
  mKind = kText;
}

const char* LuVariant::GetString() {
  switch (mKind) {
    case kNone:
      return "";
    case kInteger:
      Reserve(16);
      snprintf(mText, 16, "%d", mInteger);
      return mText;
    case kFloat:
      Reserve(16);
      snprintf(mText, 16, "%.4g", static_cast<double>(mFloat));
      return mText;
    case kDate: {
      // SetDate keeps every part in range; the widths are bounded all the same.
      unsigned d = static_cast<unsigned>(mDate);
      Reserve(11);
      // 20100601 splits into 1, 6 and 2010 and gives "01-06-2010": ten characters and the
      // terminator fill the 11 bytes.
      snprintf(mText, 11, "%02u-%02u-%04u", d % 100, d / 100 % 100, d / 10000 % 10000);
      return mText;
    }
    case kText:
      return mText ? mText : "";
    default:
      return "unknown type";
  }
}

int LuVariant::GetInteger() const {
  switch (mKind) {
    case kInteger:
      return mInteger;
    case kFloat:
      return Truncate(mFloat);
    case kDate:
      return mDate;
    case kText:
      // Reading stops at the first character after the digits, so the text "2010-06-01" gives
      // 2010, where the same day held as a date gives 20100601.
      return mText ? LuTextToInt(mText) : 0;
    default:
      return 0;
  }
}

float LuVariant::GetFloat() const {
  switch (mKind) {
    case kFloat:
      return mFloat;
    case kInteger:
      return static_cast<float>(mInteger);
    case kDate:
      return static_cast<float>(mDate);
    case kText:
      return mText ? static_cast<float>(atof(mText)) : 0.0f;
    default:
      return 0;
  }
}

int LuVariant::GetDate() {
  int v = mInteger;
  switch (mKind) {
    case kDate:
      return mDate;
    case kFloat:
      mInteger = Truncate(mFloat);
      v = mInteger;
      [[fallthrough]];
    case kInteger:
      // Years 1901 to 2099, months 1 to 12, days 1 to 31.
      return MakeDate(Clamp(v / 10000, 1901, 2099), Clamp(v / 100 % 100, 1, 12), Clamp(v % 100, 1, 31));
    case kText: {
      if (!mText) return MakeDate(1901, 1, 1);
      int year = Clamp(LuTextToInt(mText), 1901, 2099);
      int month = 1, day = 1;
      // Each number ends at the next separator: "2010/6/1" gives 2010, 6 and 1, so 20100601, while
      // "2010" alone keeps month and day at 1.
      const char* first = strpbrk(mText, "-/");
      if (first) {
        month = Clamp(LuTextToInt(first + 1), 1, 12);
        const char* second = strpbrk(first + 1, "-/");
        if (second) day = Clamp(LuTextToInt(second + 1), 1, 31);
      }
      return MakeDate(year, month, day);
    }
    default:
      return 0;
  }
}
