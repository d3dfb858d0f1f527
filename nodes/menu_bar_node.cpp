/*
 * Draws a drop-down menu bar inside the window and turns SDL events into choices from the
 * LuMenuModel menu bar. Closed, it shows only a small tab; open, it shows the bar with the current
 * menu dropped. Layout is not stored: drawing and hit testing both work it out from the model
 * through the same rectangle methods, so they agree. Menus are counted from 0 but items from 1,
 * with item 0 meaning none. The handlers return true for an event the bar has used up, and both
 * keys and clicks end in Choose.
 */
#include "nodes/menu_bar_node.h"

#include <algorithm>
#include <cctype>

#include "foundation/char_tables.h"
#include "graphics/canvas.h"
#include "graphics/fill.h"

const LuColor LuMenuBarNode::kBackground(236, 236, 236);
const LuColor LuMenuBarNode::kFrame(110, 110, 110);
const LuColor LuMenuBarNode::kText(0, 0, 0);
const LuColor LuMenuBarNode::kDisabledText(150, 150, 150);
const LuColor LuMenuBarNode::kHighlight(48, 96, 200);
const LuColor LuMenuBarNode::kHighlightText(255, 255, 255);
const LuColor LuMenuBarNode::kSeparator(190, 190, 190);

namespace {

// Width given to a title or label when there is no font to measure it.
const int kNoFontWidth = 40;
const int kTitlePadding = 8;  // left and right of a title's text
const int kShortcutGap = 24;  // between an item's label and its hint
const int kRightMargin = 10;

// tolower is undefined for negative values other than EOF, which a signed char above 127 would
// become without the cast.
int Lower(int c) { return std::tolower(static_cast<unsigned char>(c)); }

// The mnemonic letter of a label, lower case; 0 for none.
int MnemonicLetter(const std::string& label, int mnemonic) {
  // The callers look only for a nonzero letter, so a label with no mnemonic, or an index past its
  // end, never matches.
  if (mnemonic < 0 || mnemonic >= static_cast<int>(label.size())) return 0;
  return Lower(label[static_cast<size_t>(mnemonic)]);
}

}  // namespace

LuMenuBarNode::LuMenuBarNode(LuFont* font)
    : mFont(font),
      mWidth(800),
      mHeight(600),
      mOpen(false),
      mMenu(0),
      mItem(0),
      mTabPressed(false),
      mSwallowRelease(false) {}

void LuMenuBarNode::SetFont(LuFont* font) {
  mFont = font;
  Changed();
}

void LuMenuBarNode::SetWindowSize(int width, int height) {
  mWidth = width;
  mHeight = height;
  Changed();
}

void LuMenuBarNode::Changed() {
  // Covers the whole window, since opening, closing or switching menus changes which area the node
  // occupies. A negative size is raised to 0 because the unsigned cast would make it huge.
  Invalidate(LuRect(0, 0, static_cast<uint32_t>(std::max(mWidth, 0)), static_cast<uint32_t>(std::max(mHeight, 0))), 0);
}

// ---- model access

int LuMenuBarNode::MenuCount() const { return LuMenuModel::MenuBar()->CountItems(); }

MenuRef LuMenuBarNode::Menu(int index) const {
  const LuPlatformMenuItem* item = LuMenuModel::MenuBar()->Item(index + 1);
  return item ? item->subMenu : nullptr;
}

// Writes exactly one byte per input byte, with '?' where the table has no counterpart, so mnemonic
// positions and character counts stay valid in the converted text.
std::string LuMenuBarNode::Latin1(const std::string& macRoman) {
  std::string out;
  out.reserve(macRoman.size());
  for (unsigned char c : macRoman) {
    if (c < 128) {
      out += static_cast<char>(c);
      continue;
    }
    char latin = '?';
    for (unsigned i = 0; i < kCharTableRows; ++i) {
      if (gCharTables[i].macRoman == c && gCharTables[i].isoLatin1) {
        latin = static_cast<char>(gCharTables[i].isoLatin1);
        break;
      }
    }
    out += latin;
  }
  return out;
}

// Callers pass 0 when no item is highlighted or hit, so this depends on Item(0) yielding null.
bool LuMenuBarNode::Selectable(int item) const {
  MenuRef menu = Menu(mMenu);
  const LuPlatformMenuItem* i = menu ? menu->Item(item) : nullptr;
  return i && i->IsEnabled() && !i->IsSeparator();
}

// ---- layout

int LuMenuBarNode::TextWidth(const std::string& text, int count) {
  std::string latin = Latin1(text);
  unsigned n = count < 0 ? static_cast<unsigned>(latin.size()) : static_cast<unsigned>(count);
  // Without a font a whole text counts as 40 wide, which keeps titles and rows clickable, while a
  // prefix counts as 0.
  if (!mFont) return count < 0 ? kNoFontWidth : 0;
  return mFont->TextWidth(latin.c_str(), 0, n);
}

int LuMenuBarNode::ItemHeight() const { return (mFont ? mFont->height : 12) + 6; }

int LuMenuBarNode::BarHeight() const { return ItemHeight() + 2; }

LuRect LuMenuBarNode::TabRect() const { return LuRect((mWidth - kTabWidth) / 2, 0, kTabWidth, kTabHeight); }

LuRect LuMenuBarNode::BarRect() const {
  return LuRect(0, 0, static_cast<uint32_t>(std::max(mWidth, 0)), static_cast<uint32_t>(BarHeight()));
}

// Adds up the widths of the titles before this one. Without a font each is 40 + 2 * 8 = 56 wide,
// so the first starts at 4 and the second at 60. An entry with no submenu still takes up room; an
// index out of range gives a default rectangle.
LuRect LuMenuBarNode::TitleRect(int index) {
  int x = kTitlePadding / 2;
  for (int i = 0; i < MenuCount(); ++i) {
    MenuRef menu = Menu(i);
    int width = TextWidth(menu ? menu->title : std::string()) + 2 * kTitlePadding;
    if (i == index) return LuRect(x, 0, static_cast<uint32_t>(width), static_cast<uint32_t>(BarHeight()));
    x += width;
  }
  return LuRect();
}

LuRect LuMenuBarNode::MenuRect() {
  MenuRef menu = Menu(mMenu);
  if (!menu) return LuRect();
  int labels = 0;
  int hints = 0;
  // Starts at 2 for the top and bottom frame lines; ItemRect's offset of 1 matches this.
  int height = 2;
  for (const LuPlatformMenuItem& item : menu->items) {
    if (item.IsSeparator()) {
      height += kSeparatorHeight;
      continue;
    }
    height += ItemHeight();
    labels = std::max(labels, TextWidth(item.label));
    if (!item.shortcut.empty()) hints = std::max(hints, TextWidth(item.shortcut));
  }
  // Labels up to 100 wide and hints up to 40 give kCheckColumn + 100 + 24 + 40 + 10 + 2. With no
  // hints the gap is dropped too.
  int width = kCheckColumn + labels + (hints ? kShortcutGap + hints : 0) + kRightMargin + 2;
  LuRect title = TitleRect(mMenu);
  // In an 800 wide window, a menu 200 wide under a title at 700 starts at 600; one wider than the
  // window starts at 0.
  int x = title.x;
  // A menu near the right edge is moved left to stay inside the window.
  if (x + width > mWidth) x = std::max(0, mWidth - width);
  return LuRect(x, BarHeight(), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// Separators have rectangles too, so ItemAt can return one; its callers filter the result through
// Selectable.
LuRect LuMenuBarNode::ItemRect(int item) {
  MenuRef menu = Menu(mMenu);
  if (!menu || item < 1 || item > menu->CountItems()) return LuRect();
  LuRect box = MenuRect();
  int y = box.y + 1;
  for (int i = 1; i < item; ++i) y += menu->Item(i)->IsSeparator() ? kSeparatorHeight : ItemHeight();
  int height = menu->Item(item)->IsSeparator() ? kSeparatorHeight : ItemHeight();
  return LuRect(box.x + 1, y, box.w - 2, static_cast<uint32_t>(height));
}

LuRect LuMenuBarNode::GetBounds() {
  if (!mOpen) return TabRect();
  LuRect bounds = BarRect();
  bounds += MenuRect();
  return bounds;
}

int LuMenuBarNode::TitleAt(int x, int y) {
  if (!BarRect().Contains(x, y)) return -1;
  for (int i = 0; i < MenuCount(); ++i)
    if (TitleRect(i).Contains(x, y)) return i;
  return -1;
}

int LuMenuBarNode::ItemAt(int x, int y) {
  MenuRef menu = Menu(mMenu);
  if (!menu || !MenuRect().Contains(x, y)) return 0;
  for (int i = 1; i <= menu->CountItems(); ++i)
    if (ItemRect(i).Contains(x, y)) return i;
  return 0;
}

// ---- drawing

void LuMenuBarNode::DrawLabel(LuCanvas& canvas, const std::string& label, int mnemonic, int x, int top, int height,
                              const LuColor& colour) {
  if (!mFont) return;
  std::string latin = Latin1(label);
  int baseline = top + (height - mFont->height) / 2 + mFont->ascent;
  canvas.DrawText(mFont, x, baseline, LuFill(colour), latin.c_str(), false, 0, static_cast<unsigned>(latin.size()),
                  false);
  if (mnemonic >= 0 && mnemonic < static_cast<int>(latin.size())) {
    // The underline runs between the widths of the text before and through the mnemonic. TextWidth
    // gets the unconverted label because it converts for itself; passing latin would convert
    // twice.
    int from = x + TextWidth(label, mnemonic);
    int to = x + TextWidth(label, mnemonic + 1);
    if (to > from) canvas.DrawRect(LuRect(from, baseline + 1, static_cast<uint32_t>(to - from), 1), colour);
  }
}

void LuMenuBarNode::DrawTick(LuCanvas& canvas, int x, int top, int height, const LuColor& colour) {
  // A tick of 2 by 2 squares: three steps down, then five steps up.
  int cx = x + 5;
  // The strokes meet at (cx + 2, cy + 2); the upward one ends at (cx + 7, cy - 3).
  int cy = top + height / 2 - 1;
  for (int i = 0; i < 3; ++i) canvas.DrawRect(LuRect(cx + i, cy + i, 2, 2), colour);
  for (int i = 1; i <= 5; ++i) canvas.DrawRect(LuRect(cx + 2 + i, cy + 2 - i, 2, 2), colour);
}

void LuMenuBarNode::Draw(LuCanvas& canvas) {
  if (!mOpen) {
    // The tab: three short lines on the bar's colour.
    LuRect tab = TabRect();
    canvas.DrawRect(tab, kFrame);
    canvas.DrawRect(LuRect(tab.x + 1, tab.y, tab.w - 2, tab.h - 1), kBackground);
    for (int i = 0; i < 3; ++i) canvas.DrawRect(LuRect(tab.x + 8, tab.y + 3 + 3 * i, tab.w - 16, 1), kText);
    return;
  }
  LuRect bar = BarRect();
  canvas.DrawRect(bar, kBackground);
  canvas.DrawRect(LuRect(0, bar.Bottom() - 1, bar.w, 1), kFrame);
  for (int i = 0; i < MenuCount(); ++i) {
    MenuRef menu = Menu(i);
    if (!menu) continue;
    LuRect title = TitleRect(i);
    bool current = i == mMenu;
    if (current) canvas.DrawRect(LuRect(title.x, title.y, title.w, title.h - 1), kHighlight);
    DrawLabel(canvas, menu->title, menu->titleMnemonic, title.x + kTitlePadding, 0, static_cast<int>(title.h) - 1,
              current ? kHighlightText : kText);
  }
  MenuRef menu = Menu(mMenu);
  if (!menu) return;
  LuRect box = MenuRect();
  canvas.DrawRect(box, kFrame);
  canvas.DrawRect(LuRect(box.x + 1, box.y + 1, box.w - 2, box.h - 2), kBackground);
  for (int i = 1; i <= menu->CountItems(); ++i) {
    const LuPlatformMenuItem& item = *menu->Item(i);
    LuRect row = ItemRect(i);
    if (item.IsSeparator()) {
      canvas.DrawRect(LuRect(row.x + 4, row.y + kSeparatorHeight / 2, row.w - 8, 1), kSeparator);
      continue;
    }
    // The model is read anew for each drawing, so a highlighted item may have been disabled since;
    // it then loses its highlight.
    bool lit = i == mItem && item.IsEnabled();
    if (lit) canvas.DrawRect(row, kHighlight);
    LuColor colour = lit ? kHighlightText : item.IsEnabled() ? kText : kDisabledText;
    if (item.checked) DrawTick(canvas, row.x, row.y, static_cast<int>(row.h), colour);
    DrawLabel(canvas, item.label, item.mnemonic, row.x + kCheckColumn, row.y, static_cast<int>(row.h), colour);
    if (!item.shortcut.empty()) {
      int x = row.Right() - kRightMargin - TextWidth(item.shortcut);
      DrawLabel(canvas, item.shortcut, -1, x, row.y, static_cast<int>(row.h), colour);
    }
  }
}

// ---- behaviour

void LuMenuBarNode::Open(int index) {
  // With no menus the clamp below would get an upper limit of -1, under its lower limit, which
  // std::clamp does not allow.
  if (MenuCount() == 0) return;
  mOpen = true;
  mMenu = std::clamp(index, 0, MenuCount() - 1);
  // Open also switches menus while the bar is open, and the old item number means nothing in the
  // new menu.
  mItem = 0;
  mTabPressed = false;
  Changed();
}

void LuMenuBarNode::Close() {
  if (!mOpen) return;
  Changed();
  mOpen = false;
  mItem = 0;
}

void LuMenuBarNode::StepItem(int step) {
  MenuRef menu = Menu(mMenu);
  if (!menu) return;
  int n = menu->CountItems();
  int item = mItem;
  // At most n steps, so a menu with nothing selectable ends the search and keeps mItem. With five
  // items and none highlighted, down starts at 1 and up wraps from -1 to 5.
  for (int tries = 0; tries < n; ++tries) {
    item += step;
    if (item < 1) item = n;
    if (item > n) item = 1;
    if (Selectable(item)) {
      mItem = item;
      Changed();
      return;
    }
  }
}

bool LuMenuBarNode::Choose(int item) {
  MenuRef menu = Menu(mMenu);
  if (!menu || !Selectable(item)) return false;
  // The bar closes before the command runs, so the command finds it closed. Close clears mItem,
  // but item is a copy and still names the chosen row.
  Close();
  LuMenuModel::ChooseMenuItem(menu, item);
  return true;
}

bool LuMenuBarNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  bool alt = (modifiers & KMOD_ALT) != 0;
  // The key symbol comes first because it gives the plain letter whatever Ctrl or Shift do to the
  // character. Other keys fall back on an ASCII character, and 0 means no letter.
  int letter = key >= SDLK_a && key <= SDLK_z ? static_cast<int>(key) : unicode < 128 ? Lower(unicode) : 0;
  if (!mOpen) {
    if (key == SDLK_F10 && !(modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT))) {
      Open(0);
      return true;
    }
    // Alt with a letter that matches no title falls through to false, leaving the key to the rest
    // of the program.
    if (alt && letter) {
      for (int i = 0; i < MenuCount(); ++i) {
        MenuRef menu = Menu(i);
        if (menu && MnemonicLetter(menu->title, menu->titleMnemonic) == letter) {
          Open(i);
          return true;
        }
      }
    }
    return false;
  }
  // Open: every key belongs to the menu bar.
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_F10:
      Close();
      return true;
    case SDLK_LEFT:
      // Adding the count first keeps the remainder from going negative: with four menus, left from
      // 0 gives (0 + 4 - 1) % 4 = 3.
      Open((mMenu + MenuCount() - 1) % MenuCount());
      return true;
    case SDLK_RIGHT:
      Open((mMenu + 1) % MenuCount());
      return true;
    case SDLK_DOWN:
      StepItem(1);
      return true;
    case SDLK_UP:
      StepItem(-1);
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      // With nothing highlighted Choose fails, and the key moves to the first selectable item
      // instead.
      if (!Choose(mItem)) StepItem(1);
      return true;
    default:
      break;
  }
  if (!letter) return true;
  if (alt) {
    for (int i = 0; i < MenuCount(); ++i) {
      MenuRef menu = Menu(i);
      if (menu && MnemonicLetter(menu->title, menu->titleMnemonic) == letter) {
        Open(i);
        return true;
      }
    }
    return true;
  }
  MenuRef menu = Menu(mMenu);
  for (int i = 1; menu && i <= menu->CountItems(); ++i) {
    const LuPlatformMenuItem& item = *menu->Item(i);
    if (Selectable(i) && MnemonicLetter(item.label, item.mnemonic) == letter) {
      Choose(i);
      return true;
    }
  }
  return true;
}

bool LuMenuBarNode::HandleMouseMotion(int x, int y) {
  if (!mOpen) return false;
  int title = TitleAt(x, y);
  if (title >= 0 && title != mMenu) {
    Open(title);
    return true;
  }
  int item = ItemAt(x, y);
  // Moving off the selectable rows clears the highlight, including one set with the arrow keys.
  int lit = Selectable(item) ? item : 0;
  if (lit != mItem) {
    mItem = lit;
    Changed();
  }
  return true;
}

bool LuMenuBarNode::HandleMouseButton(int x, int y, int button, bool down) {
  // The wheel is not the menu bar's while it is closed.
  if (!mOpen) {
    if (down && button == SDL_BUTTON_LEFT && TabRect().Contains(x, y)) {
      // The press only arms the tab. The release opens the bar if it is still over the tab, and is
      // used up either way because the press was.
      mTabPressed = true;
      return true;
    }
    if (!down && mTabPressed && button == SDL_BUTTON_LEFT) {
      mTabPressed = false;
      if (TabRect().Contains(x, y)) Open(0);
      return true;
    }
    // The release of the press that closed the bar is its own too.
    if (!down && mSwallowRelease && button == SDL_BUTTON_LEFT) {
      mSwallowRelease = false;
      return true;
    }
    return false;
  }
  // While open, other buttons are swallowed, among them the wheel, which SDL reports as buttons.
  if (button != SDL_BUTTON_LEFT) return true;
  int title = TitleAt(x, y);
  int item = ItemAt(x, y);
  if (down) {
    if (title >= 0) {
      if (title != mMenu) Open(title);
    } else if (!MenuRect().Contains(x, y)) {
      Close();
      // The matching release arrives with the bar already closed; without this flag it would reach
      // the program with no press before it.
      mSwallowRelease = true;
    }
    return true;
  }
  // Choosing on release allows pressing a title, dragging down and letting go on an item. On a
  // separator or disabled item Choose refuses and the menu stays open.
  if (item) Choose(item);
  return true;
}

bool LuMenuBarNode::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return HandleKeyDown(event.key.keysym.sym, event.key.keysym.mod, event.key.keysym.unicode);
    case SDL_MOUSEMOTION:
      return HandleMouseMotion(event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return HandleMouseButton(event.button.x, event.button.y, event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
    default:
      return false;
  }
}
