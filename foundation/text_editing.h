#ifndef LUMORA_FOUNDATION_TEXT_EDITING_H
#define LUMORA_FOUNDATION_TEXT_EDITING_H

// The editing model of the text fields: a text, a caret and an anchor (the
// selection runs from min(anchor, caret) to max(anchor, caret) while
// `selecting`); a key goes in, an edit comes out. The single-line and the
// multi-line edit nodes each keep one over their own text and redraw,
// report and undo as it tells them; the model knows no font, node or
// window, so tests drive it with keys alone.
//
// What depends on the drawing comes from the host: the caret steps (past
// zero-width characters, across wrapped lines), which characters a field
// takes, and whether its text may leave through the clipboard.
//
// Texts are single-byte. The two modes share the key table; where the
// fields differ, Key says how. Main thread only.

#include <SDL/SDL.h>

#include "foundation/lustring.h"

// Whether a key's Unicode value is typed as a character: 32-126 and
// 160-255, the printable single-byte characters.
bool LuEditTypable(unsigned short unicode);

// The character a key types, or -1 for none: its Unicode value when it has
// one and that is typable; without one and with `keyFallback`, the key
// itself when it is 32-126 (with Shift, a-z become capitals).
int LuTypedChar(SDLKey key, bool shift, unsigned short unicode, bool keyFallback);

// Overwrites a string's whole buffer in place: erasing leaves copies of
// moved characters past the terminator.
void LuWipeText(Lustring& s);

class LuTextEditing {
 public:
  // What the field around the text says.
  class Host {
   public:
    // The caret one visible character left or right of `from`, and one
    // line up or down; by default one character, and a single line.
    virtual unsigned CaretLeft(const Lustring& shown, unsigned from);
    virtual unsigned CaretRight(const Lustring& shown, unsigned from);
    virtual unsigned CaretUp(const Lustring&, unsigned from) { return from; }
    virtual unsigned CaretDown(const Lustring&, unsigned from) { return from; }
    // Whether a typed or pasted character may be inserted.
    virtual bool FilterChar(char) { return true; }
    // Whether copying and cutting may hand the text out.
    virtual bool ExposesText() const { return true; }

   protected:
    ~Host() = default;
  };

  // What a key did.
  enum Edit {
    kIgnored,  // not taken: left to the other handlers
    kTaken,    // taken; the text is as it was (the caret may have moved)
    kChanged,  // the text changed (or was edited in place)
    kReturn,   // Return or keypad Enter on a single line
    kUndo,     // Ctrl+Z on a single line: the field restores its last text
  };

  // The caret starts at the text's end. The text and the host outlive the
  // model.
  LuTextEditing(Lustring& text, bool multiline, Host& host);

  // Tab is never taken. Left, Right, Home and End move the caret (Shift
  // extends the selection, without Shift a selection collapses to the side
  // of the key); Ctrl+A selects all; Ctrl+V pastes, Ctrl+C and Ctrl+X copy
  // and cut the selection; a typable character replaces the selection,
  // judged by FilterChar on the text as it will be without the selection.
  // A single line: Return is reported; Backspace and Delete erase the
  // selection or the character before or after the caret, and always count
  // as a change; pasted characters pass LuEditTypable and FilterChar; keys
  // without a Unicode value type nothing; read-only takes the editing keys
  // but changes nothing.
  // Multiple lines: Return types a line end; Up and Down move a line;
  // Backspace and Delete erase a non-empty selection, else the character
  // before or after the caret (nothing at the ends); the clipboard's text
  // is pasted as it stands; keys without a Unicode value type the key.
  Edit Key(SDLKey key, SDLMod modifiers, unsigned short unicode);

  unsigned SelectionStart() const { return anchor < caret ? anchor : caret; }
  unsigned SelectionEnd() const { return anchor < caret ? caret : anchor; }

  // Limits the caret and the anchor to the text (which its owner may have
  // replaced).
  void Settle();
  // Starts a selection at the caret.
  void StartSelection();
  void SelectAll();
  // Ends any selection, the anchor at 0, and puts the caret at the start or
  // the end of the text (after the text was replaced, or on taking focus).
  void Reset(bool caretToStart);
  // Puts the caret at `position` (a press in the text). With `extend` the
  // selection runs on from its anchor, or from the old caret when there was
  // none; without, any selection ends.
  void Place(unsigned position, bool extend);
  // Erases the selection (the caret goes to its start) and ends it; the
  // anchor goes to 0 on a single line, to the caret on several.
  void EraseSelection();
  // Inserts the characters of `s` that LuEditTypable and FilterChar take.
  void InsertFiltered(const char* s);
  // Replaces the selection by the clipboard's text; false (and nothing
  // done) when the clipboard is empty.
  bool Paste();
  // Copies the selection (not when the host keeps its text in); with `cut`
  // it is erased as well unless `checkReadOnly` and read-only. True when
  // the text changed.
  bool Copy(bool cut, bool checkReadOnly);

  Lustring& text;
  unsigned caret;
  unsigned anchor = 0;
  bool selecting = false;
  bool readOnly = false;

 private:
  void Step(bool shift, bool backwards, unsigned to);
  Edit Erase(bool back);
  bool Type(char c);

  const bool mMultiline;
  Host& mHost;
};

#endif
