// XML documents from the data folder must parse without faults whole and in
// chunks, with attributes decoded along the way.
#include <cstdint>
#include <string>

#include "foundation/xml_handler.h"

namespace {

class FuzzReader : public LuXMLHandler {
 public:
  FuzzReader() : LuXMLHandler(Lustring("xml")), mChild(Lustring("item")) {}
  void StartElementHandler(const Lustring& name) override {
    for (int i = 0; i < GetAttributeCount(); ++i) {
      const char* n = GetAttributeName(i);
      GetTextAttribute(n, "");
      // Decoded again within the same tag, while the first result still has to stay valid.
      GetTextAttribute(n, "");
      GetAttribute(n, 0);
      GetAttribute(n, 0.0f);
    }
    if (name == "item" && GetCurrentHandler() == this) {
      // One child serves every item, and its text is only ever appended to, so the previous item's
      // text must go first.
      mChild.ClearText();
      PushHandler(&mChild);
    }
  }

 private:
  LuXMLHandler mChild;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data);
  // The first byte sets the chunk length, 1 to 17 (20 gives 4), and is left out of both parses.
  size_t chunk = 1 + data[0] % 17;
  {
    FuzzReader reader;
    for (size_t at = 1; at < size; at += chunk) {
      size_t n = size - at < chunk ? size - at : chunk;
      reader.HandlePartialText(bytes + at, static_cast<unsigned>(n), false);
    }
    // No chunk above is marked last, so this empty one ends the parse.
    reader.HandlePartialText(nullptr, 0, true);
  }
  {
    FuzzReader reader;
    reader.HandlePartialText(bytes + 1, static_cast<unsigned>(size - 1), true);
  }
  std::string value(bytes, size);
  // Takes the whole input, first byte included, up to its first NUL.
  LuXMLHandler::DecodeAttributeValue(value.c_str());
  return 0;
}
