/*
 * Implements a single-line text field and its numeric, password and date variants. Keys go through
 * mEditing, or through the date field's own switch, and a changed text ends in ChangePath, which
 * updates the bounds and calls the virtual Changed. That step records the undo text, notifies the
 * immediate outlets and sets mPendingChange, which PerformTask later turns into one deferred
 * report. Measuring also goes through a virtual, TextWidth, so hit testing, caret moves and
 * scrolling agree with what a variant draws. Draw and FindPosition share mTextXOffset, the
 * horizontal scroll.
 */
#include "widgets/edit_nodes.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/text_numbers.h"
#include "graphics/canvas.h"
#include "nodes/node_cursor.h"
#include "nodes/node_view.h"

namespace {

// The largest number of `digits` decimal digits (0 to 9).
int LargestOfDigits(int digits) {
  int v = 0;
  for (int i = 0; i < digits; ++i) v = v * 10 + 9;
  return v;
}

// Nine is the limit because 999999999 fits a 32-bit int and ten nines do not. An argument of 12
// becomes 9 and -1 becomes 0.
int ClampDigits(int digits) { return std::min(std::max(digits, 0), 9); }

// What the digit-limited fields take: a digit while the text is shorter
// than maxDigits.
bool DigitFits(char c, const Lustring& text, int maxDigits) {
  return c >= '0' && c <= '9' && static_cast<int>(text.length()) < maxDigits;
}

// A counted reference that keeps a node alive while its outlets run; none
// for a node that nobody counts yet (in its constructor), which the
// reference's release would otherwise destroy.
LuNodePtr Hold(LuNode* node) { return node->RefCount() > 0 ? LuNodePtr(node) : LuNodePtr(); }

// Room for a typical password, so that typing never moves its characters
// into a new buffer and leaves the old one behind unwiped.
const unsigned kPasswordRoom = 256;

}  // namespace

// ---------------------------------------------------------------------------
// Construction

LuEditNode::LuEditNode(LuFont* font, const LuColor& colour, const char* text)
    : LuTextNode(font, colour, text, kAlignLeft),
      LuKeyboardHandler(nullptr),
      LuTask(true),
      mEditTextObserver(EditTextStaticCallback, this),
      mEditing(mText, false, *this) {}

// The rectangle constructors below delegate here and differ just in the Shape they build.
LuEditNode::LuEditNode(const Shape& shape, LuFont* font, const LuColor& colour, int textX, int textY, const char* text)
    : LuTextNode(shape, font, colour, textX, textY, text, kAlignLeft),
      LuKeyboardHandler(nullptr),
      LuTask(true),
      mEditTextObserver(EditTextStaticCallback, this),
      mEditing(mText, false, *this) {}

LuEditNode::LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const char* text)
    : LuEditNode(Shape::Of(rect), font, colour, textX, textY, text) {}

LuEditNode::LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                       const LuColor& fill, const char* text)
    : LuEditNode(Shape::Of(rect, fill), font, colour, textX, textY, text) {}

LuEditNode::LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                       const LuColor& fill, const LuColor& frame, const char* text)
    : LuEditNode(Shape::Of(rect, fill, frame), font, colour, textX, textY, text) {}

LuEditNode::~LuEditNode() = default;

// The undo and last texts hold earlier or equal copies of the content, so wiping mText alone would
// leave it in memory.
void LuEditNode::WipeTexts() {
  LuWipeText(mText);
  LuWipeText(mUndoText);
  LuWipeText(mLastText);
}

// Text sent in from outside puts the caret at the start.
void LuEditNode::EditTextCallback(const char* const& text, void*) { SetText(text, true); }

// ---------------------------------------------------------------------------
// Text, measuring and the caret

void LuEditNode::SetText(const char* text, bool caretAtStart) {
  if (!text) text = "";
  // An equal text keeps the caret and the undo state and reports nothing, which also ends the loop
  // when two fields set each other.
  if (mText == text) return;
  mText = text;
  // Both history copies take the new text, so Undo cannot go back past a SetText.
  mUndoText = text;
  mLastText = text;
  mEditing.Reset(caretAtStart);
  Invalidate(GetBounds(), 0);
  LuNodePtr self = Hold(this);
  // The outlet sends a pointer into mText, so a listener that needs the text later has to copy it.
  const char* value = mText.c_str();
  mTextOutlet.Notify(&value, this);
  mPendingChange = true;
}

// Out-of-range arguments are cut to the text. Comparing count with length - start avoids the sum
// start + count, which could wrap around for a very large count.
int LuEditNode::TextWidth(unsigned start, unsigned count) {
  if (!mFont) return 0;
  const unsigned length = mText.length();
  start = std::min(start, length);
  count = std::min(count, length - start);
  return mFont->TextWidth(mText.c_str(), start, count);
}

// Turns a view x into a character position, undoing the node's position and the scroll. The loop
// tests one visible character at a time against its middle. With characters 10 wide, 14 into the
// text stops at position 1, because 10 + 20 is at least 28, while 16 goes on to position 2.
unsigned LuEditNode::FindPosition(int x) {
  if (!mFont) return 0;
  const long r = static_cast<long>(x) - mRect.x - mTextXOffset;
  const unsigned length = mText.length();
  unsigned i = 0;
  while (i < length) {
    const int wi = TextWidth(0, i);
    if (r <= wi) break;
    // j ends after the next character that adds width, so zero-width characters are stepped over
    // together with it.
    unsigned j = i;
    while (j < length && TextWidth(0, j) == wi) ++j;
    // The pointer in the left half of the character goes before it.
    if (static_cast<long>(TextWidth(0, j)) + wi >= 2 * r) break;
    i = j;
  }
  return i;
}

// Advances until the measured width grows, so zero-width characters are passed together with the
// next visible one. If just zero-width characters remain, the caret stays. The widths are those of
// mText, so the text passed in must be the same string.
unsigned LuEditNode::CaretRight(const Lustring& text, unsigned caret) {
  const unsigned length = text.length();
  if (!mFont) return caret < length ? caret + 1 : caret;
  const int start = TextWidth(0, caret);
  const int whole = TextWidth(0, length);
  while (caret < length && TextWidth(0, caret) < whole && TextWidth(0, caret) == start) ++caret;
  return caret;
}

// Mirrors CaretRight. With prefix widths 0, 10, 10, 20 the caret at 3 first drops to 2, where the
// width changes, and then to 1, because position 2 adds no width.
unsigned LuEditNode::CaretLeft(const Lustring&, unsigned caret) {
  if (!mFont) return caret > 0 ? caret - 1 : 0;
  const int start = TextWidth(0, caret);
  while (caret > 0 && TextWidth(0, caret) >= 1 && TextWidth(0, caret) == start) --caret;
  // Zero-width characters before the caret go with it.
  while (caret > 0 && TextWidth(0, caret - 1) == TextWidth(0, caret)) --caret;
  return caret;
}

void LuEditNode::MoveCaretRight() { mEditing.caret = CaretRight(mText, mEditing.caret); }

void LuEditNode::MoveCaretLeft() { mEditing.caret = CaretLeft(mText, mEditing.caret); }

// ---------------------------------------------------------------------------
// Focus, filtering and change reports

void LuEditNode::SetFocus() {
  LuKeyboardHandler::SetFocus();
  // The field opens with its whole text selected; a date field overrides this.
  mEditing.SelectAll();
  Invalidate(GetBounds(), 0);
}

void LuEditNode::LooseFocus() {
  LuKeyboardHandler::LooseFocus();
  // The caret and the highlight are drawn only with focus, so losing it needs a redraw. The
  // selection itself is not cleared here.
  Invalidate(GetBounds(), 0);
}

bool LuEditNode::FilterChar(char) { return true; }

// Keeps one level of undo. mLastText is the text of the previous report, so after typing a, b and
// c one by one mUndoText holds "ab" and mLastText "abc".
void LuEditNode::Changed() {
  mUndoText = mLastText;
  mLastText = mText;
  LuNodePtr self = Hold(this);
  const char* value = mText.c_str();
  mTextOutlet.Notify(&value, this);
  mPendingChange = true;
}

void LuEditNode::PerformTask(unsigned, unsigned) {
  if (!mPendingChange) return;
  LuNodePtr self = Hold(this);
  // Cleared before the outlet runs, so a change made by a listener sets it again and is reported
  // on a later run. Several changes between two runs give one report with the latest text.
  mPendingChange = false;
  const char* value = mText.c_str();
  mDeferredTextOutlet.Notify(&value, this);
}

// The bounds are updated first, so listeners called from Changed and the redraw both see the new
// size. A shrinking node with a fill or frame keeps its rectangle.
void LuEditNode::ChangePath() {
  if (mSizeToText && mFont) {
    UpdateBounds();
  } else if (mShrinkToText && !mFilled && !mFramed) {
    UpdateBounds();
  }
  Changed();
  Invalidate(GetBounds(), 0);
}

// The key counts as handled even when nothing was pasted.
bool LuEditNode::PasteKey() {
  if (mEditing.Paste()) ChangePath();
  return true;
}

// Returns false without a selection so that the caller can treat the key otherwise. ChangePath
// runs just when Copy says the text changed, as a cut may.
bool LuEditNode::CopyKey(bool cut, bool checkReadOnly) {
  if (!mEditing.selecting) return false;
  if (mEditing.Copy(cut, checkReadOnly)) ChangePath();
  return true;
}

// ---------------------------------------------------------------------------
// Keys

bool LuEditNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return true; }

void LuEditNode::SettleCaret() {
  // The text node's own text observer replaces the text behind our back.
  mEditing.Settle();
}

// The restored text goes through ChangePath like an edit, so Changed swaps the two history texts
// and a second Undo brings the undone edit back.
void LuEditNode::Undo() {
  if (mEditing.readOnly || mText == mUndoText) return;
  mText = mUndoText;
  // The restored text may be shorter than the caret position.
  mEditing.caret = std::min(mEditing.caret, mText.length());
  // The old selection may reach past the restored text.
  mEditing.selecting = false;
  mEditing.anchor = 0;
  ChangePath();
}

bool LuEditNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  if (!HasFocus()) return false;
  SettleCaret();
  // Read after SettleCaret, so its correction does not count as a move when kTaken decides about
  // redrawing.
  const unsigned before = mEditing.caret;
  const bool selectingBefore = mEditing.selecting;
  LuNodePtr self = Hold(this);
  switch (mEditing.Key(key, modifiers, unicode)) {
    // Returning false lets the key go on to other handlers.
    case LuTextEditing::kIgnored:
      return false;
    case LuTextEditing::kReturn: {
      bool value = true;
      mReturnOutlet.Notify(&value, this);
      return true;
    }
    case LuTextEditing::kUndo:
      Undo();
      return true;
    case LuTextEditing::kChanged:
      ChangePath();
      return true;
    case LuTextEditing::kTaken:
      // A key that leaves the text alone redraws only when the caret or
      // the selection moved.
      if (mEditing.caret != before || mEditing.selecting != selectingBefore) Invalidate(GetBounds(), 0);
      return true;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Drawing

void LuEditNode::DrawText(LuCanvas& canvas, int x, int y, bool selected, unsigned start, unsigned count) {
  const unsigned length = mText.length();
  start = std::min(start, length);
  count = std::min(count, length - start);
  if (count == 0) return;
  canvas.DrawText(mFont, x, y, LuFill(mTextColor), mText.c_str(), selected, start, count, false);
}

void LuEditNode::Draw(LuCanvas& canvas) {
  if (canvas.IsClipped(mRect)) return;
  canvas.PushClipRect(mRect);
  LuRectangleNode::Draw(canvas);
  if (mFont) {
    const unsigned length = mText.length();
    // The text can have been replaced since the last key, so the caret is cut to its length before
    // measuring.
    mEditing.caret = std::min(mEditing.caret, length);
    const int w = static_cast<int>(mRect.w);
    const int third = w / 3;
    const int k = TextWidth(0, mEditing.caret);
    const int whole = TextWidth(0, length);
    int t = mTextXOffset;
    // Keep the caret inside: past the right edge it goes two thirds across,
    // past the left edge one third across.
    if (t + k >= w) {
      // With a width of 90, no scroll and the caret at 100, t becomes -40 and the caret shows at
      // 60.
      t -= t + k - w + third;
      // Near the end of the text that would leave an empty stretch. If the text is also 100 long,
      // t becomes -15 instead, so that it ends 5 before the right edge.
      if (t + whole < w - 5) t = w - whole - 5;
    }
    if (t + k < 0) {
      // With t at -120 and the caret at 100 the caret lies 20 left of the field; t becomes -70 and
      // the caret shows at 30. The limit of 5 keeps the start of the text from moving far into the
      // field.
      t += third - (t + k);
      if (t > 5) t = 5;
    }
    // Stored so that the next draw scrolls from here and FindPosition maps the pointer onto the
    // text as drawn.
    mTextXOffset = t;
    const int x = mRect.x + t;
    const int y = mRect.y + mTextYOffset;
    if (HasFocus() && mEditing.selecting) {
      // The text is drawn in three pieces, before, inside and after the selection, each placed by
      // the measured width of what precedes it.
      const unsigned s = std::min(SelectionStart(), length);
      const unsigned e = std::min(SelectionEnd(), length);
      DrawText(canvas, x, y, false, 0, s);
      const int xs = x + TextWidth(0, s);
      DrawText(canvas, xs, y, true, s, e - s);
      DrawText(canvas, xs + TextWidth(s, e - s), y, false, e, length - e);
    } else {
      DrawText(canvas, x, y, false, 0, length);
    }
    // Runs from the ascent above the baseline to the descent below it. k was measured before
    // scrolling and is relative to the start of the text, so it is still valid.
    if (HasFocus()) canvas.DrawLine(x + k, y - mFont->ascent, x + k, y + mFont->descent, mTextColor);
  }
  canvas.PopClipRect();
}

// ---------------------------------------------------------------------------
// Mouse

bool LuEditNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  // Remembered because HandleMouseDown gets no coordinates.
  mMouseX = x;
  mMouseY = y;
  if (view.GetCapturedNode() != this) return false;
  const unsigned p = FindPosition(x);
  if (!mEditing.selecting) {
    // No selection starts until the pointer reaches another position, so a plain click leaves just
    // a caret.
    if (p == mEditing.caret) return true;
    // Must come before the caret moves, so that the selection begins where the button went down.
    mEditing.StartSelection();
  }
  if (p != mEditing.caret) {
    mEditing.caret = p;
    Invalidate(GetBounds(), 0);
  }
  return true;
}

bool LuEditNode::HandleMouseDown(LuNodeView& view, unsigned char button) {
  // SDL reports the wheel as buttons above the right one, and those are left to other nodes.
  if (button > SDL_BUTTON_RIGHT) return false;
  SettleCaret();
  // The first click gives the focus without placing the caret or taking the capture, so the
  // selection made by SetFocus survives it.
  if (!HasFocus()) {
    LuSetNodeCursor(LuNode::sCaretCursor);
    SetFocus();
    return true;
  }
  mEditing.Place(FindPosition(mMouseX), (SDL_GetModState() & KMOD_SHIFT) != 0);
  // With the capture HandleMouseMove receives the drag, also outside the field, until the release.
  view.SetCapturedNode(this);
  Invalidate(GetBounds(), 0);
  return true;
}

bool LuEditNode::HandleMouseUp(LuNodeView& view, unsigned char) {
  view.ReleaseCapture(this);
  return false;
}

bool LuEditNode::HandleMouseEnter() {
  if (HasFocus()) LuSetNodeCursor(LuNode::sCaretCursor);
  return false;
}

bool LuEditNode::HandleMouseLeave() {
  LuSetNodeCursor(LuNode::sDefaultCursor);
  return false;
}

// ---------------------------------------------------------------------------
// Numeric nodes

int LuNumericEditNode::GetValue() const { return LuTextToInt(mText.c_str()); }

// strtod reads the leading number and gives 0 when there is none. NaN becomes 0, and values beyond
// the float range, such as 1e999, are cut to FLT_MAX before the cast.
float LuNumericEditNode::GetFloatValue() const {
  double v = strtod(mText.c_str(), nullptr);
  if (v != v) return 0.0f;
  return static_cast<float>(std::min(std::max(v, -static_cast<double>(FLT_MAX)), static_cast<double>(FLT_MAX)));
}

// SetText stays silent when the text is unchanged, but the int outlet is notified even then.
void LuNumericEditNode::SetValue(int value) {
  char buffer[16];
  snprintf(buffer, sizeof buffer, "%d", value);
  SetText(buffer, false);
  LuNodePtr self = Hold(this);
  int v = GetValue();
  mIntValueOutlet.Notify(&v, this);
}

void LuNumericEditNode::SetValue(float value) {
  char buffer[64];
  // Two decimals are kept and the value is read back from the text, so 3.14159 is shown and
  // reported as 3.14. The buffer has room for the largest float, which needs 39 digits before the
  // point.
  snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
  SetText(buffer, false);
  LuNodePtr self = Hold(this);
  float v = GetFloatValue();
  mFloatValueOutlet.Notify(&v, this);
}

bool LuNumericEditNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  if ((key == SDLK_UP || key == SDLK_DOWN) && HasFocus() && !mEditing.readOnly) {
    LuNodePtr self = Hold(this);
    const int v = GetValue();
    if (key == SDLK_UP) {
      // Stops at the int limits, since adding to INT_MAX would overflow.
      SetValue(v == INT_MAX ? v : v + 1);
    } else {
      SetValue(v == INT_MIN ? v : v - 1);
    }
    // This virtual call lets a range-checked field correct the step: with a maximum of 99, Up from
    // 99 writes 100 and Changed puts 99 back.
    Changed();
    return true;
  }
  return LuEditNode::HandleKeyDown(key, modifiers, unicode);
}

bool LuNumericEditNode::FilterChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }

// Replaces the base version, so typed edits are reported as numbers and not through mTextOutlet.
// The deferred text report still follows, because mPendingChange is set here too.
void LuNumericEditNode::Changed() {
  mUndoText = mLastText;
  mLastText = mText;
  LuNodePtr self = Hold(this);
  int i = GetValue();
  mIntValueOutlet.Notify(&i, this);
  // Read after the int outlet has run, so it includes a change made by one of its listeners.
  float f = GetFloatValue();
  mFloatValueOutlet.Notify(&f, this);
  mPendingChange = true;
}

LuIntegerEditNode::LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                                     int value)
    : LuNumericEditNode(font, colour, rect, textX, textY, "") {
  // A negative value leaves the field empty, so -1 can stand for no number.
  if (value >= 0) LuNumericEditNode::SetText(std::to_string(value).c_str(), false);
}

LuIntegerEditNode::LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                                     const LuColor& fill, int value)
    : LuNumericEditNode(font, colour, rect, textX, textY, fill, "") {
  if (value >= 0) LuNumericEditNode::SetText(std::to_string(value).c_str(), false);
}

LuIntegerEditNode::LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                                     const LuColor& fill, const LuColor& frame, int value)
    : LuNumericEditNode(font, colour, rect, textX, textY, fill, frame, "") {
  if (value >= 0) LuNumericEditNode::SetText(std::to_string(value).c_str(), false);
}

// Without the minus sign and the point, typing can enter whole numbers from 0 upwards and nothing
// else.
bool LuIntegerEditNode::FilterChar(char c) { return c >= '0' && c <= '9'; }

LuConstrainedIntegerEditNode::LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY, int value)
    : LuIntegerEditNode(font, colour, rect, textX, textY, value), mMaxDigits(ClampDigits(maxDigits)) {
  Init();
}

LuConstrainedIntegerEditNode::LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY,
                                                           const LuColor& fill, int value)
    : LuIntegerEditNode(font, colour, rect, textX, textY, fill, value), mMaxDigits(ClampDigits(maxDigits)) {
  Init();
}

LuConstrainedIntegerEditNode::LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY,
                                                           const LuColor& fill, const LuColor& frame, int value)
    : LuIntegerEditNode(font, colour, rect, textX, textY, fill, frame, value), mMaxDigits(ClampDigits(maxDigits)) {
  Init();
}

// The default range is what the digits can express: 3 digits give 0 to 999.
void LuConstrainedIntegerEditNode::Init() {
  mMinValue = 0;
  mMaxValue = LargestOfDigits(mMaxDigits);
}

// The current text is not checked here; the new range applies from the next Changed on. min must
// not exceed max. The digit limit stays in force for typing even when max has more digits.
void LuConstrainedIntegerEditNode::SetMinMaxValue(int min, int max) {
  mMinValue = min;
  mMaxValue = max;
}

bool LuConstrainedIntegerEditNode::FilterChar(char c) { return DigitFits(c, mText, mMaxDigits); }

// In a range of 0 to 50, typing 72 turns the text into 50. SetValue ends in SetText, which does
// not call Changed, so the correction does not recurse. SetText also resets the undo texts to the
// corrected value.
void LuConstrainedIntegerEditNode::Changed() {
  const int v = GetValue();
  if (v >= mMinValue && v <= mMaxValue) {
    LuNumericEditNode::Changed();
  } else {
    SetValue(v < mMinValue ? mMinValue : mMaxValue);
  }
}

LuConstrainedNumericEditNode::LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY, const char* text)
    : LuNumericEditNode(font, colour, rect, textX, textY, text), mMaxDigits(ClampDigits(maxDigits)) {}

LuConstrainedNumericEditNode::LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY,
                                                           const LuColor& fill, const char* text)
    : LuNumericEditNode(font, colour, rect, textX, textY, fill, text), mMaxDigits(ClampDigits(maxDigits)) {}

LuConstrainedNumericEditNode::LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour,
                                                           const LuRect& rect, int textX, int textY,
                                                           const LuColor& fill, const LuColor& frame, const char* text)
    : LuNumericEditNode(font, colour, rect, textX, textY, fill, frame, text), mMaxDigits(ClampDigits(maxDigits)) {}

// Narrower than the numeric base: the point and the minus sign are refused, so typing adds digits
// alone.
bool LuConstrainedNumericEditNode::FilterChar(char c) { return DigitFits(c, mText, mMaxDigits); }

// ---------------------------------------------------------------------------
// Password node

LuPasswordNode::LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const char* text)
    : LuEditNode(font, colour, rect, textX, textY, text) {
  ReserveRoom();
}

LuPasswordNode::LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const LuColor& fill, const char* text)
    : LuEditNode(font, colour, rect, textX, textY, fill, text) {
  ReserveRoom();
}

LuPasswordNode::LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const LuColor& fill, const LuColor& frame, const char* text)
    : LuEditNode(font, colour, rect, textX, textY, fill, frame, text) {
  ReserveRoom();
}

// Done here because the strings are still alive; the base destructors free their buffers
// afterwards without wiping them.
LuPasswordNode::~LuPasswordNode() { WipeTexts(); }

// All three need the room, since Changed copies the text through mLastText into mUndoText.
void LuPasswordNode::ReserveRoom() {
  mText.reserve(kPasswordRoom);
  mUndoText.reserve(kPasswordRoom);
  mLastText.reserve(kPasswordRoom);
}

// Measures stars in place of the real characters: 5 characters with a star 6 wide give 30. The
// inherited caret, scroll and pointer code uses this override and therefore fits the stars.
int LuPasswordNode::TextWidth(unsigned start, unsigned count) {
  if (!mFont) return 0;
  const unsigned length = mText.length();
  start = std::min(start, length);
  count = std::min(count, length - start);
  return static_cast<int>(count) * mFont->TextWidth("*", 0, 1);
}

// The canvas is handed a single star per character and not the text itself. Stepping by the same
// star width as TextWidth keeps the caret between the stars.
void LuPasswordNode::DrawText(LuCanvas& canvas, int x, int y, bool selected, unsigned start, unsigned count) {
  const unsigned length = mText.length();
  start = std::min(start, length);
  count = std::min(count, length - start);
  if (!mFont) return;
  const int step = mFont->TextWidth("*", 0, 1);
  for (unsigned i = 0; i < count; ++i) {
    canvas.DrawText(mFont, x + static_cast<int>(i) * step, y, LuFill(mTextColor), "*", selected, 0, 1, false);
  }
}

// ---------------------------------------------------------------------------
// Date node

LuDateEditNode::LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const char* text)
    : LuEditNode(font, colour, rect, textX, textY, text) {
  // An empty field is filled at once, because editing keeps existing dashes and does not add
  // missing ones.
  if (mText.empty()) SetDate(0);
}

LuDateEditNode::LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const LuColor& fill, const char* text)
    : LuEditNode(font, colour, rect, textX, textY, fill, text) {
  if (mText.empty()) SetDate(0);
}

LuDateEditNode::LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                               const LuColor& fill, const LuColor& frame, const char* text)
    : LuEditNode(font, colour, rect, textX, textY, fill, frame, text) {
  if (mText.empty()) SetDate(0);
}

void LuDateEditNode::SetDate(unsigned t) {
  SetText(LuDateText(t).c_str(), false);
  // The date for 0 is a placeholder, so no deferred report follows it. The immediate outlet in
  // SetText has already run if the text changed.
  if (t == 0) mPendingChange = false;
}

// Puts the caret at the start in place of selecting the whole text, so typing overwrites the date
// field by field from the left.
void LuDateEditNode::SetFocus() {
  LuKeyboardHandler::SetFocus();
  mEditing.Reset(true);
  Invalidate(GetBounds(), 0);
}

bool LuDateEditNode::FilterChar(char c) { return (c >= '0' && c <= '9') || c == '-'; }

namespace {

// The number after the dash at p: `missing` when there is no dash (p < 0),
// when the text ends there or when another dash follows at once.
int DatePart(const Lustring& text, long p, int missing) {
  // For "5--2001" the first dash is at 1 and another follows at once, so the month is reported as
  // missing.
  const long length = text.length();
  if (p < 0 || p + 1 >= length || text[static_cast<unsigned>(p + 1)] == '-') return missing;
  return LuTextToInt(text.c_str() + p + 1);
}

long DashFrom(const Lustring& text, long from) {
  // A failed earlier search can be passed straight in and gives -1 again. A start past the end is
  // moved to the terminator, where no dash is found.
  if (from < 0) return -1;
  const char* s = text.c_str();
  const char* dash = strchr(s + std::min<long>(from, text.length()), '-');
  return dash ? dash - s : -1;
}

}  // namespace

// An empty text gives day 0, while a text that starts with a dash has an empty day field and gives
// 1.
int LuDateEditNode::GetDay() const {
  if (mText.empty()) return 0;
  if (mText[0u] == '-') return 1;
  return LuTextToInt(mText.c_str());
}

int LuDateEditNode::GetMonth() const { return DatePart(mText, DashFrom(mText, 0), 1); }

int LuDateEditNode::GetYear() const {
  const long first = DashFrom(mText, 0);
  const long second = first < 0 ? -1 : DashFrom(mText, first + 1);
  const int year = DatePart(mText, second, 1970);
  // Two-digit years belong to this century: "12-03-99" has its second dash at 5 and gives 2099. A
  // text without a second dash gives 1970, which stays as it is.
  return year <= 99 ? year + 2000 : year;
}

// Missing parts take the readers' defaults, so a text of just "5" means 5 January 1970.
time_t LuDateEditNode::GetDate() const { return LuLocalDate(GetYear(), GetMonth(), GetDay()); }

Lustring LuDateEditNode::GetOdbcDate() const { return LuOdbcDate(GetYear(), GetMonth(), GetDay()); }

bool LuDateEditNode::HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  // Under a broadcasting manager a date field without focus would take
  // every typed key, so it answers only while it has the focus.
  if (!HasFocus()) return false;
  SettleCaret();
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const unsigned length = mText.length();
  // The caret before the key, cut to the text; the cases below work from it.
  const unsigned c = std::min(mEditing.caret, length);
  mEditing.caret = c;
  LuNodePtr self = Hold(this);
  switch (key) {
    case SDLK_BACKSPACE:
      if (c == 0) return true;
      // A dash is stepped over and not erased, so the three fields survive. In "12-03-1999" with
      // the caret at 3 the text stays and the caret goes to 2.
      if (mText[c - 1] != '-') mText.erase(c - 1, 1);
      mEditing.caret = c - 1;
      ChangePath();
      return true;
    case SDLK_TAB:
      // Left untaken so that the key can move the focus.
      return false;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      bool value = true;
      mReturnOutlet.Notify(&value, this);
      return true;
    }
    case SDLK_MINUS: {
      // The key types nothing and jumps to the next field: from position 1 in "12-03-1999" the
      // dash at 2 puts the caret at 3. Behind the last dash it has no effect.
      const long dash = c < length ? DashFrom(mText, c) : -1;
      if (dash >= 0) {
        mEditing.caret = static_cast<unsigned>(dash) + 1;
        ChangePath();
      }
      return true;
    }
    case SDLK_DELETE:
      // Dashes are kept here as well, and the caret stays where it is.
      if (c < length && mText[c] != '-') {
        mText.erase(c, 1);
        ChangePath();
      }
      return true;
    case SDLK_RIGHT:
    case SDLK_LEFT:
    case SDLK_HOME:
    case SDLK_END:
      if (key == SDLK_RIGHT) mEditing.caret = std::min(c + 1, length);
      if (key == SDLK_LEFT) mEditing.caret = c > 0 ? c - 1 : 0;
      if (key == SDLK_HOME) mEditing.caret = 0;
      if (key == SDLK_END) mEditing.caret = length;
      if (mEditing.caret != c) Invalidate(GetBounds(), 0);
      return true;
    default:
      break;
  }
  if (ctrl && key == SDLK_v) return PasteKey();
  // Without a selection these keys go on to the typing code, where FilterChar turns the letter
  // away and the key is still taken.
  if (ctrl && (key == SDLK_c || key == SDLK_x) && mEditing.selecting) {
    CopyKey(key == SDLK_x, false);
    return true;
  }
  // Only keys 32-126 type here, and every one of them is taken.
  if (key < 32 || key > 126) return false;
  const int ch = LuTypedChar(key, shift, unicode, true);
  if (ch < 0 || !FilterChar(static_cast<char>(ch))) return true;
  TypeDateChar(ch);
  return true;
}

// Types one character into the field around the caret. d counts the dashes before the caret, so 0
// is the day, 1 the month and 2 the year; b and a count the characters of that field before and
// after the caret.
void LuDateEditNode::TypeDateChar(int ch) {
  const unsigned length = mText.length();
  const unsigned c = mEditing.caret;
  unsigned d = 0, b = 0, a = 0;
  for (unsigned i = 0; i < c; ++i) {
    if (mText[i] == '-') {
      ++d;
      b = 0;
    } else {
      ++b;
    }
  }
  for (unsigned i = c; i < length && mText[i] != '-'; ++i) ++a;
  bool typed = false;
  // A field with room grows, up to two characters for day and month and four for the year. A full
  // one has the character after the caret overwritten. In "12-03-1999" from the start, 2 and then
  // 5 give "25-03-1999", and the caret moves past the dash to 3.
  if (b + a <= 1 || (d == 2 && b + a <= 3)) {
    mText.insert(c, 1, static_cast<char>(ch));
    ++mEditing.caret;
    typed = true;
  } else if (a >= 1) {
    // With the caret at the end of a full field neither branch applies and the character is
    // dropped.
    mText[c] = static_cast<char>(ch);
    ++mEditing.caret;
    typed = true;
  }
  // The second digit of the day or the month moves on to the next field.
  if (typed && b == 1 && d <= 1 && mEditing.caret < mText.length() && mText[mEditing.caret] == '-') ++mEditing.caret;
  ChangePath();
}
