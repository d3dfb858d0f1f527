#ifndef LUMORA_RICHTEXT_MULTILINE_TEXT_H
#define LUMORA_RICHTEXT_MULTILINE_TEXT_H

// Plain text word-wrapped inside a rectangle (LuMultilineTextNode), and a
// multi-line editor over it (LuMultilineEditNode).
//
// Wrapping: a line breaks at CR or LF, or, when the next character would
// pass the available width (the rectangle's width less the text x offset),
// at the line's last blank; a word without a blank is cut one character
// before the last one that fitted, keeping at least one. After a line the
// text node skips every blank, CR and LF (several line ends make one
// break); the edit node skips blanks and at most one CR and one LF (so an
// empty line stays). A rectangle width of 0 at construction makes the width
// follow the longest line, a height of 0 makes the height follow the lines.
//
// Texts are single-byte. The font is not owned; without one nothing is laid
// out or drawn. Main thread only.

#include "foundation/containers.h"
#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/lustring.h"
#include "foundation/task.h"
#include "foundation/text_editing.h"
#include "graphics/font.h"
#include "nodes/rectangle_node.h"

class LuMultilineTextNode : public LuRectangleNode {
 public:
  enum { kAlignLeft = 0, kAlignRight = 1, kAlignCentre = 2 };

  LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text, int alignment = 0);
  LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill, const char* text,
                      int alignment = 0);
  LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, const LuColor& fill,
                      const LuColor& frame, const char* text, int alignment = 0);
  LuMultilineTextNode(LuFont* font, const LuColor& colour, const LuRect& rect, int textX, int textY,
                      const LuColor& fill, const LuColor& frame, const char* text, int alignment = 0);
  ~LuMultilineTextNode() override;

  void Draw(LuCanvas& canvas) override;

  // Stores the text (null counts as empty), redraws and lays it out.
  void SetText(const char* text);
  const char* GetText() const { return mText.c_str(); }
  // Redraws only when red, green or blue change.
  void SetColor(const LuColor& colour);
  void Reformat();
  void AddLine(unsigned position);

  // Lines: start of line i is LineStart(i); LineStart(LineCount()) is the
  // end of the text.
  int LineCount() const { return mLines.size > 0 ? static_cast<int>(mLines.size) - 1 : 0; }
  unsigned LineStart(int i) const { return mLines.data[i]; }
  LuFont* GetFont() const { return mFont; }

  LuEventObserver mSetTextObserver;     // const char*: SetText
  LuEventObserver mAppendTextObserver;  // const char*: appends
  // LuPoint: the rectangle's bottom-right corner after each layout of an
  // auto-height node with a font (takes the place of the node's bounds
  // outlet).
  LuEventOutlet mBoundsOutlet;

 protected:
  void SetTextCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback SetTextStaticCallback = LuMemberCallback<&LuMultilineTextNode::SetTextCallback>;
  // Appends; a text then longer than 2000 characters loses its first 1000.
  virtual void AppendTextCallback(const char* const& text, void* sender);
  static constexpr LuEventCallback AppendTextStaticCallback =
      LuMemberCallback<&LuMultilineTextNode::AppendTextCallback>;

  short Width(unsigned start, unsigned length) const;
  int FontHeight() const;
  // Draws line `line` at x, from `start` for `length` characters.
  void DrawPiece(LuCanvas& canvas, int x, int y, unsigned start, unsigned length, bool highlight);
  int LineY(int line) const;

  Lustring mText;
  int mTextX = 0;
  int mTextY = 0;
  int mAlignment;
  LuFont* mFont;
  LuColor mColor;
  Luvector<unsigned> mLines;
  bool mAutoHeight;
  bool mAutoWidth;
  bool mDisplayMode = true;

 private:
  // The initialisation every form shares.
  LuMultilineTextNode(const Shape& shape, LuFont* font, const LuColor& colour, int textX, int textY, const char* text,
                      int alignment);
  void Init(const char* text);
};

// A multi-line editor: caret, selection, keys, mouse selection, clipboard
// keys, through the editing model of the text fields (multi-line rules,
// foundation/text_editing.h). It takes keys only while it has the focus,
// and types only the printable characters 32..126 and 160..255.
// mChangedOutlet sends the text after every change, mDeferredChangedOutlet
// at most once per main-loop pass. Registers with the global keyboard and
// task managers.
class LuMultilineEditNode : public LuMultilineTextNode,
                            public LuKeyboardHandler,
                            public LuTask,
                            protected LuTextEditing::Host {
 public:
  LuMultilineEditNode(LuFont* font, const LuColor& colour, const LuRect& rect, const char* text);
  ~LuMultilineEditNode() override;

  void Draw(LuCanvas& canvas) override;
  bool HandleMouseMove(LuNodeView& view, int x, int y) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override;

  void PerformTask(unsigned elapsed, unsigned calls) override;
  virtual short TextWidth(unsigned start, unsigned length);
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  // Takes the focus and selects the whole text.
  void SetFocus() override;
  void LooseFocus() override;
  // Whether a typed character is accepted (all printable ones here).
  bool FilterChar(char c) override;
  virtual void Changed();

  // Does nothing for an equal text; the selection ends; nothing is sent.
  void SetText(const char* text, bool caretToStart);
  const char* GetText() const { return mText.c_str(); }

  unsigned CaretLine(unsigned position) const;
  LuPoint CaretPoint(unsigned unused) const;
  unsigned FindPosition(int x, int y) const;
  void MoveCaretLeft();
  void MoveCaretRight();

  unsigned Caret() const { return mEditing.caret; }
  unsigned Anchor() const { return mEditing.anchor; }
  bool HasSelection() const { return mEditing.selecting; }
  // Selects from anchor to caret; PlaceCaret moves the caret and ends the
  // selection (both kept inside the text).
  void SetSelection(unsigned anchor, unsigned caret);
  void PlaceCaret(unsigned position);

  LuEventOutlet mChangedOutlet;          // const char*
  LuEventOutlet mDeferredChangedOutlet;  // const char*

 protected:
  void AppendTextCallback(const char* const& text, void* sender) override;
  // The caret steps of the editing model, over the laid-out lines.
  unsigned CaretLeft(const Lustring& text, unsigned caret) override;
  unsigned CaretRight(const Lustring& text, unsigned caret) override;
  unsigned CaretUp(const Lustring& text, unsigned caret) override;
  unsigned CaretDown(const Lustring& text, unsigned caret) override;

  // Text, caret, anchor and selection; the key table.
  LuTextEditing mEditing;
  int mMouseX = 0;
  int mMouseY = 0;
  bool mChangePending = false;
};

#endif
