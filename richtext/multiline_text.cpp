/*
 * Breaks a text into lines that fit a rectangle, draws them, and adds an editor with caret,
 * selection, keyboard and mouse. Reformat turns mText into mLines, a list of start offsets that
 * drawing, caret movement and hit testing all read, so a change to the text, font or width needs a
 * Reformat before those offsets are used again. In the editor, keys go to mEditing, and a key that
 * alters the text leads to Changed, which lays out again and notifies listeners at once;
 * PerformTask later sends the deferred notice. Mouse presses and drags turn a point into a text
 * offset through FindPosition.
 */
#include "richtext/multiline_text.h"

#include <SDL/SDL.h>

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
  // Init lays the text out at once, so the font, offsets and auto-size flags must be set before
  // it. The flags are taken from the shape here because Reformat overwrites a zero width or
  // height.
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
  // Drops the oldest text: 2001 characters become 1001. Cutting a large block keeps this from
  // happening on each small append.
  if (mText.length() > kAppendLimit) mText.erase(0, kAppendCut);
  // The rectangle is invalidated before and after Reformat, because automatic sizing can change it
  // and both the old and the new area need redrawing.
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

// A colour does not affect widths, so the lines stay valid without a Reformat.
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
  // A very wide rectangle lets lines end at line breaks in practice; the real width is set from
  // the widest line afterwards.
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
        // The blank at j is recorded before this test, so a blank that itself overflows still
        // serves as the break. If the sole blank is at start, end equals start, and the skipping
        // below still moves on by at least one character.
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
      // Display mode swallows a whole run of blanks and line breaks, while editing takes one line
      // break at a time so that empty lines survive. For "a\n\nb" the lines start at 0 and 3 in
      // display mode, and at 0, 2 and 3 in editing.
      if (mDisplayMode) {
        while (k < len && IsBreakSpace(s[k])) ++k;
      } else {
        while (k < len && s[k] == ' ') ++k;
        if (k < len && s[k] == '\r') ++k;
        if (k < len && s[k] == '\n') ++k;
      }
      int w = Width(start, k - start);
      if (w > widest) widest = w;
      // A text ending in a line break gets an empty last line, which gives the caret a place after
      // the break.
      if (forced && (k >= len || s[k] == 0)) AddLine(k);
      i = k;
    }
    // The closing entry marks the end of the last line, so that LineStart(line + 1) is valid for
    // it too.
    AddLine(i < len ? i : len);
  }
  if (mAutoWidth) mRect.w = static_cast<uint32_t>(widest + mTextX + 2 > 0 ? widest + mTextX + 2 : 0);
  if (mAutoHeight && mFont) {
    int h = LineCount() * mFont->height;
    mRect.h = static_cast<uint32_t>(h > 0 ? h : 0);
    // Listeners get the lower right corner after both sizes are final, and only when the height is
    // automatic.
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
      // A line's range includes the blanks and breaks skipped after it; counting them would push
      // right-aligned and centred text to the left.
      unsigned visible = end;
      while (visible > start && IsBreakSpace(s[visible - 1])) --visible;
      int room = static_cast<int>(mRect.w) - mTextX - Width(start, visible - start);
      // Centring rounds down for negative room as well, where plain division would round towards
      // zero: room 5 gives 3, and room -4 gives -2.
      dx = mAlignment == kAlignRight ? room : ((room + 1) >= 0 ? (room + 1) / 2 : -((-(room + 1) + 1) / 2));
    }
    DrawPiece(canvas, mRect.x + mTextX + dx, LineY(line), start, end - start, false);
  }
}

// ---------------------------------------------------------------- edit node

LuMultilineEditNode::LuMultilineEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text)
    : LuMultilineTextNode(font, colour, rect, text, kAlignLeft),
      LuKeyboardHandler(nullptr),
      LuTask(true),
      mEditing(mText, true, *this) {
  // The base constructor has already laid the text out, so the lines are rebuilt once the mode is
  // switched to keep empty lines.
  mDisplayMode = false;
  Reformat();
}

LuMultilineEditNode::~LuMultilineEditNode() {}

short LuMultilineEditNode::TextWidth(unsigned start, unsigned length) { return Width(start, length); }

bool LuMultilineEditNode::FilterChar(char) { return true; }

void LuMultilineEditNode::Changed() {
  Invalidate(GetBounds(), 0);
  Reformat();
  Invalidate(GetBounds(), 0);
  // Listeners may drop this node or set its text during the call, so a node pointer is held and
  // they are given a copy of the characters.
  LuNodePtr self = this;
  Lustring copy = mText;
  const char* chars = copy.c_str();
  mChangedOutlet.Notify(&chars, this);
  mChangePending = true;
}

void LuMultilineEditNode::PerformTask(unsigned, unsigned) {
  if (!mChangePending) return;
  // Cleared before notifying, so a change made by a listener is reported on a later run. Several
  // edits between two runs give one notice.
  mChangePending = false;
  LuNodePtr self = this;
  Lustring copy = mText;
  const char* chars = copy.c_str();
  mDeferredChangedOutlet.Notify(&chars, this);
}

void LuMultilineEditNode::SetText(const char* text, bool caretToStart) {
  Lustring t(text ? text : "");
  // Setting the same text again leaves the caret and selection alone. A real change does not go
  // through Changed.
  if (t == mText) return;
  mText = t;
  Invalidate(GetBounds(), 0);
  Reformat();
  mEditing.Reset(caretToStart);
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::AppendTextCallback(const char* const& text, void* sender) {
  LuMultilineTextNode::AppendTextCallback(text, sender);
  // Cutting the start of the text must not leave the caret past its end.
  mEditing.Settle();
}

void LuMultilineEditNode::SetSelection(unsigned anchor, unsigned caret) {
  unsigned len = mText.length();
  // Offsets past the end are cut to the length, and the anchor may lie after the caret.
  mEditing.anchor = anchor < len ? anchor : len;
  mEditing.caret = caret < len ? caret : len;
  mEditing.selecting = true;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::PlaceCaret(unsigned position) {
  unsigned len = mText.length();
  mEditing.caret = position < len ? position : len;
  mEditing.anchor = mEditing.caret;
  mEditing.selecting = false;
  Invalidate(GetBounds(), 0);
}

void LuMultilineEditNode::SetFocus() {
  LuKeyboardHandler::SetFocus();
  mEditing.SelectAll();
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

// Works from mEditing.caret, not from the argument, and returns a point on the baseline. No
// alignment offset is added, as the constructor asks for left alignment.
LuPoint LuMultilineEditNode::CaretPoint(unsigned) const {
  unsigned line = CaretLine(mEditing.caret);
  unsigned start = LineCount() > 0 ? LineStart(static_cast<int>(line)) : 0;
  int x = mRect.x + mTextX + (mEditing.caret > start ? Width(start, mEditing.caret - start) : 0);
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
  // Picks the boundary nearest to rx and treats zero-width characters as part of the next visible
  // one. With characters 10 wide, rx 14 stops at offset 1, since 14 <= 10 + 5, while rx 16 goes on
  // to offset 2.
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

unsigned LuMultilineEditNode::CaretLeft(const Lustring&, unsigned caret) {
  if (caret == 0) return 0;
  unsigned line = CaretLine(caret);
  unsigned start = LineCount() > 0 ? LineStart(static_cast<int>(line)) : 0;
  if (caret > start) {
    int w0 = Width(start, caret - start);
    unsigned c = caret;
    // Zero-width characters, then one visible character.
    while (c > start) {
      --c;
      if (Width(start, c - start) < w0) break;
    }
    while (c > start && Width(start, c - start) == Width(start, c - 1 - start)) --c;
    return c;
  }
  // From a line start to the end of the previous line, back over its
  // zero-width characters.
  unsigned c = caret - 1;
  // If the font gives '\r' no width, moving back over "ab\r\n" from offset 4 lands at 2, in front
  // of the whole line break.
  unsigned prev = LineStart(static_cast<int>(CaretLine(c)));
  while (c > prev && Width(prev, c - prev) == Width(prev, c - 1 - prev)) --c;
  return c;
}

unsigned LuMultilineEditNode::CaretRight(const Lustring&, unsigned caret) {
  const unsigned len = mText.length();
  if (caret >= len) return caret;
  int line = static_cast<int>(CaretLine(caret));
  if (LineCount() == 0) return caret + 1;
  unsigned next = LineStart(line + 1);
  // On the last character of a line the step goes straight to the next line's start, without
  // relying on that character having a width.
  if (caret + 1 >= next && line + 1 < LineCount()) return caret + 1;
  unsigned start = LineStart(line);
  unsigned end = next < len ? next : len;
  int w0 = Width(start, caret - start);
  int wEnd = Width(start, end - start);
  unsigned c = caret;
  while (c < end && Width(start, c - start) < wEnd && Width(start, c - start) == w0) ++c;
  return c;
}

// The position under the caret's point one line up or down: the point is
// the baseline, so the aim is the middle of the line above or below. (A
// landing at a line start stays there: stepping back over the line end
// would put the caret on the line it came from.)
unsigned LuMultilineEditNode::CaretUp(const Lustring&, unsigned) {
  LuPoint p = CaretPoint(mEditing.caret);
  return FindPosition(p.x, p.y - (mFont ? mFont->ascent : 0) - FontHeight());
}

unsigned LuMultilineEditNode::CaretDown(const Lustring&, unsigned) {
  LuPoint p = CaretPoint(mEditing.caret);
  return FindPosition(p.x, p.y - (mFont ? mFont->ascent : 0) + FontHeight());
}

void LuMultilineEditNode::MoveCaretLeft() { mEditing.caret = CaretLeft(mText, mEditing.caret); }

void LuMultilineEditNode::MoveCaretRight() { mEditing.caret = CaretRight(mText, mEditing.caret); }

bool LuMultilineEditNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  // Under a broadcasting keyboard manager every editor hears every key:
  // only the focused one edits.
  if (!HasFocus()) return false;
  const unsigned caret = mEditing.caret, anchor = mEditing.anchor;
  const bool selecting = mEditing.selecting;
  switch (mEditing.Key(key, modifiers, unicode)) {
    case LuTextEditing::kIgnored:
      return false;
    case LuTextEditing::kChanged:
      Changed();
      return true;
    default:
      // Keys that leave the text alone redraw when the caret or the
      // selection moved.
      if (mEditing.caret != caret || mEditing.anchor != anchor || mEditing.selecting != selecting) {
        Invalidate(GetBounds(), 0);
      }
      return true;
  }
}

bool LuMultilineEditNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return true; }

void LuMultilineEditNode::Draw(LuCanvas& canvas) {
  LuRectangleNode::Draw(canvas);
  if (!mFont) return;
  const bool showSelection = HasFocus() && mEditing.selecting && mEditing.SelectionStart() != mEditing.SelectionEnd();
  for (int line = 0; line < LineCount(); ++line) {
    unsigned start = LineStart(line);
    unsigned end = LineStart(line + 1);
    int x = mRect.x + mTextX;
    int y = LineY(line);
    if (!showSelection || mEditing.SelectionEnd() <= start || mEditing.SelectionStart() >= end) {
      DrawPiece(canvas, x, y, start, end - start, false);
      continue;
    }
    unsigned a = mEditing.SelectionStart() > start ? mEditing.SelectionStart() : start;
    unsigned b = mEditing.SelectionEnd() < end ? mEditing.SelectionEnd() : end;
    DrawPiece(canvas, x, y, start, a - start, false);
    x += Width(start, a - start);
    DrawPiece(canvas, x, y, a, b - a, true);
    x += Width(a, b - a);
    DrawPiece(canvas, x, y, b, end - b, false);
  }
  if (HasFocus()) {
    LuPoint p = CaretPoint(mEditing.caret);
    canvas.DrawLine(p.x, p.y - mFont->ascent, p.x, p.y + mFont->descent, mColor);
  }
}

bool LuMultilineEditNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  // Stored even without a capture, because HandleMouseDown receives no coordinates and uses these.
  mMouseX = x;
  mMouseY = y;
  if (view.GetCapturedNode() != this) return false;
  unsigned before = mEditing.caret;
  unsigned pos = FindPosition(x, y);
  if (!mEditing.selecting) mEditing.StartSelection();
  mEditing.caret = pos;
  if (mEditing.caret != before) Invalidate(GetBounds(), 0);
  return true;
}

bool LuMultilineEditNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  if (button > SDL_BUTTON_RIGHT) return false;
  // The first click gives focus and selects the whole text; a click while focused places the
  // caret. SetFocus must come before Place, since it selects everything. The capture taken here is
  // what lets HandleMouseMove extend the selection.
  if (HasFocus()) {
    SetFocus();
    mEditing.Place(FindPosition(mMouseX, mMouseY), (SDL_GetModState() & KMOD_SHIFT) != 0);
    view.SetCapturedNode(this);
    Invalidate(GetBounds(), 0);
  } else {
    // The pointer is already inside, and HandleMouseEnter sets this cursor only for a focused
    // node, so it is set here.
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
