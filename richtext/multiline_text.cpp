#include "richtext/multiline_text.h"

#include <SDL/SDL.h>

#include "foundation/platform_services.h"
#include "graphics/canvas.h"
#include "graphics/fill.h"
#include "nodes/node_view.h"

namespace {

const unsigned kAppendLimit = 2000;
const unsigned kAppendCut = 1000;

bool IsBreakSpace(char c) { return c == ' ' || c == '\r' || c == '\n'; }

}  // namespace

// ---------------------------------------------------------------- text node

LuMultilineTextNode::LuMultilineTextNode(const Shape& shape, LuFont* font, const LuColor& colour, int textX, int textY,
                                         const char* text, int alignment)
    : LuRectangleNode(shape),
      mSetTextObserver(SetTextStaticCallback, this),
      mAppendTextObserver(AppendTextStaticCallback, this),
      mTextX(textX),
      mTextY(textY),
      mAlignment(alignment),
      mFont(font),
      mColor(colour),
      mAutoHeight(shape.rect.h == 0),
      mAutoWidth(shape.rect.w == 0) {
  Init(text);
}

LuMultilineTextNode::LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text,
                                         int alignment)
    : LuMultilineTextNode(Shape::Of(rect), font, colour, 0, 0, text, alignment) {}

LuMultilineTextNode::LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                                         const char* text, int alignment)
    : LuMultilineTextNode(Shape::Of(rect, fill), font, colour, 0, 0, text, alignment) {}

LuMultilineTextNode::LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                                         const LuColor& frame, const char* text, int alignment)
    : LuMultilineTextNode(Shape::Of(rect, fill, frame), font, colour, 0, 0, text, alignment) {}

LuMultilineTextNode::LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                                         const LuColor& fill, const LuColor& frame, const char* text, int alignment)
    : LuMultilineTextNode(Shape::Of(rect, fill, frame), font, colour, textX, textY, text, alignment) {}

void LuMultilineTextNode::Init(const char* text) {
  mText = text ? text : "";
  Reformat();
}

LuMultilineTextNode::~LuMultilineTextNode() {}

void LuMultilineTextNode::SetTextCallback(const char* const& text, void*) { SetText(text); }

void LuMultilineTextNode::AppendTextCallback(const char* const& text, void*) {
  if (!text || !*text) return;
  mText += text;
  if (mText.length() > kAppendLimit) mText.erase(0, kAppendCut);
  Invalidate(GetBounds(), 0);
  Reformat();
  Invalidate(GetBounds(), 0);
}

void LuMultilineTextNode::SetText(const char* text) {
  mText = text ? text : "";
  Invalidate(GetBounds(), 0);
  Reformat();
  Invalidate(GetBounds(), 0);
}

void LuMultilineTextNode::SetColor(const LuColor& colour) {
  if (colour.r == mColor.r && colour.g == mColor.g && colour.b == mColor.b) return;
  mColor = colour;
  Invalidate(GetBounds(), 0);
}

void LuMultilineTextNode::AddLine(unsigned position) { mLines.push_back(position); }

short LuMultilineTextNode::Width(unsigned start, unsigned length) const {
  if (!mFont || length == 0) return 0;
  return mFont->TextWidth(mText.c_str(), start, length);
}

int LuMultilineTextNode::FontHeight() const { return mFont ? mFont->height : 0; }

int LuMultilineTextNode::LineY(int line) const {
  return mRect.y + mTextY + line * FontHeight() + (mFont ? mFont->ascent : 0);
}

void LuMultilineTextNode::Reformat() {
  if (mAutoWidth) mRect.w = 32767;
  mLines.clear();
  int widest = 0;
  if (mFont) {
    int available = static_cast<int>(mRect.w) - mTextX;
    if (available < 0) available = static_cast<int>(mRect.w);
    const char* s = mText.c_str();
    const unsigned len = mText.length();
    unsigned i = 0;
    while (i < len && s[i] != 0) {
      const unsigned start = i;
      unsigned end = start;
      bool forced = false;
      bool blank = false;
      unsigned lastBlank = 0;
      for (unsigned j = start;; ++j) {
        if (j >= len || s[j] == 0) {
          end = j;
          break;
        }
        const char c = s[j];
        if (c == '\r' || c == '\n') {
          end = j;
          forced = true;
          break;
        }
        if (c == ' ') {
          blank = true;
          lastBlank = j;
        }
        if (Width(start, j - start + 1) > available) {
          if (blank) {
            end = lastBlank;
          } else {
            // One character before the last that fitted, at least one.
            end = j >= start + 2 ? j - 1 : start + 1;
          }
          break;
        }
      }
      AddLine(start);
      unsigned k = end;
      if (mDisplayMode) {
        while (k < len && IsBreakSpace(s[k])) ++k;
      } else {
        while (k < len && s[k] == ' ') ++k;
        if (k < len && s[k] == '\r') ++k;
        if (k < len && s[k] == '\n') ++k;
      }
      int w = Width(start, k - start);
      if (w > widest) widest = w;
      if (forced && (k >= len || s[k] == 0)) AddLine(k);
      i = k;
    }
    AddLine(i < len ? i : len);
  }
  if (mAutoWidth) mRect.w = static_cast<uint32_t>(widest + mTextX + 2 > 0 ? widest + mTextX + 2 : 0);
  if (mAutoHeight && mFont) {
    int h = LineCount() * mFont->height;
    mRect.h = static_cast<uint32_t>(h > 0 ? h : 0);
    LuPoint corner(mRect.Right(), mRect.Bottom());
    mBoundsOutlet.Notify(&corner, this);
  }
}

void LuMultilineTextNode::DrawPiece(LuCanvas& canvas, int x, int y, unsigned start, unsigned length, bool highlight) {
  LuRect b = GetBounds();
  if (canvas.IsClipped(b)) return;
  canvas.PushClipRect(b);
  canvas.DrawText(mFont, x, y, LuFill(mColor), mText.c_str(), highlight, start, length, false);
  canvas.PopClipRect();
}

void LuMultilineTextNode::Draw(LuCanvas& canvas) {
  LuRectangleNode::Draw(canvas);
  if (!mFont) return;
  const char* s = mText.c_str();
  for (int line = 0; line < LineCount(); ++line) {
    unsigned start = LineStart(line);
    unsigned end = LineStart(line + 1);
    int dx = 0;
    if (mAlignment == kAlignRight || mAlignment == kAlignCentre) {
      unsigned visible = end;
      while (visible > start && IsBreakSpace(s[visible - 1])) --visible;
      int room = static_cast<int>(mRect.w) - mTextX - Width(start, visible - start);
      dx = mAlignment == kAlignRight ? room : ((room + 1) >= 0 ? (room + 1) / 2 : -((-(room + 1) + 1) / 2));
    }
    DrawPiece(canvas, mRect.x + mTextX + dx, LineY(line), start, end - start, false);
  }
}

// ---------------------------------------------------------------- edit node

LuMultilineEditNode::LuMultilineEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text)
    : LuMultilineTextNode(font, colour, rect, text, kAlignLeft), LuKeyboardHandler(nullptr), LuTask(true) {
  mDisplayMode = false;
  Reformat();
  mCaret = mText.length();
}

LuMultilineEditNode::~LuMultilineEditNode() {}

short LuMultilineEditNode::TextWidth(unsigned start, unsigned length) { return Width(start, length); }

bool LuMultilineEditNode::FilterChar(char) { return true; }

void LuMultilineEditNode::Changed() {
  Invalidate(GetBounds(), 0);
  Reformat();
  Invalidate(GetBounds(), 0);
  LuNodePtr self = this;
  Lustring copy = mText;
  const char* chars = copy.c_str();
  mChangedOutlet.Notify(&chars, this);
  mChangePending = true;
}

void LuMultilineEditNode::PerformTask(unsigned, unsigned) {
  if (!mChangePending) return;
  mChangePending = false;
  LuNodePtr self = this;
  Lustring copy = mText;
  const char* chars = copy.c_str();
  mDeferredChangedOutlet.Notify(&chars, this);
}

void LuMultilineEditNode::SetText(const char* text, bool caretToStart) {
  Lustring t(text ? text : "");
  if (t == mText) return;
  mText = t;
  Invalidate(GetBounds(), 0);
  Reformat();
  mSelecting = false;
  mCaret = caretToStart ? 0 : mText.length();
  mAnchor = 0;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::AppendTextCallback(const char* const& text, void* sender) {
  LuMultilineTextNode::AppendTextCallback(text, sender);
  // Cutting the start of the text must not leave the caret past its end.
  unsigned len = mText.length();
  if (mCaret > len) mCaret = len;
  if (mAnchor > len) mAnchor = len;
}

void LuMultilineEditNode::SetSelection(unsigned anchor, unsigned caret) {
  unsigned len = mText.length();
  mAnchor = anchor < len ? anchor : len;
  mCaret = caret < len ? caret : len;
  mSelecting = true;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::PlaceCaret(unsigned position) {
  unsigned len = mText.length();
  mCaret = position < len ? position : len;
  mAnchor = mCaret;
  mSelecting = false;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::SetFocus() {
  LuKeyboardHandler::SetFocus();
  mAnchor = 0;
  mCaret = mText.length();
  mSelecting = true;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::LooseFocus() {
  LuKeyboardHandler::LooseFocus();
  Invalidate(GetBounds(), 0);
}

unsigned LuMultilineEditNode::CaretLine(unsigned position) const {
  int n = LineCount();
  if (n == 0) return 0;
  for (int line = 0; line < n; ++line) {
    if (position < LineStart(line + 1)) return static_cast<unsigned>(line);
  }
  return static_cast<unsigned>(n - 1);
}

LuPoint LuMultilineEditNode::CaretPoint(unsigned) const {
  unsigned line = CaretLine(mCaret);
  unsigned start = LineCount() > 0 ? LineStart(static_cast<int>(line)) : 0;
  int x = mRect.x + mTextX + (mCaret > start ? Width(start, mCaret - start) : 0);
  return LuPoint(x, LineY(static_cast<int>(line)));
}

unsigned LuMultilineEditNode::FindPosition(int x, int y) const {
  int h = FontHeight();
  // An empty font has no height: there is no line to find.
  if (h < 1 || LineCount() == 0) return 0;
  int line = (y - mRect.y) / h;
  if (line < 0) line = 0;
  if (line > LineCount() - 1) line = LineCount() - 1;
  const unsigned start = LineStart(line);
  const unsigned end = LineStart(line + 1);
  const unsigned len = mText.length();
  const int rx = x - mRect.x;
  unsigned pos = start;
  while (pos < end && pos < len) {
    int w = Width(start, pos - start);
    if (rx <= w + Width(pos, 1) / 2) break;
    unsigned next = pos + 1;
    while (next < end && Width(start, next - start) == w) ++next;
    int wn = Width(start, next - start);
    if ((w + wn) / 2 >= rx) break;
    pos = next;
  }
  return pos;
}

void LuMultilineEditNode::MoveCaretLeft() {
  if (mCaret == 0) return;
  unsigned line = CaretLine(mCaret);
  unsigned start = LineCount() > 0 ? LineStart(static_cast<int>(line)) : 0;
  if (mCaret > start) {
    int w0 = Width(start, mCaret - start);
    unsigned c = mCaret;
    // Zero-width characters, then one visible character.
    while (c > start) {
      --c;
      if (Width(start, c - start) < w0) break;
    }
    while (c > start && Width(start, c - start) == Width(start, c - 1 - start)) --c;
    mCaret = c;
    return;
  }
  // From a line start to the end of the previous line, back over its
  // zero-width characters.
  unsigned c = mCaret - 1;
  unsigned prev = LineStart(static_cast<int>(CaretLine(c)));
  while (c > prev && Width(prev, c - prev) == Width(prev, c - 1 - prev)) --c;
  mCaret = c;
}

void LuMultilineEditNode::MoveCaretRight() {
  const unsigned len = mText.length();
  if (mCaret >= len) return;
  int line = static_cast<int>(CaretLine(mCaret));
  if (LineCount() == 0) {
    ++mCaret;
    return;
  }
  unsigned next = LineStart(line + 1);
  if (mCaret + 1 >= next && line + 1 < LineCount()) {
    ++mCaret;
    return;
  }
  unsigned start = LineStart(line);
  unsigned end = next < len ? next : len;
  int w0 = Width(start, mCaret - start);
  int wEnd = Width(start, end - start);
  unsigned c = mCaret;
  while (c < end && Width(start, c - start) < wEnd && Width(start, c - start) == w0) ++c;
  mCaret = c;
}

void LuMultilineEditNode::DeleteSelection() {
  unsigned a = SelStart();
  unsigned b = SelEnd();
  unsigned len = mText.length();
  if (b > len) b = len;
  if (a < b) mText.erase(a, b - a);
  mCaret = a < len ? a : len;
  mAnchor = mCaret;
  mSelecting = false;
}

void LuMultilineEditNode::StartSelectionAt() {
  mAnchor = mCaret;
  mSelecting = true;
}

void LuMultilineEditNode::Moved(unsigned before) {
  if (mCaret != before) Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::Insert(const char* s) {
  unsigned n = 0;
  while (s[n]) ++n;
  mText.insert(mCaret, s);
  mCaret += n;
}

bool LuMultilineEditNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  // Under a broadcasting keyboard manager every editor hears every key:
  // only the focused one edits.
  if (!HasFocus()) return false;
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const unsigned before = mCaret;
  const unsigned len = mText.length();
  switch (key) {
    case SDLK_BACKSPACE:
      if (mSelecting && SelStart() != SelEnd()) {
        DeleteSelection();
      } else if (mCaret == 0) {
        return true;
      } else {
        mSelecting = false;
        unsigned old = mCaret;
        MoveCaretLeft();
        mText.erase(mCaret, old - mCaret);
      }
      Changed();
      return true;
    case SDLK_TAB:
      return false;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (mSelecting) DeleteSelection();
      Insert("\n");
      Changed();
      return true;
    case SDLK_DELETE:
      if (mSelecting && SelStart() != SelEnd()) {
        DeleteSelection();
      } else if (mCaret >= len) {
        return true;
      } else {
        mSelecting = false;
        unsigned from = mCaret;
        MoveCaretRight();
        unsigned to = mCaret > from ? mCaret : from + 1;
        mCaret = from;
        mText.erase(from, to - from);
      }
      Changed();
      return true;
    case SDLK_UP:
    case SDLK_DOWN: {
      if (shift && !mSelecting) StartSelectionAt();
      if (mSelecting && !shift) {
        mCaret = key == SDLK_UP ? SelStart() : SelEnd();
        mSelecting = false;
      } else {
        LuPoint p = CaretPoint(mCaret);
        int dy = key == SDLK_UP ? -FontHeight() : FontHeight();
        // The point is the baseline; aim at the middle of the line above
        // or below.
        // The position under the caret's point one line up or down. (A
        // landing at a line start stays there: stepping back over the line
        // end would put the caret on the line it came from.)
        mCaret = FindPosition(p.x, p.y - (mFont ? mFont->ascent : 0) + dy);
      }
      Moved(before);
      return true;
    }
    case SDLK_RIGHT:
    case SDLK_LEFT:
      if (shift && !mSelecting) StartSelectionAt();
      if (mSelecting && !shift) {
        mCaret = key == SDLK_RIGHT ? SelEnd() : SelStart();
        mSelecting = false;
      } else if (key == SDLK_RIGHT) {
        MoveCaretRight();
      } else {
        MoveCaretLeft();
      }
      Moved(before);
      Invalidate(GetBounds(), 0);
      return true;
    case SDLK_HOME:
    case SDLK_END:
      if (shift && !mSelecting) StartSelectionAt();
      mCaret = key == SDLK_HOME ? 0 : len;
      if (!shift) mSelecting = false;
      Moved(before);
      Invalidate(GetBounds(), 0);
      return true;
    default:
      break;
  }
  if (ctrl && key == SDLK_a) {
    mAnchor = 0;
    mCaret = len;
    mSelecting = true;
    Invalidate(GetBounds(), 0);
    return true;
  }
  if (ctrl && key == SDLK_v) {
    Lustring pasted = CopyFromClipboard();
    if (pasted.length() > 0) {
      if (mSelecting) DeleteSelection();
      Insert(pasted.c_str());
      Changed();
    }
    return true;
  }
  if (ctrl && (key == SDLK_c || key == SDLK_x) && mSelecting && SelStart() != SelEnd()) {
    Lustring part(mText, SelStart(), SelEnd() - SelStart());
    CopyToClipboard(part);
    if (key == SDLK_x) {
      DeleteSelection();
      Changed();
    }
    return true;
  }
  // Typing. The character is tested before anything is erased, so a
  // refused key (Esc, a control character) leaves a selected text alone.
  int c;
  if (unicode) {
    if (unicode < 32 || unicode > 255) return false;
    c = unicode;
  } else {
    if (key < 32 || key > 126) return false;
    c = key;
    if (shift && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  }
  if (c == 127 || (c > 126 && c < 160)) return false;
  if (!FilterChar(static_cast<char>(c))) return false;
  if (mSelecting) DeleteSelection();
  char s[2] = {static_cast<char>(c), 0};
  Insert(s);
  Changed();
  return true;
}

bool LuMultilineEditNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return true; }

void LuMultilineEditNode::Draw(LuCanvas& canvas) {
  LuRectangleNode::Draw(canvas);
  if (!mFont) return;
  const bool showSelection = HasFocus() && mSelecting && SelStart() != SelEnd();
  for (int line = 0; line < LineCount(); ++line) {
    unsigned start = LineStart(line);
    unsigned end = LineStart(line + 1);
    int x = mRect.x + mTextX;
    int y = LineY(line);
    if (!showSelection || SelEnd() <= start || SelStart() >= end) {
      DrawPiece(canvas, x, y, start, end - start, false);
      continue;
    }
    unsigned a = SelStart() > start ? SelStart() : start;
    unsigned b = SelEnd() < end ? SelEnd() : end;
    DrawPiece(canvas, x, y, start, a - start, false);
    x += Width(start, a - start);
    DrawPiece(canvas, x, y, a, b - a, true);
    x += Width(a, b - a);
    DrawPiece(canvas, x, y, b, end - b, false);
  }
  if (HasFocus()) {
    LuPoint p = CaretPoint(mCaret);
    canvas.DrawLine(p.x, p.y - mFont->ascent, p.x, p.y + mFont->descent, mColor);
  }
}

bool LuMultilineEditNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  mMouseX = x;
  mMouseY = y;
  if (view.GetCapturedNode() != this) return false;
  unsigned before = mCaret;
  unsigned pos = FindPosition(x, y);
  if (!mSelecting) StartSelectionAt();
  mCaret = pos;
  Moved(before);
  return true;
}

bool LuMultilineEditNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  if (button > 3) return false;
  if (HasFocus()) {
    SetFocus();
    const bool shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
    if (shift && !mSelecting) StartSelectionAt();
    mCaret = FindPosition(mMouseX, mMouseY);
    if (!shift) mSelecting = false;
    view.SetCapturedNode(this);
    Invalidate(GetBounds(), 0);
  } else {
    if (LuNode::sCaretCursor) SDL_SetCursor(LuNode::sCaretCursor);
    SetFocus();
  }
  return true;
}

bool LuMultilineEditNode::HandleMouseUp(LuNodeView& view, unsigned char) {
  view.ReleaseCapture(this);
  return false;
}

bool LuMultilineEditNode::HandleMouseEnter() {
  if (HasFocus() && LuNode::sCaretCursor) SDL_SetCursor(LuNode::sCaretCursor);
  return false;
}

bool LuMultilineEditNode::HandleMouseLeave() {
  if (LuNode::sDefaultCursor) SDL_SetCursor(LuNode::sDefaultCursor);
  return false;
}
