// Font metrics texts from outside, read and measured with.
#include <cstddef>
#include <cstdint>

#include "graphics/pdf_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LuPDFFont font(Lustring(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size)), 12.0f);
  font.TextWidth("The quick brown fox", 0, kAllText);
  return 0;
}
