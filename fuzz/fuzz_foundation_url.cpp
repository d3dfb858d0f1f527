// URLs from dialog texts and language packs must split without faults, and
// every part must be a piece of the input (the request aside).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/regexp_string.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  LuUrl url(text.c_str());
  const Lustring* parts[] = {&url.GetScheme(), &url.GetUser(), &url.GetPassword(), &url.GetHost(),
                             &url.GetPort(),   &url.GetPath(), &url.GetQuery(),    &url.GetFragment()};
  for (const Lustring* part : parts) {
    if (part->length() && text.find(part->c_str()) == std::string::npos) abort();
  }
  if (url.GetRequest().empty()) abort();
  // The same text as a pattern: compile errors and match limits, never a fault.
  LuRegExpString subject("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!");
  subject.Replace(text.c_str(), "\\1-\\0", false, true, true);
  return 0;
}
