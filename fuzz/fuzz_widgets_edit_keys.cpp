// Typed keys are outside input to the edit nodes: any sequence of key
// codes, modifiers and Unicode values, mixed with presses, drags, drawing
// and task passes, must keep the caret and the selection inside the text
// and never read or write past it. Input: a kind byte, then 6 bytes per
// event (key low, key high, modifiers, Unicode low, Unicode high, extra).

#include <SDL/SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_font.h"
#include "graphics/font.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "nodes/node_view.h"
#include "widgets/edit_nodes.h"

namespace {

// Glyphs of varied advances, some of zero width, with small bitmaps.
LuBitmapFont* MakeFont() {
  return MakeFuzzFont(8, 3, [](unsigned c, LuFontGlyph& g) {
    g.advance = static_cast<int>(c % 7);
    g.top = 1;
    if (g.advance > 0) {
      g.bitmap = LuSurfacePtr(CreateSurface(g.advance, 6, kSurfaceGlyphData));
      memset(g.bitmap->pixels, 200, static_cast<size_t>(g.bitmap->pitch) * 6);
    }
  });
}

LuEditNode* MakeNode(uint8_t kind, LuFont* font) {
  const LuColor black(0, 0, 0), white(255, 255, 255);
  const LuRect r(2, 2, 40, 14);
  switch (kind % 7) {
    case 0:
      return new LuEditNode(font, black, r, 2, 10, white, "text");
    case 1:
      return new LuNumericEditNode(font, black, r, 2, 10, "12.5");
    case 2:
      return new LuIntegerEditNode(font, black, r, 2, 10, 42);
    case 3:
      return new LuConstrainedIntegerEditNode(kind % 11, font, black, r, 2, 10, 7);
    case 4:
      return new LuConstrainedNumericEditNode(kind % 5, font, black, r, 2, 10, "3");
    case 5:
      return new LuPasswordNode(font, black, r, 2, 10, white, black, "secret");
    default:
      return new LuDateEditNode(font, black, r, 2, 10, "15-05-2026");
  }
}

void Check(LuEditNode* node) {
  const unsigned length = static_cast<unsigned>(strlen(node->GetText()));
  if (node->GetCaret() > length) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LuBitmapFont* font = MakeFont();
  static LuSurfacePtr screen(CreateSurface(48, 20, 0));
  if (size < 1) return 0;
  LuTypedNode<LuNodeView> view = new LuNodeView(screen);
  LuEditNode* node = MakeNode(data[0], font);
  view->SetChild(node);
  node->SetFocus();
  for (size_t i = 1; i + 6 <= size; i += 6) {
    const SDLKey key = static_cast<SDLKey>((data[i] | data[i + 1] << 8) % 400);
    const SDLMod mod = static_cast<SDLMod>(data[i + 2] & (KMOD_SHIFT | KMOD_CTRL));
    const unsigned short unicode = static_cast<unsigned short>(data[i + 3] | data[i + 4] << 8);
    const uint8_t extra = data[i + 5];
    switch (extra % 8) {
      case 0:
        view->HandleMouseMove(*view, extra % 48, 8);
        break;
      case 1:
        view->HandleMouseDown(*view, SDL_BUTTON_LEFT + extra % SDL_BUTTON_WHEELDOWN);
        break;
      case 2:
        view->HandleMouseUp(*view, SDL_BUTTON_LEFT);
        break;
      case 3:
        node->SetFocus();
        break;
      case 4:
        LuTaskManager::GlobalTaskManager().DoTasks();
        break;
      default:
        break;
    }
    node->HandleKeyDown(key, mod, unicode);
    Check(node);
    if (extra & 0x80) {
      view->InvalidateView(LuRect(0, 0, 48, 20), 0);
      view->Update();
    }
  }
  view->InvalidateView(LuRect(0, 0, 48, 20), 0);
  view->Update();
  view->SetChild(nullptr);
  return 0;
}
