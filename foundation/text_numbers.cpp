#include "foundation/text_numbers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int LuTextToInt(const char* text) {
  if (!text) return 0;
  // strtol reads as atoi does and saturates at the long range, which is at
  // least the int range; errno, which it sets on overflow, is put back.
  const int saved = errno;
  const long v = std::strtol(text, nullptr, 10);
  errno = saved;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
