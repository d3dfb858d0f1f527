// Lays out arbitrary mark-up (a language pack's dialog text) in the
// formatted-text node, draws it, moves the mouse over it, clicks, appends
// to it and asks for page breaks and anchors. Input: a width byte, then the
// mark-up.

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_font.h"
#include "graphics/font.h"
#include "graphics/null_canvas.h"
#include "nodes/node_view.h"
#include "richtext/formatted_text.h"
#include "richtext/skin.h"

namespace {

// Glyphs of varied advances (some of zero width) and tops, no bitmaps.
LuBitmapFont* MakeFont(int ascent, int descent) {
  return MakeFuzzFont(ascent, descent, [](unsigned c, LuFontGlyph& g) {
    g.advance = static_cast<int>(c % 9);
    g.top = static_cast<int>(c % 5);
  });
}

// Bold and sizes from "+1" on give the big font, italic none.
class FuzzSkin : public LuSkinImp {
 public:
  FuzzSkin(LuFont* text, LuFont* big) : mText(text), mBig(big) {}
  LuFont* BoldFont(LuFont*) override { return mBig; }
  LuFont* ItalicFont(LuFont*) override { return nullptr; }
  LuFont* Font(const Lustring& name) override {
    if (name.empty()) return nullptr;
    return name[0] == '+' || name == "drop" ? mBig : mText;
  }

 private:
  LuFont* mText;
  LuFont* mBig;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LuBitmapFont* font = MakeFont(10, 3);
  static LuBitmapFont* big = MakeFont(20, 6);
  static bool skin = (LuSkin::GlobalSkin()->SetSkin(new FuzzSkin(font, big)), true);
  static LuNodeView* view = [] {
    LuNodeView* v = new LuNodeView(nullptr);
    v->AddNodeReference();
    return v;
  }();
  (void)skin;
  if (size < 1) return 0;
  unsigned width = data[0] * 2u;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  LuTypedNode<LuFormattedTextNode> node =
      new LuFormattedTextNode(data[0] & 1 ? font : nullptr, LuColor(), LuRect(3, 4, width, 0), text.c_str());
  node->RegisterNode(1, new LuRectangleNode(LuRect(0, 0, 7, 9)));
  node->SetText(text.c_str());
  LuNullCanvas canvas(LuRect(0, 0, 600, 600));
  node->Draw(canvas);
  LuRect bounds = node->GetBounds();
  for (int i = 0; i < 16; ++i) {
    int x = bounds.x + static_cast<int>(bounds.w) * i / 15;
    for (int j = 0; j < 4; ++j) {
      int y = bounds.y + static_cast<int>(bounds.h > 4000 ? 4000 : bounds.h) * j / 3;
      node->HandleMouseMove(*view, x, y);
      node->HandleMouseDown(*view, SDL_BUTTON_LEFT);
      node->HandleMouseUp(*view, SDL_BUTTON_LEFT);
    }
  }
  node->Draw(canvas);
  node->GetPageBreak(static_cast<int>(bounds.h / 2));
  node->GetAnchorBounds(Lustring("a"));
  node->AppendText(text.substr(0, text.size() / 2).c_str());
  node->Draw(canvas);
  return 0;
}
