// Single-line edit nodes: keys through the keyboard handler manager, the
// mouse through a node view, drawing by pixels with a tiny bitmap font.

#include "widgets/edit_nodes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/keyboard_handler.h"
#include "nodes/visual_test_support.h"
#include "widget_test_support.h"

using namespace widgettest;

namespace {

// One key press: key code, modifiers, Unicode value.
struct Key {
  // Zero for a character of 128 or above made by Char, which then reaches the node through its
  // Unicode value alone.
  int key;
  int mod;
  unsigned short uni;
};

const int kShiftMod = KMOD_LSHIFT;
const int kCtrlMod = KMOD_LCTRL;

// SDL 1.2 key codes below 128 match ASCII, so one number serves as both: Char(27) is also the Esc
// key, while Char(0xE9) has key 0 and Unicode 0xE9.
Key Char(unsigned short c) { return {c < 128 ? static_cast<int>(c) : 0, 0, c}; }
Key Plain(int key) { return {key, 0, 0}; }
Key Shifted(int key) { return {key, kShiftMod, 0}; }
// Takes a lower-case letter and gives the control code a keyboard sends with it: 'a' becomes 1,
// 'b' 2 and 'z' 26.
Key Ctrl(int key) { return {key, kCtrlMod, static_cast<unsigned short>(key - 'a' + 1)}; }

// Lines are blended: a black line may come out a shade above black.
bool Dark(uint32_t pixel) { return (pixel >> 24) < 8 && ((pixel >> 16) & 255) < 8 && ((pixel >> 8) & 255) < 8; }

// Returns whether the key was taken. The key goes to the global manager and not to a particular
// node, so a test has to focus its node first.
bool Press(const Key& k) {
  return LuKeyboardHandlerManager::GlobalKeyboardHandlerManager().ManagerHandleKeyDown(
      static_cast<SDLKey>(k.key), static_cast<SDLMod>(k.mod), k.uni);
}

// Every digit, '*' and most letters are the font's 6-pixel stand-in glyph;
// 'X' is a 10 x 10 block advancing 10.
class EditTest : public ViewFixture {
 protected:
  // The modifier state belongs to SDL and outlives a test, so it is cleared on both sides: a Shift
  // left set by a mouse test would turn later presses into selections.
  void SetUp() override {
    ViewFixture::SetUp();
    SDL_SetModState(KMOD_NONE);
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    ViewFixture::TearDown();
  }
  // There is one held slot, so focusing a second node drops the reference to the first; a pointer
  // from an earlier call should not be used after that unless something else holds the node.
  template <class T>
  T* Focused(T* node) {
    held = node;
    node->SetFocus();
    return node;
  }
  // Drops the results of the presses; a test that cares whether a key was taken calls Press
  // itself.
  void Keys(const std::vector<Key>& keys) {
    for (const Key& k : keys) Press(k);
  }

  // Members are destroyed in reverse order, so the font, declared before held, outlasts the
  // reference to a node that was built with its raw pointer.
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  LuNodePtr held;
  FakeClock clock;
};

TEST_F(EditTest, KeySequencesEditTheTextCaretAndSelection) {
  // The expected caret is a character index from 0. For "Shift+Left in the middle", End puts it at
  // 4, Left at 3 and Shift+Left at 2, with the character between 2 and 3 selected.
  struct Case {
    const char* name;
    const char* start;
    std::vector<Key> keys;
    std::string text;
    unsigned caret;
    bool selecting;
  } cases[] = {
      {"typing replaces the focus selection", "abc", {Char('x'), Char('y')}, "xy", 2, false},
      {"Esc leaves a selected text alone", "abc", {Char(27)}, "abc", 3, true},
      {"keypad Enter is Return, not text", "abc", {{SDLK_KP_ENTER, 0, 13}}, "abc", 3, true},
      {"Ctrl+B types nothing", "abc", {Ctrl('b')}, "abc", 3, true},
      {"U+0100 is refused", "abc", {Char(0x100)}, "abc", 3, true},
      {"U+0105 is refused", "abc", {Char(0x105)}, "abc", 3, true},
      {"U+0142 is refused", "abc", {Char(0x142)}, "abc", 3, true},
      {"U+20AC is refused", "abc", {Char(0x20AC)}, "abc", 3, true},
      {"Latin-1 letters are typed", "abc", {Plain(SDLK_END), Char(0xE9)}, "abc\xE9", 4, false},
      {"Backspace at the end", "abc", {Plain(SDLK_END), Plain(SDLK_BACKSPACE)}, "ab", 2, false},
      {"Delete at the start", "abc", {Plain(SDLK_HOME), Plain(SDLK_DELETE)}, "bc", 0, false},
      {"Backspace at 0 removes nothing", "abc", {Plain(SDLK_HOME), Plain(SDLK_BACKSPACE)}, "abc", 0, false},
      {"Delete at the end removes nothing", "abc", {Plain(SDLK_END), Plain(SDLK_DELETE)}, "abc", 3, false},
      {"Backspace erases the selection",
       "abcd",
       {Plain(SDLK_END), Shifted(SDLK_LEFT), Shifted(SDLK_LEFT), Plain(SDLK_BACKSPACE)},
       "ab",
       2,
       false},
      {"Shift+Left in the middle selects one",
       "abcd",
       {Plain(SDLK_END), Plain(SDLK_LEFT), Shifted(SDLK_LEFT)},
       "abcd",
       2,
       true},
      {"Left then ends it at its start",
       "abcd",
       {Plain(SDLK_END), Plain(SDLK_LEFT), Shifted(SDLK_LEFT), Plain(SDLK_LEFT)},
       "abcd",
       2,
       false},
      {"Right ends a selection at its end", "abcd", {Plain(SDLK_RIGHT)}, "abcd", 4, false},
      {"Shift+Home selects to the start", "abcd", {Plain(SDLK_END), Shifted(SDLK_HOME)}, "abcd", 0, true},
      {"Ctrl+A selects everything", "abcd", {Plain(SDLK_HOME), Ctrl('a')}, "abcd", 4, true},
      {"typing in the middle", "ad", {Plain(SDLK_HOME), Plain(SDLK_RIGHT), Char('b'), Char('c')}, "abcd", 3, false},
      {"Ctrl+V with an empty clipboard changes nothing", "abc", {Ctrl('v')}, "abc", 3, true},
      {"Tab is not taken and changes nothing", "abc", {Plain(SDLK_HOME), {SDLK_TAB, 0, 9}}, "abc", 0, false},
  };
  for (const Case& k : cases) {
    LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, ""));
    edit->SetText(k.start, false);
    // Focused ran while the node was still empty. Focusing again selects the new text, so a case
    // starts with all of it selected and the caret at its end, as the Esc row shows: caret 3,
    // selecting.
    edit->SetFocus();
    Keys(k.keys);
    EXPECT_EQ(std::string(edit->GetText()), k.text) << k.name;
    EXPECT_EQ(edit->GetCaret(), k.caret) << k.name;
    EXPECT_EQ(edit->IsSelecting(), k.selecting) << k.name;
  }
}

TEST_F(EditTest, OutletsReportEachEditAtOnceAndOncePerPass) {
  LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, ""));
  Recorder rec;
  rec.Text(edit->mTextOutlet, "text");
  rec.Text(edit->mDeferredTextOutlet, "deferred");
  rec.Bool(edit->mReturnOutlet, "return");
  edit->SetText("ab", false);
  edit->SetText("ab", false);  // equal: nobody hears it
  // 'c' gives "text=abc". Backspace at the start removes nothing but still reports the text, hence
  // the second "text=abc" in the expected events.
  Keys({Plain(SDLK_END), Char('c'), Plain(SDLK_HOME), Plain(SDLK_BACKSPACE)});
  Press({SDLK_RETURN, 0, 13});
  // The first pass delivers one deferred notice with the final text, however many edits came
  // before it; the second pass has nothing new and adds no event.
  clock.Pass(10);
  clock.Pass(10);
  EXPECT_EQ(rec.events, (Events{"text=ab", "text=abc", "text=abc", "return=true", "deferred=abc"}));
  for (void* s : rec.senders) EXPECT_EQ(s, static_cast<void*>(edit));
}

TEST_F(EditTest, UndoIsOneLevelDeep) {
  LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, "abc"));
  // Text from the constructor: both undo copies start empty.
  Press(Ctrl('z'));
  EXPECT_STREQ(edit->GetText(), "");

  edit->SetText("abc", false);
  // The two characters are separate edits, so the undo copy holds "abcd" once 'e' is typed. Ctrl+Z
  // exchanges text and copy, which is why pressing it twice leads back to "abcde".
  Keys({Plain(SDLK_END), Char('d'), Char('e')});
  Press(Ctrl('z'));
  EXPECT_STREQ(edit->GetText(), "abcd");
  Press(Ctrl('z'));
  EXPECT_STREQ(edit->GetText(), "abcde") << "a second Ctrl+Z restores the undone text";

  // A selection made before the undo does not outlive it: here it would
  // reach past the restored text's end.
  Keys({Plain(SDLK_END), Shifted(SDLK_LEFT)});
  Press(Ctrl('z'));
  EXPECT_STREQ(edit->GetText(), "abcd");
  EXPECT_FALSE(edit->IsSelecting());
  // Erasing just the 'd' shows that the caret sits at the end of the restored text with no
  // selection left to delete.
  Press(Plain(SDLK_BACKSPACE));
  EXPECT_STREQ(edit->GetText(), "abc");
}

TEST_F(EditTest, ReadOnlyAndUnfocusedNodesEditNothing) {
  LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, "abc"));
  edit->SetReadOnly(true);
  // While read-only, a character is passed on as not taken, but Backspace is taken and has no
  // effect. The return values differ although the text stays the same in both cases.
  EXPECT_FALSE(Press(Char('x')));
  EXPECT_TRUE(Press(Plain(SDLK_BACKSPACE)));
  Press(Ctrl('x'));
  EXPECT_STREQ(edit->GetText(), "abc");
  edit->SetReadOnly(false);
  edit->LooseFocus();
  // Calls the node directly, past the manager, so that the refusal tested is the node's own.
  EXPECT_FALSE(edit->HandleKeyDown(SDLK_x, KMOD_NONE, 'x'));
  EXPECT_STREQ(edit->GetText(), "abc");
}

TEST_F(EditTest, ATextSetThroughTheTextNodeObserverKeepsTheCaretInside) {
  LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, "abcdef"));
  Press(Plain(SDLK_END));
  LuEventOutlet outlet;
  ConnectionManager::Connect(outlet, edit->mSetTextObserver);
  const char* shorter = "ab";
  // The observer expects the address of a char pointer, not the pointer itself. The caret stood at
  // 6 and has to come back to 2, or the Backspace below would not remove the 'b'.
  outlet.Notify(&shorter, nullptr);
  Press(Plain(SDLK_BACKSPACE));
  EXPECT_STREQ(edit->GetText(), "a");
  EXPECT_EQ(edit->GetCaret(), 1u);
}

TEST_F(EditTest, NumericKindsAcceptTheirCharactersAndLimits) {
  struct Case {
    const char* name;
    // A factory and not a node, because Focused holds one node at a time: each node is built,
    // focused and checked in its own turn of the loop.
    std::function<LuEditNode*()> make;
    std::vector<Key> keys;
    std::string text;
  };
  LuBitmapFont* f = font.get();
  LuRect r(0, 0, 150, 20);
  auto numeric = [=](const char* t) {
    return [=]() -> LuEditNode* { return new LuNumericEditNode(f, kBlack, r, 2, 14, t); };
  };
  auto integer = [=](int v) { return [=]() -> LuEditNode* { return new LuIntegerEditNode(f, kBlack, r, 2, 14, v); }; };
  auto constrained = [=](int digits, int v) {
    return [=]() -> LuEditNode* { return new LuConstrainedIntegerEditNode(digits, f, kBlack, r, 2, 14, v); };
  };
  // Focus selects the starting text here too. A refused key must therefore leave the selection in
  // place: 'a' on a selected "12" keeps "12", while '5' in a full two-digit field replaces both
  // digits. Up and Down work on the whole part, so 2.75 counts as 2 and steps to 3.
  Case cases[] = {
      {"a letter in a numeric field keeps the text", numeric("12"), {Char('a')}, "12"},
      {"numeric takes digits, '.' and '-'",
       numeric(""),
       {Char('-'), Char('1'), Char('.'), Char('5'), Char('x')},
       "-1.5"},
      {"Up steps the integer value", numeric("12"), {Plain(SDLK_UP)}, "13"},
      {"Up on a fraction gives an integer", numeric("2.75"), {Plain(SDLK_UP)}, "3"},
      {"Down", numeric("0"), {Plain(SDLK_DOWN)}, "-1"},
      {"Up at the largest int stays there", numeric("2147483647"), {Plain(SDLK_UP)}, "2147483647"},
      {"Up past an out-of-range text saturates", numeric("99999999999"), {Plain(SDLK_UP)}, "2147483647"},
      {"Down at the smallest int stays there", numeric("-2147483648"), {Plain(SDLK_DOWN)}, "-2147483648"},
      {"integer takes digits only", integer(-1), {Char('4'), Char('.'), Char('-'), Char('2')}, "42"},
      {"a negative integer starts empty", integer(-5), {}, ""},
      {"Ctrl+Z keeps an integer's first value, which came through SetText", integer(42), {Ctrl('z')}, "42"},
      {"two digits refuse a third", constrained(2, -1), {Char('1'), Char('2'), Char('3')}, "12"},
      {"a full field with everything selected takes a digit", constrained(2, 12), {Char('5')}, "5"},
      {"no digits accept nothing", constrained(0, -1), {Char('1')}, ""},
  };
  for (const Case& k : cases) {
    LuEditNode* edit = Focused(k.make());
    Keys(k.keys);
    EXPECT_EQ(std::string(edit->GetText()), k.text) << k.name;
  }
}

TEST_F(EditTest, NumericValuesAndRanges) {
  LuRect r(0, 0, 150, 20);
  LuNumericEditNode* n = Focused(new LuNumericEditNode(font.get(), kBlack, r, 2, 14, "99999999999"));
  EXPECT_EQ(n->GetValue(), INT_MAX);
  n->SetText("-99999999999", false);
  EXPECT_EQ(n->GetValue(), INT_MIN);
  // 1e39 lies above the largest float, about 3.4e38, so the value read is held at that limit
  // instead of becoming infinite.
  n->SetText("1e39", false);
  EXPECT_FLOAT_EQ(n->GetFloatValue(), FLT_MAX);
  n->SetValue(FLT_MAX);
  // The number is written out in plain digits, 39 of them before the point; exponent form would
  // fail on the second character.
  EXPECT_EQ(std::string(n->GetText()).substr(0, 10), "3402823466");
  n->SetValue(2.5f);
  EXPECT_STREQ(n->GetText(), "2.50");

  Recorder rec;
  rec.Int(n->mIntValueOutlet, "int");
  rec.Text(n->mTextOutlet, "text");
  // The text becomes "2.501", whose integer value is still 2. The recorder was connected after the
  // SetText and SetValue calls above, so this edit is all it hears.
  Keys({Plain(SDLK_END), Char('1')});
  EXPECT_EQ(rec.events, (Events{"int=2"})) << "a key edit reports the values, not the text";

  auto* c = Focused(new LuConstrainedIntegerEditNode(2, font.get(), kBlack, r, 2, 14, -1));
  c->SetMinMaxValue(10, 50);
  Recorder limits;
  limits.Int(c->mIntValueOutlet, "int");
  // The field starts empty, since -1 stands for no number. Typing 7 falls below 10 and is replaced
  // by 10 at once, so a range with a high lower limit cannot be typed into digit by digit.
  Press(Char('7'));
  EXPECT_STREQ(c->GetText(), "10") << "below the range: the lower limit";
  c->SetMinMaxValue(0, 50);
  // SetText sends nothing to the integer outlet, as the expected events show. The '9' then makes
  // 59, which is cut to 50, and the outlet reports the limited value, not 59.
  c->SetText("5", false);
  Keys({Plain(SDLK_END), Char('9')});
  EXPECT_STREQ(c->GetText(), "50") << "above the range: the upper limit";
  EXPECT_EQ(limits.events, (Events{"int=10", "int=50"}));

  // Twelve digits are cut to nine, the most for which every number fits an int: 999999999 is below
  // 2147483647, while ten digits could exceed it.
  auto* wide = new LuConstrainedIntegerEditNode(12, font.get(), kBlack, r, 2, 14, -1);
  LuNodePtr keep = wide;
  EXPECT_EQ(wide->mMaxDigits, 9);
  EXPECT_EQ(wide->mMaxValue, 999999999);
}

TEST_F(EditTest, DateFieldsTypeStepAndRead) {
  LuRect r(0, 0, 150, 20);
  // A date node starts with the caret at 0 and nothing selected, unlike the plain edit node. In
  // "15-05-2026" the dashes stand at 2 and 5, so a caret of 3 is the start of the month. Typing
  // '2' then '7' overwrites the day digit by digit, and the filled field moves the caret from 2
  // over the dash to 3.
  struct Case {
    const char* name;
    const char* start;
    std::vector<Key> keys;
    std::string text;
    unsigned caret;
  } cases[] = {
      {"two digits into an empty day step over the dash", "-05-2026", {Char('1'), Char('5')}, "15-05-2026", 3},
      {"a full day field is overwritten from its start", "15-05-2026", {Char('2')}, "25-05-2026", 1},
      {"the day's second digit steps into the month", "15-05-2026", {Char('2'), Char('7')}, "27-05-2026", 3},
      {"nothing is typed at the end of a full field",
       "15-05-2026",
       {Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Char('3')},
       "15-05-2026",
       2},
      {"the year takes four digits",
       "1-2-",
       {Plain(SDLK_END), Char('2'), Char('0'), Char('2'), Char('6'), Char('7')},
       "1-2-2026",
       8},
      {"Backspace steps over a dash",
       "15-05-2026",
       {Plain(SDLK_HOME), Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Plain(SDLK_BACKSPACE)},
       "15-05-2026",
       2},
      {"Backspace erases a digit", "15-05-2026", {Plain(SDLK_RIGHT), Plain(SDLK_BACKSPACE)}, "5-05-2026", 0},
      {"the minus key jumps past the next dash", "15-05-2026", {{SDLK_MINUS, 0, '-'}}, "15-05-2026", 3},
      {"Delete leaves a dash",
       "15-05-2026",
       {Plain(SDLK_END), Plain(SDLK_LEFT), Plain(SDLK_LEFT), Plain(SDLK_LEFT), Plain(SDLK_LEFT), Plain(SDLK_LEFT),
        Plain(SDLK_DELETE)},
       "15-05-2026",
       5},
      {"letters are dropped", "15-05-2026", {Char('a'), Char(0x131)}, "15-05-2026", 0},
  };
  for (const Case& k : cases) {
    LuDateEditNode* date = Focused(new LuDateEditNode(font.get(), kBlack, r, 2, 14, k.start));
    Keys(k.keys);
    EXPECT_EQ(std::string(date->GetText()), k.text) << k.name;
    EXPECT_EQ(date->GetCaret(), k.caret) << k.name;
  }

  LuDateEditNode* date = Focused(new LuDateEditNode(font.get(), kBlack, r, 2, 14, "15-05-2026"));
  Recorder rec;
  rec.Text(date->mTextOutlet, "text");
  Keys({Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Char('3')});
  EXPECT_EQ(rec.events, (Events{"text=15-05-2026"})) << "a full field still runs the change path";

  // A missing or empty day or month reads as 1 and a missing year as 1970. Short years count from
  // 2000: 7 gives 2007 and 26 gives 2026, while 1999 is taken as it stands. The ODBC form turns
  // the order round and pads with zeros.
  struct Read {
    const char* text;
    int day, month, year;
    const char* odbc;
  } reads[] = {
      {"5-3-7", 5, 3, 2007, "{d '2007-03-05'}"}, {"1-2-26", 1, 2, 2026, "{d '2026-02-01'}"},
      {"1-2", 1, 2, 1970, "{d '1970-02-01'}"},   {"-3--", 1, 3, 1970, "{d '1970-03-01'}"},
      {"12", 12, 1, 1970, "{d '1970-01-12'}"},   {"31-12-1999", 31, 12, 1999, "{d '1999-12-31'}"},
  };
  for (const Read& k : reads) {
    date->SetText(k.text, false);
    EXPECT_EQ(date->GetDay(), k.day) << k.text;
    EXPECT_EQ(date->GetMonth(), k.month) << k.text;
    EXPECT_EQ(date->GetYear(), k.year) << k.text;
    EXPECT_EQ(std::string(date->GetOdbcDate().c_str()), k.odbc) << k.text;
  }
  // A wholly empty text has day 0, unlike "-3--", where an empty day beside other parts reads as
  // 1.
  date->SetText("", false);
  EXPECT_EQ(date->GetDay(), 0);
  // Far parts set from outside are read saturated and make no overflow.
  date->SetText("1- -99999999999-99999999999", false);
  EXPECT_EQ(date->GetMonth(), INT_MIN);
  EXPECT_EQ(date->GetYear(), INT_MAX);
  // The result is not checked; the call makes the conversion run with the extreme month and year.
  date->GetDate();
}

TEST_F(EditTest, ADateNodeWithoutTextShowsTodayAndReportsNothing) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char today[32];
  strftime(today, sizeof today, "%d-%m-%Y", &local);
  LuDateEditNode* date = Focused(new LuDateEditNode(font.get(), kBlack, LuRect(0, 0, 150, 20), 2, 14, nullptr));
  Recorder rec;
  rec.Text(date->mDeferredTextOutlet, "deferred");
  // The recorder was connected after construction, so an immediate notice would be missed; the
  // pass shows that no deferred one is pending either.
  clock.Pass(10);
  EXPECT_STREQ(date->GetText(), today);
  EXPECT_TRUE(rec.events.empty());
  // 400 days after 1 January 1970 is 5 February 1971, far enough from either end of the year that
  // the time zone cannot change the result.
  date->SetDate(86400 * 400);
  EXPECT_EQ(date->GetYear(), 1971);
}

// The mouse: the first press focuses and selects all, later presses place
// the caret and drag a selection. Each 'X' is 10 pixels wide and the text
// starts 2 pixels into a box at x 10.
TEST_F(EditTest, PressesPlaceTheCaretAndDragsSelect) {
  LuEditNode* edit = new LuEditNode(font.get(), kBlack, LuRect(10, 10, 100, 20), 2, 14, kWhite, "XXXX");
  held = edit;
  Show(edit);
  // The node has to start without focus, since the press that gives it focus selects everything
  // and does not place the caret.
  edit->LooseFocus();
  EXPECT_TRUE(Down(30, 15));
  Up(30, 15);
  EXPECT_TRUE(edit->HasFocus());
  EXPECT_TRUE(edit->IsSelecting());

  // Text starts at x 12, and a press goes to the nearer edge of a glyph. x 17 is 5 pixels in and
  // stays at 0, x 18 is 6 in and gives 1; 27 and 28 split the second glyph likewise. x 100 is past
  // the text's end at 52 and gives 4.
  struct Case {
    int x;
    unsigned caret;
  } positions[] = {{12, 0}, {17, 0}, {18, 1}, {23, 1}, {27, 1}, {28, 2}, {100, 4}};
  for (const Case& k : positions) {
    Down(k.x, 15);
    Up(k.x, 15);
    EXPECT_EQ(edit->GetCaret(), k.caret) << k.x;
    EXPECT_FALSE(edit->IsSelecting());
  }
  // x 23 is 11 pixels into the text, near edge 1, and x 45 is 33 in, near edge 3, so the drag
  // selects characters 1 and 2.
  Down(23, 15);
  Move(45, 15);
  Up(45, 15);
  EXPECT_EQ(edit->SelectionStart(), 1u);
  EXPECT_EQ(edit->SelectionEnd(), 3u);
  // Down carries no modifiers, so Shift is set in SDL's own state. The anchor is still 1 from the
  // drag, and the press at the text's start moves the caret to 0.
  SDL_SetModState(KMOD_LSHIFT);
  Down(12, 15);
  Up(12, 15);
  EXPECT_EQ(edit->SelectionStart(), 0u);
  EXPECT_EQ(edit->SelectionEnd(), 1u) << "Shift moves the caret; the anchor stays";
  SDL_SetModState(KMOD_NONE);
  EXPECT_FALSE(edit->HandleMouseDown(*view, 4)) << "the wheel is not a press";
}

TEST_F(EditTest, TheCaretStaysInsideANarrowBox) {
  // A 30-pixel box holding 100 pixels of text.
  LuEditNode* edit = Focused(new LuEditNode(font.get(), kBlack, LuRect(0, 0, 30, 20), 2, 14, kWhite, "XXXXXXXXXX"));
  Show(edit);
  edit->SetFocus();
  Keys({Plain(SDLK_HOME), Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Plain(SDLK_RIGHT), Plain(SDLK_RIGHT),
        Plain(SDLK_RIGHT)});
  // The pixel itself is not needed: reading it has the view drawn, and drawing brings mTextXOffset
  // up to date with the caret.
  Pixel(0, 0);
  // Five glyphs put the caret 50 pixels into the text, so the offset must be -30 to show it at x
  // 20 of 30. Row 16 lies below the glyphs, which end at the baseline at 14, so the caret is the
  // one dark thing there.
  EXPECT_EQ(edit->mTextXOffset + 50, 20) << "past the right edge: two thirds across";
  EXPECT_TRUE(Dark(Pixel(20, 16))) << "the caret line";
  EXPECT_EQ(Pixel(21, 16), Raw(kWhite));
  Keys({Plain(SDLK_HOME), Plain(SDLK_RIGHT)});
  Pixel(0, 0);
  EXPECT_EQ(edit->mTextXOffset + 10, 10) << "past the left edge: one third across";
  Press(Plain(SDLK_END));
  Pixel(0, 0);
  // The offset is -75: the text's end, 100 pixels in, appears at x 25 of the 30-pixel box.
  EXPECT_EQ(edit->mTextXOffset, 30 - 100 - 5) << "the text's end 5 pixels inside";
  Press(Plain(SDLK_HOME));
  Pixel(0, 0);
  EXPECT_EQ(edit->mTextXOffset, 5);
}

TEST_F(EditTest, SelectedTextIsDrawnInvertedOnlyWithFocus) {
  LuEditNode* edit = new LuEditNode(font.get(), kBlack, LuRect(0, 0, 60, 20), 2, 14, kWhite, "XX");
  held = edit;
  Show(edit);
  edit->LooseFocus();
  // Unfocused: glyphs black on white, no caret.
  EXPECT_EQ(Pixel(5, 10), Raw(kBlack));
  EXPECT_EQ(Pixel(5, 16), Raw(kWhite));
  EXPECT_EQ(Pixel(22, 10), Raw(kWhite));
  edit->SetFocus();  // everything selected
  EXPECT_EQ(Pixel(5, 10), Raw(kWhite)) << "the glyph is cut out of the selection box";
  EXPECT_EQ(Pixel(5, 16), Raw(kBlack)) << "the box covers the descent";
  EXPECT_TRUE(Dark(Pixel(22, 10))) << "the caret after the text";
  edit->LooseFocus();
  EXPECT_EQ(Pixel(5, 10), Raw(kBlack));
  EXPECT_EQ(Pixel(5, 16), Raw(kWhite));
}

TEST_F(EditTest, APasswordIsDrawnAndMeasuredAsStarsOnly) {
  LuPasswordNode* pass = new LuPasswordNode(font.get(), kBlack, LuRect(0, 0, 80, 20), 2, 14, kWhite, "XXX");
  held = pass;
  Show(pass);
  pass->LooseFocus();
  // A star advances 6 pixels, so three take 18. From star 1 just two are left, giving 12 even with
  // 99 asked for, and a start past the end gives 0.
  EXPECT_EQ(pass->TextWidth(0, 3), 18);
  EXPECT_EQ(pass->TextWidth(1, 99), 12);
  EXPECT_EQ(pass->TextWidth(7, 1), 0);
  // Three 4 x 4 stars from x 2, 6 apart, on the baseline at y 14; never the
  // 10 x 10 'X' block.
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 20; ++y) {
      // The stars cover x 2 to 5, 8 to 11 and 14 to 17 in rows 10 to 13; the remainder by 6 picks
      // the 4 inked columns of a 6-pixel step.
      bool star = y >= 10 && y < 14 && x >= 2 && x < 20 && (x - 2) % 6 < 4;
      ASSERT_EQ(Pixel(x, y), star ? Raw(kBlack) : Raw(kWhite)) << x << "," << y;
    }
  // Focus comes before the press, since a press on an unfocused node would select everything. x 12
  // is 10 pixels into the text, past the second star's middle at 9, so the caret goes to 2;
  // measured with the 10-pixel 'X' it would be 1.
  pass->SetFocus();
  Press(Plain(SDLK_END));
  Down(12, 10);  // right half of the second star
  Up(12, 10);
  EXPECT_EQ(pass->GetCaret(), 2u);
}

}  // namespace
