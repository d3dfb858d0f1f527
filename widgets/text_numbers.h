#ifndef LUMORA_WIDGETS_TEXT_NUMBERS_H
#define LUMORA_WIDGETS_TEXT_NUMBERS_H

// The integer a widget reads from a text, as atoi reads it (leading blanks,
// a sign, digits) but saturated to the int range instead of undefined
// beyond it; a null text reads as 0. Any thread.

#include <cerrno>
#include <climits>
#include <cstdlib>

inline int LuTextToInt(const char* text) {
  if (!text) return 0;
  errno = 0;
  long v = strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

#endif
