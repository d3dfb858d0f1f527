// Menu labels come from language packs the player may edit: any bytes must
// give a title and hints within bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/menu_handler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string label(reinterpret_cast<const char*>(data), size);
  const unsigned char* title = Windows2MacOs(label.c_str());
  LuMenuLabelHints hints = MenuLabelHints(label.c_str());
  if (title[0] > 62) abort();
  if (hints.mnemonic < -1 || hints.mnemonic >= static_cast<int>(title[0])) abort();
  if (hints.shortcut.size() > 255) abort();
  if (strlen(Windows2MacOs2(label.c_str())) > 255) abort();
  return 0;
}
