// The editing model of the text fields, driven by keys alone: no font, node
// or window. The host steps the caret one character and filters by a rule
// the case names.

#include "foundation/text_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One key press as the model receives it: key code, modifiers and Unicode value, which is 0 when
// the press carries none.
struct Key {
  int key;
  int mod;
  unsigned short uni;
};

// Below 128 the SDL key code equals the character; above that the key is 0, so only the Unicode
// value can type it.
Key Char(unsigned short c) { return {c < 128 ? static_cast<int>(c) : 0, 0, c}; }
Key Plain(int key) { return {key, 0, 0}; }
Key Shifted(int key) { return {key, KMOD_LSHIFT, 0}; }
// Takes a lower-case letter and gives the control code that comes with it: 'a' gives 1, 'x' gives
// 24, 'z' gives 26.
Key Ctrl(int key) { return {key, KMOD_LCTRL, static_cast<unsigned short>(key - 'a' + 1)}; }

// The rules by which TestHost accepts or refuses a typed character.
enum Filter { kAny, kDigits, kThreeAtMost };

// One character per caret step; lines of three characters for Up and Down.
struct TestHost final : LuTextEditing::Host {
  // Only a reference is kept, so the text must outlive the host, and the filter sees each edit at
  // once.
  explicit TestHost(const Lustring& t) : text(t) {}
  // From caret 6 this goes to 3; a caret below 3 is on the first line and stays. CaretDown
  // likewise stays when fewer than three characters follow.
  unsigned CaretUp(const Lustring&, unsigned caret) override { return caret >= 3 ? caret - 3 : caret; }
  unsigned CaretDown(const Lustring& t, unsigned caret) override { return caret + 3 <= t.length() ? caret + 3 : caret; }
  // The length rule reads the text at the moment of the call. With "abc" fully selected, a 'd'
  // passes only if the selection is already out of the text when the model asks; after a refusal
  // the model must have the selected text back in place.
  bool FilterChar(char c) override {
    if (filter == kDigits) return c >= '0' && c <= '9';
    if (filter == kThreeAtMost) return text.length() < 3;
    return true;
  }
  const Lustring& text;
  Filter filter = kAny;
};

using Edit = LuTextEditing::Edit;

// Each case starts from fresh text and a fresh model. Only the result of the last key is compared;
// the keys before it set the scene and show only through the final text, caret and selection.
TEST(TextEditing, KeysEditBothKindsOfField) {
  struct Case {
    const char* name;
    bool multiline;
    const char* start;
    bool selectAll;  // else the caret at the end, nothing selected
    Filter filter;
    std::vector<Key> keys;
    // kIgnored leaves the key to others, while kTaken uses it without an edit. kChanged does not
    // prove that the text differs: on a single line, Backspace at the start reports it with "ab"
    // untouched.
    Edit last;  // what the last key did
    std::string text;
    unsigned caret;
    // This can be true with nothing between the two ends: Shift+Left followed by Shift+Right
    // returns the caret to its anchor but keeps the selection open, which the two Backspace cases
    // with an empty selection rely on.
    bool selecting;
  } cases[] = {
      {"typing replaces the selection", false, "abc", true, kAny, {Char('x')}, LuTextEditing::kChanged, "x", 1, false},
      {"lines too", true, "abc", true, kAny, {Char('x')}, LuTextEditing::kChanged, "x", 1, false},
      {"a refused character keeps the selected text",
       false,
       "abc",
       true,
       kDigits,
       {Char('x')},
       LuTextEditing::kIgnored,
       "abc",
       3,
       true},
      {"the filter judges the text without the selection",
       false,
       "abc",
       true,
       kThreeAtMost,
       {Char('d')},
       LuTextEditing::kChanged,
       "d",
       1,
       false},
      {"a full field takes nothing more",
       false,
       "abc",
       false,
       kThreeAtMost,
       {Char('d')},
       LuTextEditing::kIgnored,
       "abc",
       3,
       false},
      {"Esc is no character", true, "abc", true, kAny, {Char(27)}, LuTextEditing::kIgnored, "abc", 3, true},
      {"U+0100 is refused", false, "abc", false, kAny, {Char(0x100)}, LuTextEditing::kIgnored, "abc", 3, false},
      {"Latin-1 is typed", true, "abc", false, kAny, {Char(0xE9)}, LuTextEditing::kChanged, "abc\xE9", 4, false},
      {"a single line types no key without Unicode",
       false,
       "ab",
       false,
       kAny,
       {Plain('c')},
       LuTextEditing::kIgnored,
       "ab",
       2,
       false},
      {"lines type the key itself, Shift for capitals",
       true,
       "ab",
       false,
       kAny,
       {Plain('c'), Shifted('d')},
       LuTextEditing::kChanged,
       "abcD",
       4,
       false},
      {"Return is reported on a single line",
       false,
       "ab",
       false,
       kAny,
       {Plain(SDLK_RETURN)},
       LuTextEditing::kReturn,
       "ab",
       2,
       false},
      {"Return breaks a line",
       true,
       "ab",
       false,
       kAny,
       {Plain(SDLK_LEFT), Plain(SDLK_RETURN)},
       LuTextEditing::kChanged,
       "a\nb",
       2,
       false},
      {"Tab is left to others", true, "ab", false, kAny, {Plain(SDLK_TAB)}, LuTextEditing::kIgnored, "ab", 2, false},
      {"Backspace at the start still counts on a single line",
       false,
       "ab",
       false,
       kAny,
       {Plain(SDLK_HOME), Plain(SDLK_BACKSPACE)},
       LuTextEditing::kChanged,
       "ab",
       0,
       false},
      {"but not on several",
       true,
       "ab",
       false,
       kAny,
       {Plain(SDLK_HOME), Plain(SDLK_BACKSPACE)},
       LuTextEditing::kTaken,
       "ab",
       0,
       false},
      {"Delete at the end on several lines",
       true,
       "ab",
       false,
       kAny,
       {Plain(SDLK_DELETE)},
       LuTextEditing::kTaken,
       "ab",
       2,
       false},
      {"Delete in the middle",
       true,
       "abc",
       false,
       kAny,
       {Plain(SDLK_HOME), Plain(SDLK_DELETE)},
       LuTextEditing::kChanged,
       "bc",
       0,
       false},
      {"Backspace with an empty selection ends it on a single line",
       false,
       "abc",
       false,
       kAny,
       {Shifted(SDLK_LEFT), Shifted(SDLK_RIGHT), Plain(SDLK_BACKSPACE)},
       LuTextEditing::kChanged,
       "abc",
       3,
       false},
      {"and erases the character before on several",
       true,
       "abc",
       false,
       kAny,
       {Shifted(SDLK_LEFT), Shifted(SDLK_RIGHT), Plain(SDLK_BACKSPACE)},
       LuTextEditing::kChanged,
       "ab",
       2,
       false},
      {"Shift+Left selects, Left collapses to the start",
       false,
       "abcd",
       false,
       kAny,
       {Shifted(SDLK_LEFT), Shifted(SDLK_LEFT), Plain(SDLK_LEFT)},
       LuTextEditing::kTaken,
       "abcd",
       2,
       false},
      {"Right collapses to the end",
       true,
       "abcd",
       true,
       kAny,
       {Plain(SDLK_RIGHT)},
       LuTextEditing::kTaken,
       "abcd",
       4,
       false},
      {"Shift+Home selects to the start",
       false,
       "abcd",
       false,
       kAny,
       {Shifted(SDLK_HOME)},
       LuTextEditing::kTaken,
       "abcd",
       0,
       true},
      {"Ctrl+A selects everything",
       true,
       "abcd",
       false,
       kAny,
       {Plain(SDLK_HOME), Ctrl('a')},
       LuTextEditing::kTaken,
       "abcd",
       4,
       true},
      {"Up and Down are no keys on a single line",
       false,
       "abcdef",
       false,
       kAny,
       {Plain(SDLK_UP)},
       LuTextEditing::kIgnored,
       "abcdef",
       6,
       false},
      {"they move a line on several",
       true,
       "abcdef",
       false,
       kAny,
       {Plain(SDLK_UP)},
       LuTextEditing::kTaken,
       "abcdef",
       3,
       false},
      {"Shift+Down selects a line",
       true,
       "abcdef",
       false,
       kAny,
       {Plain(SDLK_HOME), Shifted(SDLK_DOWN)},
       LuTextEditing::kTaken,
       "abcdef",
       3,
       true},
      {"Ctrl+Z asks a single line for its undo",
       false,
       "ab",
       false,
       kAny,
       {Ctrl('z')},
       LuTextEditing::kUndo,
       "ab",
       2,
       false},
      {"and is no key on several", true, "ab", false, kAny, {Ctrl('z')}, LuTextEditing::kIgnored, "ab", 2, false},
      {"cutting nothing selected is no key",
       false,
       "ab",
       false,
       kAny,
       {Ctrl('x')},
       LuTextEditing::kIgnored,
       "ab",
       2,
       false},
      {"cutting erases the selection",
       true,
       "abc",
       false,
       kAny,
       {Shifted(SDLK_LEFT), Ctrl('x')},
       LuTextEditing::kChanged,
       "ab",
       2,
       false},
  };
  for (const Case& k : cases) {
    // Declared before the host and the model because both work on this very object, so it must be
    // destroyed after them.
    Lustring text(k.start);
    TestHost host(text);
    host.filter = k.filter;
    LuTextEditing editing(text, k.multiline, host);
    // Without this call the caret stays where the constructor put it, at the end of the text.
    if (k.selectAll) editing.SelectAll();
    Edit last = LuTextEditing::kIgnored;
    for (const Key& key : k.keys)
      last = editing.Key(static_cast<SDLKey>(key.key), static_cast<SDLMod>(key.mod), key.uni);
    // The checks do not stop the loop, so the case name is added to each to tell which row failed.
    EXPECT_EQ(last, k.last) << k.name;
    EXPECT_EQ(std::string(text.c_str()), k.text) << k.name;
    EXPECT_EQ(editing.caret, k.caret) << k.name;
    EXPECT_EQ(editing.selecting, k.selecting) << k.name;
  }
}

// A read-only field still uses up the editing keys, so they do not reach anything else, but lets
// plain characters go by as ignored.
TEST(TextEditing, AReadOnlyLineTakesTheEditingKeysButKeepsItsText) {
  Lustring text("abc");
  TestHost host(text);
  LuTextEditing editing(text, false, host);
  editing.readOnly = true;
  // 8 is the control code that comes with Backspace.
  EXPECT_EQ(editing.Key(SDLK_BACKSPACE, KMOD_NONE, 8), LuTextEditing::kTaken);
  EXPECT_EQ(editing.Key(SDLK_x, KMOD_NONE, 'x'), LuTextEditing::kIgnored);
  editing.SelectAll();
  // 24 is the control code for Ctrl+X, as Ctrl('x') would build it.
  EXPECT_EQ(editing.Key(SDLK_x, KMOD_LCTRL, 24), LuTextEditing::kTaken) << "copies, cuts nothing";
  EXPECT_STREQ(text.c_str(), "abc");
  // The selection from 0 to 3 outlived the cut, so Left collapses it to its start. Without a
  // selection the caret would have stepped from 3 to 2.
  EXPECT_EQ(editing.Key(SDLK_LEFT, KMOD_NONE, 0), LuTextEditing::kTaken);
  EXPECT_EQ(editing.caret, 0u);
}

// The owner of the text may assign to it without telling the model, so the model has to bring its
// positions back into range when the next key comes.
TEST(TextEditing, ATextReplacedBehindTheModelKeepsTheCaretInside) {
  Lustring text("abcdef");
  TestHost host(text);
  LuTextEditing editing(text, true, host);
  // Puts both ends out of range for what follows: the caret is at 6 from construction and the
  // anchor is set to 6, while the new text has only two characters.
  editing.StartSelection();
  editing.anchor = 6;
  text = "ab";
  // The positions are pulled back to 2, the new end, before the insertion, so 'c' lands behind
  // "ab" and the caret ends at 3.
  EXPECT_EQ(editing.Key(SDLK_c, KMOD_NONE, 'c'), LuTextEditing::kChanged);
  EXPECT_STREQ(text.c_str(), "abc");
  EXPECT_EQ(editing.caret, 3u);
}

// A press places the caret; with Shift it extends the selection from the
// anchor it had, or from the old caret.
TEST(TextEditing, PressesPlaceTheCaretAndShiftPressesExtend) {
  Lustring text("abcdef");
  TestHost host(text);
  LuTextEditing editing(text, false, host);
  // The argument chooses the end at which the caret starts: true gives 0, false gives the length,
  // 6 here, as checked at the bottom.
  editing.Reset(true);
  EXPECT_EQ(editing.caret, 0u);
  editing.Place(2, false);
  // No selection is open yet, so the old caret, 2, becomes the anchor and the selection runs from
  // 2 to 5.
  editing.Place(5, true);
  EXPECT_TRUE(editing.selecting);
  EXPECT_EQ(editing.SelectionStart(), 2u);
  EXPECT_EQ(editing.SelectionEnd(), 5u);
  // The caret crosses to the left of the anchor. SelectionStart and SelectionEnd give the two in
  // rising order, so 1 is the start and the anchor, 2, is now the end.
  editing.Place(1, true);
  EXPECT_EQ(editing.SelectionStart(), 1u);
  EXPECT_EQ(editing.SelectionEnd(), 2u) << "the anchor stays";
  // A press without Shift closes the selection and only moves the caret.
  editing.Place(4, false);
  EXPECT_FALSE(editing.selecting);
  EXPECT_EQ(editing.caret, 4u);
  editing.SelectAll();
  // Reset must also close an open selection and not just move the caret.
  editing.Reset(false);
  EXPECT_FALSE(editing.selecting);
  EXPECT_EQ(editing.caret, 6u);
  EXPECT_EQ(editing.anchor, 0u);
}

// LuTypedChar gives the character a press types, or -1 for none. A Unicode value decides alone
// when there is one: 0x20AC is refused even with the key 'x' and the fallback on. Codes such as 27
// and 0x9F are refused as controls, while 0xFF is accepted.
TEST(TextEditing, TypedCharactersFromUnicodeOrTheKey) {
  struct Case {
    int key;
    bool shift;
    unsigned short unicode;
    // Lets the key code stand in when the Unicode value is 0. Shift then turns only letters into
    // capitals: 'a' gives 'A', but '1' stays '1', since the shifted sign depends on the keyboard
    // layout.
    bool fallback;
    // An int, so that the character 0xFF stays 255 and cannot be mistaken for the -1 that means no
    // character.
    int typed;
  } cases[] = {
      {'a', false, 'a', false, 'a'},      {'a', false, 0, false, -1},        {'a', false, 0, true, 'a'},
      {'a', true, 0, true, 'A'},          {'1', true, 0, true, '1'},         {SDLK_UP, false, 0, true, -1},
      {0, false, 0xFF, false, 0xFF},      {0, false, 0x9F, true, -1},        {'x', false, 0x20AC, true, -1},
      {SDLK_ESCAPE, false, 27, true, -1}, {SDLK_DELETE, false, 0, true, -1},
  };
  for (const Case& c : cases) {
    // The inputs are printed as numbers because the rows have no names.
    EXPECT_EQ(LuTypedChar(static_cast<SDLKey>(c.key), c.shift, c.unicode, c.fallback), c.typed)
        << c.key << " " << c.unicode << " " << c.fallback;
  }
}

}  // namespace
