/*
 * Turns key presses into edits of a text owned by the caller. Key first limits the caret and
 * anchor to the text, then tries the editing keys, the Ctrl shortcuts and last a typed character;
 * its result tells the owner whether to redraw, report or undo. The selection is just the span
 * between anchor and caret, so code that moves the caret must set the anchor before and read the
 * span's ends before changing either. The host decides caret steps and accepted characters.
 */
#include "foundation/text_editing.h"

#include <algorithm>

#include "foundation/platform_services.h"

// The gap from 127 to 159 holds DEL and the C1 control codes.
bool LuEditTypable(unsigned short unicode) {
  return (unicode >= 32 && unicode <= 126) || (unicode >= 160 && unicode <= 255);
}

int LuTypedChar(SDLKey key, bool shift, unsigned short unicode, bool keyFallback) {
  // A nonzero Unicode value decides alone: Esc arrives as 27 and is refused without trying the key
  // fallback.
  if (unicode) return LuEditTypable(unicode) ? (unicode & 0xFF) : -1;
  if (!keyFallback || key < 32 || key > 126) return -1;
  int c = key;
  if (shift && c >= 'a' && c <= 'z') c = c - 'a' + 'A';
  return c;
}

void LuWipeText(Lustring& s) {
  const unsigned capacity = s.capacity();
  // Runs to the capacity, not the length, to reach bytes left behind by earlier, longer contents.
  // The callers here wipe local copies just before these are destroyed.
  for (unsigned i = 0; i <= capacity; ++i) s[i] = 0;
}

// The test at 0 keeps the unsigned position from wrapping.
unsigned LuTextEditing::Host::CaretLeft(const Lustring&, unsigned from) { return from > 0 ? from - 1 : 0; }

unsigned LuTextEditing::Host::CaretRight(const Lustring& shown, unsigned from) {
  return from < shown.length() ? from + 1 : from;
}

LuTextEditing::LuTextEditing(Lustring& edited, bool multiline, Host& host)
    : text(edited), caret(edited.length()), mMultiline(multiline), mHost(host) {}

// ---------------------------------------------------------------------------
// Caret, selection and insertion

void LuTextEditing::Settle() {
  const unsigned length = text.length();
  caret = std::min(caret, length);
  anchor = std::min(anchor, length);
}

void LuTextEditing::StartSelection() {
  selecting = true;
  anchor = caret;
}

void LuTextEditing::SelectAll() {
  anchor = 0;
  selecting = true;
  caret = text.length();
}

void LuTextEditing::Reset(bool caretToStart) {
  selecting = false;
  anchor = 0;
  caret = caretToStart ? 0 : text.length();
}

void LuTextEditing::Place(unsigned position, bool extend) {
  // Must come before the caret moves, since the anchor is taken from it: caret 3 and an extending
  // press at 8 select 3 to 8.
  if (extend && !selecting) StartSelection();
  caret = position;
  if (!extend) selecting = false;
}

void LuTextEditing::EraseSelection() {
  // Both ends are read before the caret and anchor change, as they are computed from them. Paste
  // and Copy can get here without Settle, hence the limit on the end. With "abcdef", anchor 4 and
  // caret 1, three characters go, leaving "aef" and the caret at 1.
  const unsigned start = SelectionStart();
  const unsigned end = std::min(SelectionEnd(), text.length());
  if (start < end) text.erase(start, end - start);
  caret = std::min(start, text.length());
  anchor = mMultiline ? caret : 0;
  selecting = false;
}

void LuTextEditing::InsertFiltered(const char* s) {
  for (const char* p = s; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    // The filter is asked after the earlier characters went in, so a host that looks at the text
    // sees it grow.
    if (!LuEditTypable(c) || !mHost.FilterChar(static_cast<char>(c))) continue;
    text.insert(caret, 1, static_cast<char>(c));
    ++caret;
  }
}

bool LuTextEditing::Paste() {
  Lustring pasted = CopyFromClipboard();
  // Tested before the selection is erased, so an empty clipboard costs the user nothing.
  if (pasted.empty()) return false;
  if (selecting) EraseSelection();
  if (mMultiline) {
    text.insert(caret, pasted.c_str());
    caret += pasted.length();
  } else {
    InsertFiltered(pasted.c_str());
  }
  return true;
}

bool LuTextEditing::Copy(bool cut, bool checkReadOnly) {
  if (!selecting || !mHost.ExposesText()) return false;
  const unsigned start = SelectionStart();
  const unsigned end = std::min(SelectionEnd(), text.length());
  // Limiting the end can put it below the start; the test keeps the unsigned difference from
  // wrapping.
  Lustring part(text, start, end > start ? end - start : 0);
  CopyToClipboard(part);
  LuWipeText(part);
  // False here means the text is unchanged, not that copying failed. A cut on a checked read-only
  // field ends as a plain copy.
  if (!cut || (checkReadOnly && readOnly)) return false;
  EraseSelection();
  return true;
}

// A typed character replaces the selection. The filter judges the text as
// it will be once the selection is gone (a full constrained field with
// everything selected takes a digit); a refused character leaves the text
// and the selection as they were.
bool LuTextEditing::Type(char c) {
  if (selecting) {
    const unsigned start = SelectionStart();
    const unsigned end = std::min(SelectionEnd(), text.length());
    Lustring erased(text, start, end > start ? end - start : 0);
    const unsigned oldCaret = caret, oldAnchor = anchor;
    // FilterChar receives only the character, so the selection is really removed for the trial and
    // put back on refusal. With "123" fully selected in a field limited to three characters, the
    // filter sees an empty text and can take a digit.
    EraseSelection();
    const bool taken = mHost.FilterChar(c);
    if (!taken) {
      text.insert(start, erased.c_str());
      caret = oldCaret;
      anchor = oldAnchor;
      selecting = true;
    }
    LuWipeText(erased);
    if (!taken) return false;
  } else if (!mHost.FilterChar(c)) {
    return false;
  }
  text.insert(caret, 1, c);
  ++caret;
  return true;
}

// ---------------------------------------------------------------------------
// Keys

// An arrow key: with Shift the caret goes to `to` and the selection follows
// (it starts at the caret); without it a selection collapses to the side
// of the key, and with none the caret goes to `to`.
void LuTextEditing::Step(bool shift, bool backwards, unsigned to) {
  if (shift && !selecting) StartSelection();
  if (selecting && !shift) {
    // The caret lands on the selection's edge and `to` is dropped: with 2 to 5 selected, Left
    // gives 2 and Right gives 5. Up and Down collapse the same way instead of moving a line.
    caret = backwards ? SelectionStart() : SelectionEnd();
    selecting = false;
  } else {
    caret = to;
  }
}

LuTextEditing::Edit LuTextEditing::Erase(bool back) {
  const unsigned before = caret;
  if (!mMultiline) {
    if (readOnly) return kTaken;
    if (selecting) {
      EraseSelection();
    } else if (back) {
      // The host may step over several characters at once, such as zero-width ones, so everything
      // between the new and old caret is erased.
      caret = mHost.CaretLeft(text, caret);
      if (caret < before) text.erase(caret, before - caret);
    } else {
      const unsigned right = mHost.CaretRight(text, caret);
      if (right > before) text.erase(before, right - before);
      caret = before;
    }
    return kChanged;
  }
  // An empty selection does not use up the key here: it is ended below and one character is erased
  // as usual.
  if (selecting && SelectionStart() != SelectionEnd()) {
    EraseSelection();
    return kChanged;
  }
  // Past this test there is a character to erase on the chosen side, which the before + 1 below
  // relies on.
  if (back ? caret == 0 : caret >= text.length()) return kTaken;
  selecting = false;
  if (back) {
    caret = mHost.CaretLeft(text, caret);
    text.erase(caret, before - caret);
  } else {
    // At least the character after the caret goes.
    const unsigned right = mHost.CaretRight(text, caret);
    const unsigned to = right > before ? right : before + 1;
    text.erase(before, to - before);
  }
  return kChanged;
}

LuTextEditing::Edit LuTextEditing::Key(SDLKey key, SDLMod modifiers, unsigned short unicode) {
  // The owner may have replaced the text since the last key; the positions must fit before they
  // are used to insert or erase.
  Settle();
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;

  switch (key) {
    case SDLK_TAB:
      return kIgnored;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (!mMultiline) return kReturn;
      if (selecting) EraseSelection();
      text.insert(caret, 1, '\n');
      ++caret;
      return kChanged;
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
      return Erase(key == SDLK_BACKSPACE);
    case SDLK_UP:
    case SDLK_DOWN:
      // On a single line the arrow falls through to the typing test, where without a Unicode value
      // it ends as kIgnored, left to other handlers.
      if (!mMultiline) break;
      Step(shift, key == SDLK_UP, key == SDLK_UP ? mHost.CaretUp(text, caret) : mHost.CaretDown(text, caret));
      return kTaken;
    case SDLK_LEFT:
    case SDLK_RIGHT:
      Step(shift, key == SDLK_LEFT, key == SDLK_LEFT ? mHost.CaretLeft(text, caret) : mHost.CaretRight(text, caret));
      return kTaken;
    case SDLK_HOME:
    case SDLK_END:
      // Unlike Step, these go to the end of the whole text even when a selection is being dropped.
      if (shift && !selecting) StartSelection();
      caret = key == SDLK_HOME ? 0 : text.length();
      if (!shift) selecting = false;
      return kTaken;
    default:
      break;
  }

  if (ctrl) {
    if (key == SDLK_z && !mMultiline) return kUndo;
    if (key == SDLK_a) {
      SelectAll();
      return kTaken;
    }
    // Read-only is tested first, so Paste never runs then; the key still counts as taken.
    if (key == SDLK_v) return !readOnly && Paste() ? kChanged : kTaken;
    // A single line copies an empty selection too; several lines only a
    // non-empty one.
    if ((key == SDLK_c || key == SDLK_x) && selecting && (!mMultiline || SelectionStart() != SelectionEnd())) {
      // Copy returns true only after erasing, so Ctrl+C gives kTaken and a completed cut gives
      // kChanged.
      return Copy(key == SDLK_x, true) ? kChanged : kTaken;
    }
  }

  // Typing: the character is tested first, so a refused key (Esc, a control
  // character) leaves a selected text alone.
  const int c = LuTypedChar(key, shift, unicode, mMultiline);
  if (c < 0 || readOnly) return kIgnored;
  return Type(static_cast<char>(c)) ? kChanged : kIgnored;
}
