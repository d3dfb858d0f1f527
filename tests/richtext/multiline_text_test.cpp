// Word wrapping, drawing and editing of the multi-line text nodes, with the
// tiny font of the node tests ('X' 10 wide, ' ' and 'i' 3, '.' 2, other
// printable characters 6; height 14, ascent 10).

#include "richtext/multiline_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/keyboard_handler.h"
#include "foundation/task.h"
#include "nodes/visual_test_support.h"

using visualtest::Px;
using visualtest::Rgba;

namespace {

// Cuts the node's text into its laid-out lines. The end of a line is the start of the next one, so
// the last pass asks for LineStart(LineCount()) and needs the end of the text there. Blanks and
// line ends stay in the piece they close, which is why the expected strings below carry them.
std::vector<std::string> Lines(const LuMultilineTextNode& node) {
  std::vector<std::string> out;
  std::string text = node.GetText();
  for (int i = 0; i < node.LineCount(); ++i)
    out.push_back(text.substr(node.LineStart(i), node.LineStart(i + 1) - node.LineStart(i)));
  return out;
}

using Strings = std::vector<std::string>;

class MultilineTest : public ::testing::Test {
 protected:
  // The nodes get this font as a raw pointer, so it has to outlive them.
  std::unique_ptr<LuBitmapFont> font = visualtest::MakeTextFont();
  visualtest::SoftwareDrawing software;
};

// The two node classes differ on empty lines: the display node folds "X\n\n" into one line, the
// edit node starts a new line after each '\n', so that the caret can stand on it.
TEST_F(MultilineTest, WrapsAtBlanksLineEndsAndOverlongWords) {
  struct Case {
    const char* text;
    unsigned width;
    // "XXX XXX" at 45: the fourth X still fits (30 + 3 + 10 = 43) but the fifth does not, so the
    // cut goes back to the blank. "XX  XX" at 30: both blanks fit (26) and stay at the end of the
    // first line.
    Strings display, edit;
  } cases[] = {
      {"XXX XXX", 45, {"XXX ", "XXX"}, {"XXX ", "XXX"}},
      {"XXXXXX", 45, {"XXX", "XXX"}, {"XXX", "XXX"}},  // cut one before the last that fitted
      {"X\n\nX", 100, {"X\n\n", "X"}, {"X\n", "\n", "X"}},
      {"X\r\nX", 100, {"X\r\n", "X"}, {"X\r\n", "X"}},
      {"X\n", 100, {"X\n", ""}, {"X\n", ""}},
      {"", 100, {}, {}},
      {"X", 5, {"X"}, {"X"}},  // at least one character
      {"XX  XX", 30, {"XX  ", "XX"}, {"XX  ", "XX"}},
  };
  for (const Case& c : cases) {
    LuNodePtr keepA, keepB;
    LuMultilineTextNode* display = new LuMultilineTextNode(font.get(), LuColor(), LuRect(0, 0, c.width, 0), c.text);
    keepA = display;
    EXPECT_EQ(Lines(*display), c.display) << c.text;
    LuMultilineEditNode* edit = new LuMultilineEditNode(font.get(), LuColor(), LuRect(0, 0, c.width, 0), c.text);
    keepB = static_cast<LuNode*>(edit);
    EXPECT_EQ(Lines(*edit), c.edit) << c.text;
  }
}

// A width or height of 0 in the rectangle leaves that size to the text; x and y stay as given.
TEST_F(MultilineTest, AutomaticSizesFollowTheText) {
  struct Corner {
    LuEventObserver observer{&Static, this};
    std::vector<LuPoint> seen;
    // The value is the address of a point that belongs to the sender, so the point is copied
    // during the call.
    static void Static(void* c, void* v, void*) { static_cast<Corner*>(c)->seen.push_back(*static_cast<LuPoint*>(v)); }
  } corner;
  LuTypedNode<LuMultilineTextNode> node = new LuMultilineTextNode(font.get(), LuColor(), LuRect(5, 7, 0, 0), "XX\nXXX");
  // Connected after construction, so the first layout is not recorded and the single entry
  // expected below comes from SetText.
  ConnectionManager::_Connect(node->mBoundsOutlet, corner.observer);
  EXPECT_EQ(node->GetBounds(), LuRect(5, 7, 32, 28)) << "widest line + 2, two lines of 14";
  node->SetText("");
  EXPECT_EQ(node->GetBounds().h, 0u);
  ASSERT_EQ(corner.seen.size(), 1u) << "the bounds outlet fires for an empty text too";
  // The outlet sends the lower right corner: no text is 0 wide plus the margin of 2, and 0 high,
  // hence (5 + 2, 7 + 0).
  EXPECT_EQ(corner.seen[0].x, 5 + 2);
  EXPECT_EQ(corner.seen[0].y, 7);
  // Without a font nothing can be measured, so a text that is not empty still has no lines.
  LuTypedNode<LuMultilineTextNode> fontless = new LuMultilineTextNode(nullptr, LuColor(), LuRect(0, 0, 50, 0), "X");
  EXPECT_EQ(fontless->LineCount(), 0);
}

TEST_F(MultilineTest, AppendingPastTwoThousandDropsTheFirstThousand) {
  // Different letters show which end is cut: 1000 + 1500 passes 2000, and exactly the 'i's go.
  std::string thousand(1000, 'i'), more(1500, 'X');
  LuTypedNode<LuMultilineTextNode> node =
      new LuMultilineTextNode(font.get(), LuColor(), LuRect(0, 0, 300, 0), thousand.c_str());
  LuEventOutlet append;
  ConnectionManager::_Connect(append, node->mAppendTextObserver);
  // The observer expects the address of a char pointer, not the characters, hence the named
  // variable.
  const char* text = more.c_str();
  append.Notify(&text, nullptr);
  EXPECT_EQ(std::string(node->GetText()), more) << "2500 characters lose their first 1000";
  // A valid address holding a null pointer: nothing is appended and the 1500 characters stay.
  const char* none = nullptr;
  append.Notify(&none, nullptr);
  EXPECT_EQ(std::string(node->GetText()).size(), 1500u);
}

// The blank at the end does not count for the alignment. "X " is 13 wide, yet right is 60 - 10 =
// 50 and centred is (60 - 10) / 2 = 25. An unknown alignment such as 7 falls back to left.
TEST_F(MultilineTest, LinesAreAlignedInTheRectangle) {
  struct Case {
    int alignment;
    int left;
  } cases[] = {{0, 0}, {1, 50}, {2, 25}, {7, 0}};
  for (const Case& c : cases) {
    LuTypedNode<LuMultilineTextNode> node =
        new LuMultilineTextNode(font.get(), LuColor(255, 0, 0), LuRect(0, 0, 60, 0), "X ", c.alignment);
    LuSurfacePtr s = visualtest::MakeSurface(70, 20, 0);
    visualtest::DrawInto(s, node);
    // The first and the last column of the 10 wide X; together with the empty pixel before it they
    // pin the position exactly.
    EXPECT_EQ(Px(s, c.left, 5), Rgba(255, 0, 0)) << c.alignment;
    EXPECT_EQ(Px(s, c.left + 9, 9), Rgba(255, 0, 0)) << c.alignment;
    if (c.left > 0) {
      EXPECT_EQ(Px(s, c.left - 1, 5), 0u) << c.alignment;
    }
  }
}

// ---------------------------------------------------------------- editing

class EditTest : public MultilineTest {
 protected:
  // Replaces the node of an earlier call, so pointers from before must not be used again. The
  // focus is set here because key presses are refused without it.
  LuMultilineEditNode* Make(const char* text) {
    edit = new LuMultilineEditNode(font.get(), LuColor(), LuRect(0, 0, 200, 0), text);
    keep = static_cast<LuNode*>(edit);
    edit->SetFocus();
    return edit;
  }
  LuMultilineEditNode* edit = nullptr;
  // Declared in the derived fixture, so the node is released before the font it points to.
  LuNodePtr keep;
};

TEST_F(EditTest, KeysEditTheTextAsATable) {
  const SDLMod none = KMOD_NONE, shift = KMOD_LSHIFT, ctrl = KMOD_LCTRL;
  struct Case {
    const char* text;
    // With an anchor the caret is the other end of the selection, and typing or deleting replaces
    // what lies between.
    int anchor, caret;  // anchor -1: no selection
    SDLKey key;
    SDLMod mod;
    // Codes up to 0xFF become one byte (0x00E9 gives "\xE9"). Larger ones are refused, not
    // truncated: 0x0142 would otherwise type its low byte 0x42, a 'B'. With 0 the key and the
    // shift state decide.
    unsigned short unicode;
    // Handled does not mean changed: Backspace at the start and Delete at the end are taken
    // without effect.
    bool handled;
    const char* after;
    unsigned caretAfter;
  } cases[] = {
      {"abc", 0, 3, SDLK_ESCAPE, none, 27, false, "abc", 3},  // refused keys leave the selection's text
      {"abc", 0, 3, SDLK_KP_ENTER, none, 13, true, "\n", 1},
      {"abc", 0, 3, SDLK_b, ctrl, 2, false, "abc", 3},
      {"abc", 0, 3, SDLK_UNKNOWN, none, 0x0100, false, "abc", 3},
      {"abc", 0, 3, SDLK_UNKNOWN, none, 0x0142, false, "abc", 3},
      {"abc", 0, 3, SDLK_UNKNOWN, none, 0x20AC, false, "abc", 3},
      {"abc", -1, 3, SDLK_UNKNOWN, none, 0x00E9, true, "abc\xE9", 4},
      {"abc", -1, 3, SDLK_d, none, 'd', true, "abcd", 4},
      {"abc", -1, 3, SDLK_BACKSPACE, none, 8, true, "ab", 2},
      {"abc", -1, 0, SDLK_BACKSPACE, none, 8, true, "abc", 0},
      {"abc", -1, 0, SDLK_DELETE, none, 127, true, "bc", 0},
      {"abc", -1, 3, SDLK_DELETE, none, 127, true, "abc", 3},
      {"abc", 0, 3, SDLK_DELETE, none, 127, true, "", 0},
      {"abc", -1, 1, SDLK_RETURN, none, 13, true, "a\nbc", 2},
      {"abc", 0, 3, SDLK_TAB, none, 9, false, "abc", 3},
      {"abc", -1, 2, SDLK_HOME, none, 0, true, "abc", 0},
      {"abc", -1, 0, SDLK_END, none, 0, true, "abc", 3},
      {"abc", -1, 1, SDLK_RIGHT, none, 0, true, "abc", 2},
      {"abc", 1, 2, SDLK_LEFT, none, 0, true, "abc", 1},  // to the selection's start
      {"abc", -1, 3, SDLK_v, ctrl, 22, true, "abc", 3},   // the clipboard is empty here
      {"abc", -1, 3, SDLK_a, none, 0, true, "abca", 4},   // no Unicode: the key
      {"abc", -1, 3, SDLK_a, shift, 0, true, "abcA", 4},
  };
  for (const Case& c : cases) {
    Make(c.text);
    if (c.anchor >= 0) {
      edit->SetSelection(static_cast<unsigned>(c.anchor), static_cast<unsigned>(c.caret));
    } else {
      edit->PlaceCaret(static_cast<unsigned>(c.caret));
    }
    // Checks the starting position first; with a wrong caret the results below would say nothing
    // about the key.
    ASSERT_EQ(edit->Caret(), static_cast<unsigned>(c.caret)) << c.text << " key " << c.key;
    EXPECT_EQ(edit->HandleKeyDown(c.key, c.mod, c.unicode), c.handled) << "key " << c.key << " u " << c.unicode;
    EXPECT_EQ(std::string(edit->GetText()), c.after) << "key " << c.key << " u " << c.unicode;
    EXPECT_EQ(edit->Caret(), c.caretAfter) << "key " << c.key << " u " << c.unicode;
  }
}

// Left and right modifier keys count alike. Two shifted steps from 0 select "ab", which 'z'
// replaces; after Ctrl+A a single Backspace empties the text.
TEST_F(EditTest, ShiftSelectsAndCtrlASelectsAll) {
  Make("abcd");
  edit->HandleKeyDown(SDLK_HOME, KMOD_NONE, 0);
  edit->HandleKeyDown(SDLK_RIGHT, KMOD_LSHIFT, 0);
  edit->HandleKeyDown(SDLK_RIGHT, KMOD_RSHIFT, 0);
  EXPECT_TRUE(edit->HasSelection());
  edit->HandleKeyDown(SDLK_z, KMOD_NONE, 'z');
  EXPECT_STREQ(edit->GetText(), "zcd");
  edit->HandleKeyDown(SDLK_a, KMOD_RCTRL, 1);
  edit->HandleKeyDown(SDLK_BACKSPACE, KMOD_NONE, 8);
  EXPECT_STREQ(edit->GetText(), "");
}

// The lines start at 0, 3 and 6 in a text of 8 characters, so column 1 is 1, 4 and 7.
TEST_F(EditTest, UpAndDownMoveBetweenLines) {
  Make("XX\nXX\nXX");
  edit->HandleKeyDown(SDLK_HOME, KMOD_NONE, 0);
  edit->HandleKeyDown(SDLK_RIGHT, KMOD_NONE, 0);
  ASSERT_EQ(edit->Caret(), 1u);
  edit->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(edit->Caret(), 4u) << "the same column one line down";
  edit->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(edit->Caret(), 7u);
  edit->HandleKeyDown(SDLK_UP, KMOD_NONE, 0);
  EXPECT_EQ(edit->Caret(), 4u);
  // Home goes to the start of the text, not of the line: from 4 to 0, and Down then gives 3. From
  // the line's start, 3, it would give 6.
  edit->HandleKeyDown(SDLK_HOME, KMOD_NONE, 0);
  edit->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0);
  EXPECT_EQ(edit->Caret(), 3u) << "from the first column to the next line's start";
  // y 20 lies in the second line (14 to 27), which starts at 3. Its second X covers x 10 to 19: 15
  // still gives the position before it, 16 the one behind. Points outside are clamped to 0 and the
  // text's length.
  EXPECT_EQ(edit->FindPosition(15, 20), 4u) << "the middle of a character belongs before it";
  EXPECT_EQ(edit->FindPosition(16, 20), 5u);
  EXPECT_EQ(edit->FindPosition(-50, -50), 0u);
  EXPECT_EQ(edit->FindPosition(500, 500), 8u);
}

// A default font has height 0, so no line can be worked out from y. Down is still taken as
// handled.
TEST_F(EditTest, AFontWithoutHeightFindsPositionZero) {
  LuBitmapFont empty;
  LuTypedNode<LuMultilineEditNode> node = new LuMultilineEditNode(&empty, LuColor(), LuRect(0, 0, 100, 0), "abc");
  EXPECT_EQ(node->FindPosition(10, 10), 0u);
  node->SetFocus();
  EXPECT_TRUE(node->HandleKeyDown(SDLK_DOWN, KMOD_NONE, 0));
}

TEST_F(EditTest, WithoutTheFocusKeysAreLeftToOthers) {
  Make("abc");
  edit->LooseFocus();
  EXPECT_FALSE(edit->HandleKeyDown(SDLK_d, KMOD_NONE, 'd'));
  EXPECT_STREQ(edit->GetText(), "abc");
  // Key releases are answered with true even without the focus, unlike presses.
  EXPECT_TRUE(edit->HandleKeyUp(SDLK_d, KMOD_NONE, 'd'));
}

// The tick source is a plain function without a context, so the test's clock has to be a global.
uint32_t gTicks = 1000;
uint32_t Ticks() { return gTicks; }

TEST_F(EditTest, ChangesAreReportedAtOnceAndOncePerPass) {
  // Set before the node is made, so its deferred report runs on the test's clock. The task manager
  // is global, so the source is reset at the end for the tests that follow.
  LuTaskManager::SetTickSource(&Ticks);
  Make("");
  struct Count {
    LuEventObserver observer{&Static, this};
    std::vector<std::string> texts;
    static void Static(void* c, void* v, void*) {
      static_cast<Count*>(c)->texts.push_back(*static_cast<const char**>(v));
    }
  } now, later;
  ConnectionManager::_Connect(edit->mChangedOutlet, now.observer);
  ConnectionManager::_Connect(edit->mDeferredChangedOutlet, later.observer);
  // Both keys come before any task runs: the immediate outlet fires twice, the deferred one not
  // yet.
  edit->HandleKeyDown(SDLK_a, KMOD_NONE, 'a');
  edit->HandleKeyDown(SDLK_b, KMOD_NONE, 'b');
  EXPECT_EQ(now.texts, (std::vector<std::string>{"a", "ab"}));
  EXPECT_TRUE(later.texts.empty());
  gTicks += 10;
  LuTaskManager::GlobalTaskManager().DoTasks();
  // A second pass shows that the report is not repeated; its single text is the latest, "ab".
  gTicks += 10;
  LuTaskManager::GlobalTaskManager().DoTasks();
  EXPECT_EQ(later.texts, (std::vector<std::string>{"ab"}));
  LuTaskManager::SetTickSource(nullptr);
}

// 1900 + 200 passes 2000, so 1000 characters go and 1100 stay. The old caret of 1900 would then
// lie behind the end.
TEST_F(EditTest, AppendingKeepsTheCaretInsideTheText) {
  Make(std::string(1900, 'i').c_str());
  EXPECT_EQ(edit->Caret(), 1900u);
  LuEventOutlet append;
  ConnectionManager::_Connect(append, edit->mAppendTextObserver);
  std::string more(200, 'X');
  const char* text = more.c_str();
  append.Notify(&text, nullptr);
  EXPECT_LE(edit->Caret(), 1100u);
  EXPECT_LE(edit->Anchor(), 1100u);
  // A position past the end is clamped to it, so Backspace finds a last character to remove: 1100
  // - 1 = 1099.
  edit->PlaceCaret(5000);
  edit->HandleKeyDown(SDLK_BACKSPACE, KMOD_NONE, 8);
  EXPECT_EQ(std::string(edit->GetText()).size(), 1099u);
}

}  // namespace
