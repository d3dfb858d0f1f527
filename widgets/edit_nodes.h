#ifndef LUMORA_WIDGETS_EDIT_NODES_H
#define LUMORA_WIDGETS_EDIT_NODES_H

// Single-line text entry. A LuEditNode is a text node that takes keys while
// it has keyboard focus, keeps a caret and a selection (from min(anchor,
// caret) up to max(anchor, caret)), filters typed characters through
// FilterChar and reports every change at once (mTextOutlet) and at most once
// per task pass (mDeferredTextOutlet). Undo is one level deep.
//
// Typed text is single-byte: a key's Unicode value is typed only when it is
// 32-126 or 160-255, and it is tested before a selection is erased, so a
// refused key (Esc, a control character, a letter in a numeric field)
// leaves the text alone. Pasted characters pass the same test. The node
// scrolls its text so that the caret stays inside the rectangle.
//
// The subclasses change the filter, the value conversion, the keys or the
// drawing: numeric (digits, '.', '-', Up/Down step the value), integer,
// constrained integer and numeric (a digit count, integer also a range),
// password (drawn and measured as '*' only; its texts are wiped when it
// dies) and date (day-month-year in fixed fields).
//
// Main thread only. Every node registers with the global keyboard handler
// manager and the global task manager for its life; it is owned like any
// node (LuTypedNode).

#include <SDL/SDL.h>

#include <ctime>

#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/lustring.h"
#include "foundation/task.h"
#include "foundation/text_editing.h"
#include "nodes/text_node.h"

class LuEditNode : public LuTextNode, public LuKeyboardHandler, public LuTask, protected LuTextEditing::Host {
 public:
  // Sized to its text like a size-to-text node.
  LuEditNode(LuFont* font, const LuColor& colour, const char* text);
  // On the given rectangle: neither filled nor framed, filled, or filled and
  // framed with a 1-pixel frame.
  LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const char* text);
  LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
             const char* text);
  LuEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
             const LuColor& frame, const char* text);
  ~LuEditNode() override;

  void Draw(LuCanvas& canvas) override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  // Draws `count` characters from `start` (clamped to the text), inverted
  // when selected.
  virtual void DrawText(LuCanvas& canvas, int x, int y, bool selected, unsigned start, unsigned count);
  // Reports a pending change on mDeferredTextOutlet.
  void PerformTask(unsigned elapsed, unsigned calls) override;
  // The width of `count` characters from `start`, both clamped to the text;
  // 0 without font.
  virtual int TextWidth(unsigned start, unsigned count);
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  // Takes the keyboard focus and selects the whole text.
  void SetFocus() override;
  void LooseFocus() override;
  // Whether a typed character may be inserted; the base takes every one.
  bool FilterChar(char c) override;
  // After every key edit: moves the undo copies on and reports the text.
  virtual void Changed();

  const char* GetText() const { return mText.c_str(); }
  // Nothing when equal; else the text (null counts as empty) and both undo
  // copies become `text`, the selection ends, the caret goes to the start or
  // the end, and mTextOutlet is told. The rectangle is not re-fitted.
  void SetText(const char* text, bool caretAtStart = false);
  // The caret index nearest to pointer x (parent space).
  unsigned FindPosition(int x);
  void MoveCaretRight();
  void MoveCaretLeft();
  void SetReadOnly(bool readOnly) { mEditing.readOnly = readOnly; }

  unsigned GetCaret() const { return mEditing.caret; }
  bool IsSelecting() const { return mEditing.selecting; }
  unsigned SelectionStart() const { return mEditing.SelectionStart(); }
  unsigned SelectionEnd() const { return mEditing.SelectionEnd(); }

  LuEventOutlet mTextOutlet;          // const char*: the text after each change
  LuEventOutlet mDeferredTextOutlet;  // const char*: at most once per task pass
  LuEventOutlet mReturnOutlet;        // bool true: Return or keypad Enter
  LuEventObserver mEditTextObserver;  // const char*: SetText(value, true)

 protected:
  // The initialisation of the forms on a rectangle.
  LuEditNode(const Shape& shape, LuFont* font, const LuColor& colour, int textX, int textY, const char* text);

  void EditTextCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback EditTextStaticCallback = LuMemberCallback<&LuEditNode::EditTextCallback>;

  // The clipboard keys, shared with the date node.
  bool PasteKey();
  bool CopyKey(bool cut, bool checkReadOnly);
  // Ctrl+Z: back to the text before the last change, unless read-only.
  void Undo();
  // Re-fits the rectangle, runs Changed and redraws.
  void ChangePath();
  // Limits the caret and the anchor to the text.
  void SettleCaret();
  // Overwrites the node's text copies before they are freed or replaced.
  void WipeTexts();
  // Whether copying and cutting may hand the text out (not a password).
  bool ExposesText() const override { return true; }
  // The caret steps of the editing model, over the drawn widths: past
  // zero-width characters, one character without a font.
  unsigned CaretLeft(const Lustring& text, unsigned caret) override;
  unsigned CaretRight(const Lustring& text, unsigned caret) override;

  // Text, caret, anchor, selection and read-only state; the key table.
  LuTextEditing mEditing;
  int mMouseX = 0;
  int mMouseY = 0;
  bool mPendingChange = false;
  Lustring mUndoText;
  Lustring mLastText;
};

// Digits, '.' and '-'; Up and Down (with focus) step the integer value.
class LuNumericEditNode : public LuEditNode {
 public:
  using LuEditNode::LuEditNode;

  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool FilterChar(char c) override;
  // Reports the values instead of the text.
  void Changed() override;

  // The integer at the text's start, as atoi reads it, saturated to the int
  // range; 0 when there is none.
  int GetValue() const;
  // The number at the text's start, as atof reads it, limited to the float
  // range.
  float GetFloatValue() const;
  // SetText with "%d" (caret at the end), then mIntValueOutlet.
  void SetValue(int value);
  // SetText with "%.2f", then mFloatValueOutlet.
  void SetValue(float value);

  LuEventOutlet mIntValueOutlet;    // int
  LuEventOutlet mFloatValueOutlet;  // float
};

// Digits only. A value of 0 or more becomes the initial text.
class LuIntegerEditNode : public LuNumericEditNode {
 public:
  LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, int value);
  LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                    int value);
  LuIntegerEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                    const LuColor& frame, int value);

  bool FilterChar(char c) override;
};

// Digits while the text is shorter than the digit count (0 to 9); a typed
// value outside [min, max] is replaced by the nearer limit. The limits
// start at 0 and the largest number of that many digits and are not applied
// to the initial value.
class LuConstrainedIntegerEditNode : public LuIntegerEditNode {
 public:
  LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, int value);
  LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, const LuColor& fill, int value);
  LuConstrainedIntegerEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, const LuColor& fill, const LuColor& frame, int value);

  bool FilterChar(char c) override;
  void Changed() override;
  void SetMinMaxValue(int min, int max);
  // Limits back to 0 and the largest number of the digit count.
  void Init();

  int mMaxDigits;
  int mMaxValue = 0;
  int mMinValue = 0;
};

// Digits while the text is shorter than the digit count (0 to 9).
class LuConstrainedNumericEditNode : public LuNumericEditNode {
 public:
  LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, const char* text);
  LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, const LuColor& fill, const char* text);
  LuConstrainedNumericEditNode(int maxDigits, LuFont* font, const LuColor& colour, const LuRect& rect, int textX,
                               int textY, const LuColor& fill, const LuColor& frame, const char* text);

  bool FilterChar(char c) override;

  int mMaxDigits;
};

// Shows and measures every character as '*'; copying and cutting do
// nothing. The node's text copies are overwritten when it is destroyed.
class LuPasswordNode : public LuEditNode {
 public:
  LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const char* text);
  LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                 const char* text);
  LuPasswordNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                 const LuColor& frame, const char* text);
  ~LuPasswordNode() override;

  void DrawText(LuCanvas& canvas, int x, int y, bool selected, unsigned start, unsigned count) override;
  int TextWidth(unsigned start, unsigned count) override;

 protected:
  bool ExposesText() const override { return false; }

 private:
  void ReserveRoom();
};

// A date as "dd-mm-yyyy" in three fields: typing overwrites a full field
// and steps over the dashes, which cannot be erased. A null or empty text
// becomes today's date (not reported).
class LuDateEditNode : public LuEditNode {
 public:
  LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const char* text);
  LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                 const char* text);
  LuDateEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY, const LuColor& fill,
                 const LuColor& frame, const char* text);

  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  // Takes the focus with the caret at 0 and no selection.
  void SetFocus() override;
  bool FilterChar(char c) override;

  // The local date of t (0: now), "%d-%m-%Y"; the date of now is not
  // reported on the deferred outlet.
  void SetDate(unsigned t);
  // 0 for an empty text, 1 when it starts with '-', else the leading number.
  int GetDay() const;
  // The number after the first '-'; 1 when there is none.
  int GetMonth() const;
  // The number after the second '-' (up to 99 counts from 2000); 1970 when
  // there is none.
  int GetYear() const;
  // Now, with the text's year, month and day.
  time_t GetDate() const;
  // "{d 'yyyy-mm-dd'}".
  Lustring GetOdbcDate() const;

 private:
  void TypeDateChar(int c);
};

#endif
