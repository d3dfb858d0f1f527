// Lays out arbitrary text (a language pack's or a catalogue's) in the
// multi-line text node and the editor, then replays the rest of the input
// as keys and clicks on the editor. Input: width byte, split byte, text,
// then key records of three bytes (key, modifier bits, Unicode low byte).

#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/keyboard_handler.h"
#include "fuzz/fuzz_font.h"
#include "graphics/font.h"
#include "richtext/multiline_text.h"

namespace {

// Glyphs of varied advances (some of zero width), no bitmaps.
LuBitmapFont* MakeFont() {
  return MakeFuzzFont(10, 3, [](unsigned c, LuFontGlyph& g) { g.advance = static_cast<int>(c % 9); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LuBitmapFont* font = MakeFont();
  if (size < 2) return 0;
  unsigned width = data[0];
  size_t split = 2 + (size - 2) * data[1] / 256;
  std::string text(reinterpret_cast<const char*>(data + 2), split - 2);
  { LuNodePtr plain = new LuMultilineTextNode(font, LuColor(), LuRect(0, 0, width, 0), text.c_str(), data[1] % 3); }
  LuMultilineEditNode* edit = new LuMultilineEditNode(font, LuColor(), LuRect(0, 0, width, 0), text.c_str());
  LuNodePtr keep = static_cast<LuNode*>(edit);
  edit->SetFocus();
  for (size_t i = split; i + 2 < size; i += 3) {
    SDLKey key = static_cast<SDLKey>(data[i] < 32 ? 273 + data[i] % 12 : data[i]);
    SDLMod mod = static_cast<SDLMod>(data[i + 1] & (KMOD_SHIFT | KMOD_CTRL));
    edit->HandleKeyDown(key, mod, data[i + 2]);
    edit->FindPosition(data[i + 2] - 20, data[i + 1] - 20);
  }
  return 0;
}
