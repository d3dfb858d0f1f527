// The dialog builder's form controls: each control built where the rows put
// it, its parts where the layout promises, and read back through the nodes
// it returns; a drop-down chosen from through a node view; the keyboard
// focus and keys only while the dialog is shown.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/keyboard_handler.h"
#include "graphics/canvas.h"
#include "graphics/font.h"
#include "nodes/node_view.h"
#include "nodes/offset_nodes.h"
#include "nodes/visibility_node.h"
#include "nodes/visual_test_support.h"
#include "richtext/dialog.h"
#include "richtext/dialog_list_item.h"
#include "richtext/formatted_text.h"
#include "richtext/multiline_text.h"
#include "richtext/no_asset_skin.h"
#include "support/null_canvas.h"
#include "support/outlet_recorder.h"
#include "widgets/button_companions.h"
#include "widgets/drop_down_nodes.h"
#include "widgets/edit_nodes.h"
#include "widgets/list_nodes.h"
#include "widgets/scroll_node.h"
#include "widgets/scrolling_table.h"
#include "widgets/slider_nodes.h"
#include "widgets/table_items.h"

namespace {

// Ten pixels a character, so widths are easy to state.
class FixedFont : public LuFont {
 public:
  FixedFont() {
    height = 12;
    ascent = 10;
    descent = 2;
  }
  short TextWidth(const char* text, unsigned int start, unsigned int length) override {
    size_t n = strlen(text);
    size_t from = start < n ? start : n;
    size_t count = n - from < length ? n - from : length;
    return static_cast<short>(count * 10);
  }
};

// The asset-free skin with the fixed font for every text.
class FontSkin : public NoAssetSkin {
 public:
  LuFont* TextFont() override { return &font; }
  LuFont* ButtonFont() override { return &font; }
  FixedFont font;
};

// Records the texts drawn and where.
class TextCanvas : public testsupport::NullCanvas {
 public:
  TextCanvas() : NullCanvas(LuRect(0, 0, 400, 400)) {}
  void DrawText(LuFont*, int x, int y, const LuFill&, const char* text, bool, unsigned, unsigned, bool) override {
    drawn.push_back(std::string(text) + "@" + std::to_string(x) + "," + std::to_string(y));
  }
  std::vector<std::string> drawn;
};

// Where a node's holding offset node puts it.
LuPoint Where(LuNode* node) {
  LuOffsetNode* holder = dynamic_cast<LuOffsetNode*>(node->GetParent());
  return holder ? LuPoint(holder->X(), holder->Y()) : LuPoint(-9999, -9999);
}

// The group a control's node was placed in (through its offset node when it
// has one).
LuGroupNode* GroupOf(LuNode* node) {
  LuNodeParent* p = node->GetParent();
  if (LuOffsetNode* o = dynamic_cast<LuOffsetNode*>(p)) p = o->GetParent();
  return dynamic_cast<LuGroupNode*>(p);
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override { LuSkin::GlobalSkin()->SetSkin(new FontSkin()); }
  void TearDown() override {
    dialog = static_cast<LuDialog*>(nullptr);
    LuSkin::GlobalSkin()->SetSkin(nullptr);
  }
  LuDialog* Make(int labelColumn = 100) {
    dialog = new LuDialog(nullptr, "Form", labelColumn);
    return dialog;
  }
  LuTypedNode<LuDialog> dialog;
};

TEST_F(FormTest, RowEntryFieldsPlaceFrameEntryAndUnitAndTakeKeysThroughTheDialog) {
  Make();
  LuEditNode* entry = dialog->AddEntryField("Name", "abc", 10, "kg", false, false);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(Where(GroupOf(entry)), LuPoint(62, 0));
  EXPECT_EQ(entry->GetBounds(), LuRect(0, 0, 77, 23));
  EXPECT_STREQ(entry->GetText(), "abc");
  LuGroupNode* group = GroupOf(entry);
  ASSERT_EQ(group->ChildCount(), 4);
  // The field frame (3, 3, 74, 22), whose sunken relief in this skin
  // reaches 4 pixels further on each side, to x 81.
  EXPECT_EQ(group->ChildAt(1)->GetBounds(), LuRect(-1, -1, 82, 30));
  // The unit stands 20 pixels right of the group's right edge.
  EXPECT_EQ(static_cast<LuOffsetNode*>(group->ChildAt(3))->X(), 101);
  EXPECT_EQ(dialog->GetRowY(), 23);

  EXPECT_EQ(entry->GetKeyboardHandlerManager(), static_cast<LuKeyboardHandlerManager*>(dialog.get()));
  EXPECT_TRUE(entry->HasFocus());
  dialog->ManagerHandleKeyDown(SDLK_END, KMOD_NONE, 0);
  dialog->ManagerHandleKeyDown(SDLK_d, KMOD_NONE, 'd');
  EXPECT_STREQ(entry->GetText(), "abcd");

  LuEditNode* second = dialog->AddEntryField("Age", 42, 4, "", true, false);
  EXPECT_NE(dynamic_cast<LuNumericEditNode*>(second), nullptr);
  EXPECT_STREQ(second->GetText(), "42");
  EXPECT_EQ(GroupOf(second)->ChildCount(), 3) << "an empty unit shows nothing";
  EXPECT_EQ(Where(GroupOf(second)), LuPoint(62, 23));
  // Tab moves the dialog's focus to the next field.
  dialog->ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9);
  EXPECT_TRUE(second->HasFocus());

  LuEditNode* secret = dialog->AddEntryField("Password", "pw", 8, nullptr, true, true);
  EXPECT_NE(dynamic_cast<LuPasswordNode*>(secret), nullptr);
}

TEST_F(FormTest, InlineAndPositionedEntryFields) {
  Make();
  dialog->AddCheckBox("", false, "x", true);
  LuEditNode* inl = dialog->AddEntryField(true, "Name", "v", 10, "cm", false, false);
  LuGroupNode* group = GroupOf(inl);
  // Joins the row of the check box, right of it.
  EXPECT_EQ(Where(group).y, 0);
  EXPECT_GT(Where(group).x, 62);
  // Label 40 wide: the field starts at 58; the unit after 77 more.
  EXPECT_EQ(Where(inl), LuPoint(58, 0));
  EXPECT_EQ(static_cast<LuOffsetNode*>(group->ChildAt(3))->X(), 58 + 77);

  LuEditNode* placed = dialog->AddEntryField(200, 150, "Mail", "m", 5, "unit", false, false);
  LuGroupNode* pg = GroupOf(placed);
  EXPECT_EQ(Where(pg), LuPoint(200, 150));
  EXPECT_EQ(pg->ChildCount(), 3) << "the positioned form shows no unit";
  EXPECT_EQ(placed->GetKeyboardHandlerManager(), static_cast<LuKeyboardHandlerManager*>(dialog.get()));
  EXPECT_EQ(dialog->GetRowY(), 23) << "outside the rows";
}

TEST_F(FormTest, CheckBoxesAndRadioRows) {
  Make();
  LuCheckButtonNode* box = dialog->AddCheckBox("Sound", true, "on", true);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsChecked());
  EXPECT_EQ(Where(box), LuPoint(0, 4));
  EXPECT_EQ(static_cast<LuOffsetNode*>(GroupOf(box)->ChildAt(2))->X(), 15);
  LuCheckButtonNode* same = dialog->AddCheckBox("", false, nullptr, false);
  EXPECT_EQ(Where(GroupOf(same)).y, 0) << "newRow false joins the row";
  EXPECT_EQ(GroupOf(same)->ChildCount(), 2) << "no text, no text node";

  const char* texts[] = {"abc", "abcd", nullptr};
  LuRadioButtonManager* manager = dialog->AddRadioButton("Pick", 1, texts);
  ASSERT_NE(manager, nullptr);
  LuCheckButtonNode* a = manager->ButtonAt(0);
  LuCheckButtonNode* b = manager->ButtonAt(1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Where(a), LuPoint(0, 4));
  EXPECT_EQ(Where(b), LuPoint(67, 4));
  LuGroupNode* row = GroupOf(a);
  EXPECT_EQ(static_cast<LuOffsetNode*>(row->ChildAt(2))->X(), 15);
  EXPECT_EQ(static_cast<LuOffsetNode*>(row->ChildAt(4))->X(), 82);
  EXPECT_FALSE(a->IsChecked());
  EXPECT_TRUE(b->IsChecked());
  EXPECT_EQ(manager->GetIndex(), 1);
  // Nobody but the dialog keeps the manager: the buttons stay exclusive.
  a->Check(true);
  EXPECT_FALSE(b->IsChecked());
  b->Check(true);
  EXPECT_FALSE(a->IsChecked());
  EXPECT_EQ(manager->GetIndex(), 1);

  LuRadioButtonManager* open = dialog->OpenRadioButton();
  LuCheckButtonNode* one = dialog->AddOneRadioButton(true);
  LuCheckButtonNode* two = dialog->AddOneRadioButton(false);
  EXPECT_EQ(Where(one), LuPoint(0, 4));
  // Each on a new row of its own.
  LuPoint rowOne = Where(dynamic_cast<LuOffsetNode*>(one->GetParent()));
  LuPoint rowTwo = Where(dynamic_cast<LuOffsetNode*>(two->GetParent()));
  EXPECT_EQ(rowOne.x, 62);
  EXPECT_EQ(rowTwo.y - rowOne.y, 23);
  two->Check(true);
  EXPECT_FALSE(one->IsChecked());
  EXPECT_EQ(open->GetIndex(), 1);
}

// The drop-down's list part: a scroll node with a bar, or the bare list.
struct ListPart {
  LuScrollNode* scroll = nullptr;
  LuVisibilityNode* bar = nullptr;
  LuSimpleListNode* list = nullptr;
};

ListPart ListOf(LuSimpleDropDownNode* drop) {
  ListPart part;
  LuGroupNode* content = dynamic_cast<LuGroupNode*>(drop->ExpandedGroup()->ChildAt(0));
  if (!content) return part;
  for (int i = 0; i < content->SlotCount(); ++i) {
    LuNode* n = content->ChildAt(i);
    if (auto* s = dynamic_cast<LuScrollNode*>(n)) part.scroll = s;
    if (auto* l = dynamic_cast<LuSimpleListNode*>(n)) part.list = l;
    if (auto* o = dynamic_cast<LuOffsetNode*>(n)) part.bar = dynamic_cast<LuVisibilityNode*>(o->GetChild());
  }
  if (part.scroll) part.list = dynamic_cast<LuSimpleListNode*>(part.scroll->GetChild());
  return part;
}

TEST_F(FormTest, DropDownListsScrollOnlyPastTheirHeightLimit) {
  Make();
  const char* items[] = {"one", "two", "three", "four", "five", nullptr};
  LuSimpleDropDownNode* scrolled = dialog->AddDropDown("Size", items, nullptr, 10, 50, "px");
  ListPart part = ListOf(scrolled);
  ASSERT_NE(part.scroll, nullptr);
  EXPECT_EQ(part.scroll->ClipRect(), LuRect(0, 0, 80, 50));
  ASSERT_NE(part.bar, nullptr);
  EXPECT_TRUE(part.bar->IsVisible()) << "the list is taller than the limit";
  EXPECT_EQ(part.bar->GetChild()->GetBounds().h, 49u);
  EXPECT_EQ(Where(part.bar), LuPoint(66, 0));
  ASSERT_NE(part.list, nullptr);
  EXPECT_EQ(part.list->GetBounds(), LuRect(0, 0, 80, 90));
  EXPECT_EQ(scrolled->GetIndex(), 0);
  EXPECT_EQ(scrolled->GetBounds(), LuRect(0, 0, 80, 23)) << "closed: the box";
  // The unit follows the box.
  LuGroupNode* row = GroupOf(scrolled);
  EXPECT_EQ(static_cast<LuOffsetNode*>(row->ChildAt(4))->X(), 85);

  for (int limit : {0, 200}) {
    LuSimpleDropDownNode* whole = dialog->AddDropDown("Size", items, nullptr, 10, limit, nullptr);
    ListPart p = ListOf(whole);
    EXPECT_EQ(p.scroll, nullptr) << limit;
    ASSERT_NE(p.list, nullptr);
    EXPECT_EQ(p.list->GetBounds().h, 90u);
    EXPECT_EQ(GroupOf(whole)->ChildCount(), 4) << "no unit";
  }
}

TEST_F(FormTest, DropDownPreselectionTakesTheLastEqualItem) {
  Make();
  const char* items[] = {"a", "b", "a", "c", nullptr};
  struct Case {
    const char* selected;
    int index;
  } cases[] = {{"a", 2}, {"c", 3}, {"zzz", 0}, {nullptr, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(dialog->AddDropDown("L", items, c.selected, 6, 0, nullptr)->GetIndex(), c.index)
        << (c.selected ? c.selected : "null");
  }
  LuSimpleDropDownNode* placed = dialog->AddDropDown(30, 40, "L", items, 6, nullptr);
  EXPECT_EQ(Where(GroupOf(placed)), LuPoint(30, 40));
  EXPECT_EQ(placed->GetIndex(), 0);
  const char* none[] = {nullptr};
  LuSimpleDropDownNode* empty = dialog->AddDropDown("L", none, 6, nullptr);
  EXPECT_EQ(ListOf(empty).list->GetCount(), 0);
}

TEST_F(FormTest, ADropDownInADialogIsChosenFromWithTheMouse) {
  Make(38);  // the content column at x 0
  const char* items[] = {"red", "green", "blue", nullptr};
  LuSimpleDropDownNode* drop = dialog->AddDropDown("", items, "green", 10, 0, nullptr);
  LuSurfacePtr screen(CreateSurface(300, 300, 0));
  LuTypedNode<LuNodeView> view = new LuNodeView(screen);
  view->SetChild(new LuOffsetNode(50, 60, dialog));
  testsupport::OutletRecorder<int> chosen(drop->mIndexOutlet);
  auto click = [&](int x, int y) {
    view->HandleMouseMove(*view, x, y);
    view->HandleMouseDown(*view, 1);
    view->HandleMouseMove(*view, x, y);
    view->HandleMouseUp(*view, 1);
  };
  EXPECT_EQ(drop->GetIndex(), 1);
  click(60, 70);
  EXPECT_TRUE(drop->IsExpanded());
  // Rows of 18 below the 23-pixel box: row 2 at 60 + 23 + 36.
  click(60, 60 + 23 + 36 + 9);
  EXPECT_EQ(chosen.values, (std::vector<int>{2}));
  EXPECT_FALSE(drop->IsExpanded());
  EXPECT_EQ(drop->GetIndex(), 2);

  // With keys: the list opens on the box and Up, Return choose row 1.
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  const bool broadcasting = keys.IsBroadcasting();
  keys.SetBroadcasting(true);
  click(60, 70);
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_UP, KMOD_NONE, 0));
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_RETURN, KMOD_NONE, 13));
  keys.SetBroadcasting(broadcasting);
  EXPECT_EQ(chosen.values, (std::vector<int>{2, 1}));
  EXPECT_FALSE(drop->IsExpanded());
  view->SetChild(nullptr);
}

TEST_F(FormTest, DialogListItemsDrawTheirTextsOnly) {
  const char* texts[] = {"alpha", nullptr, "gamma"};
  LuDialogListItem tall(LuRect(0, 0, 80, 23), texts, 3);
  LuDialogListItem low(LuRect(0, 0, 80, 18), texts, 3);
  TextCanvas canvas;
  tall.DrawItem(canvas, 10, 20, 0, true);
  low.DrawItem(canvas, 10, 20, 2, false);
  low.DrawItem(canvas, 10, 20, 1, false);
  low.DrawItem(canvas, 10, 20, 3, false);
  low.DrawItem(canvas, 10, 20, -1, false);
  EXPECT_EQ(canvas.drawn, std::vector<std::string>({"alpha@19,35", "gamma@19,32", "@19,32"}));
  EXPECT_EQ(low.GetTextCount(), 3);
  LuDialogListItem none(LuRect(0, 0, 80, 18), nullptr, 4);
  none.DrawItem(canvas, 0, 0, 0, false);
  EXPECT_EQ(none.GetTextCount(), 0);
}

TEST_F(FormTest, TablesAndTextAreasScrollBesideABar) {
  Make();
  LuGenericTableItem item(&static_cast<FontSkin*>(LuSkin::GlobalSkin()->GetSkin())->font, 2, 40, 1, 0, 18,
                          LuColor(255, 255, 255), LuColor(230, 230, 230), LuColor(0, 0, 255), LuColor(90, 90, 90),
                          LuColor(255, 255, 255), LuColor(0, 0, 0), LuColor(255, 0, 0), false, false);
  item.SetRowCount(40);
  LuScrollingTableNode* table = dialog->AddTable(LuRect(0, 10, 200, 120), &item);
  ASSERT_NE(table, nullptr);
  LuGroupNode* group = GroupOf(table);
  LuOffsetNode* barHolder = static_cast<LuOffsetNode*>(group->ChildAt(2));
  EXPECT_EQ(LuPoint(barHolder->X(), barHolder->Y()), LuPoint(186, 30)) << "beside the body, 20 below the top";
  LuVisibilityNode* bar = dynamic_cast<LuVisibilityNode*>(barHolder->GetChild());
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsVisible()) << "40 rows of 18 are taller than the table";
  EXPECT_EQ(bar->GetChild()->GetBounds().h, 97u);

  LuMultilineTextNode* text = dialog->AddText(LuRect(0, 0, 150, 60));
  ASSERT_NE(text, nullptr);
  LuScrollNode* scroll = dynamic_cast<LuScrollNode*>(text->GetParent());
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->ClipRect(), LuRect(3, 3, 144, 54));
  LuOffsetNode* textBar = static_cast<LuOffsetNode*>(GroupOf(scroll)->ChildAt(2));
  EXPECT_EQ(LuPoint(textBar->X(), textBar->Y()), LuPoint(136, 3));
  EXPECT_GT(dialog->GetRowY(), 23);
  // The table item must outlive the table.
  dialog = static_cast<LuDialog*>(nullptr);
}

TEST_F(FormTest, PlainFormattedTextStandsInItsRowInTheTextFont) {
  Make(100);
  LuFormattedTextNode* text = dialog->AddFormattedText(LuRect(4, 5, 120, 0), "<p>one</p><p>two</p>", false);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Where(text), LuPoint(4, 5)) << "at (r.x, r.y) inside the row";
  // The content holds its origin marker and the one row.
  LuOffsetNode* row = nullptr;
  for (int i = 0; i < dialog->Content()->ChildCount(); ++i)
    if (auto* o = dynamic_cast<LuOffsetNode*>(dialog->Content()->ChildAt(i))) row = o;
  ASSERT_NE(row, nullptr) << "placed as a row";
  EXPECT_EQ(LuPoint(row->X(), row->Y()), LuPoint(62, 0));
  EXPECT_EQ(text->GetBounds().w, 120u);
  EXPECT_GT(text->GetHeight(), 24) << "automatic height: two lines and the margins";
  EXPECT_EQ(dialog->GetRowY(), 23 * ((5 + text->GetHeight() + 15) / 23));
}

TEST_F(FormTest, ScrolledFormattedTextShowsItsBarOnlyWhenTallerThanItsRoom) {
  visualtest::SoftwareDrawing software;
  std::string tall;
  for (int i = 0; i < 12; ++i) tall += "<p>line</p>";
  struct Case {
    std::string text;
    bool barShown;
  } cases[] = {{"<p>short</p>", false}, {tall, true}};
  for (const Case& c : cases) {
    Make(38);  // the content column at 0
    LuFormattedTextNode* text = dialog->AddFormattedText(LuRect(10, 20, 150, 60), c.text.c_str(), true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Where(text), LuPoint(16, 23)) << "3 pixels into the room";
    EXPECT_EQ(text->GetBounds().w, 141u);
    LuNode* holder = dynamic_cast<LuNode*>(text->GetParent());
    ASSERT_NE(holder, nullptr);
    LuScrollNode* scroll = dynamic_cast<LuScrollNode*>(holder->GetParent());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->ClipRect(), LuRect(13, 23, 144, 54));
    LuGroupNode* group = GroupOf(scroll);
    ASSERT_EQ(group->ChildCount(), 3);
    LuOffsetNode* barHolder = static_cast<LuOffsetNode*>(group->ChildAt(2));
    EXPECT_EQ(LuPoint(barHolder->X(), barHolder->Y()), LuPoint(146, 23)) << "over the background's right edge";
    LuVisibilityNode* bar = dynamic_cast<LuVisibilityNode*>(barHolder->GetChild());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->IsVisible(), c.barShown) << c.text;
    EXPECT_EQ(bar->GetChild()->GetBounds().h, 54u);

    // By pixels: the white room, and the bar's grey track right of it only
    // when the text overflows.
    LuSurfacePtr s = visualtest::MakeSurface(200, 100, visualtest::Rgba(0, 0, 255));
    visualtest::DrawInto(s, group);
    EXPECT_EQ(visualtest::Px(s, 20, 70), visualtest::Rgba(255, 255, 255)) << "inside the room";
    EXPECT_EQ(visualtest::Px(s, 20, 85), visualtest::Rgba(0, 0, 255)) << "below the room";
    // Where the bar stands, the pixels are those of the skin's own bar of
    // that length, or the white room when it hides.
    LuSurfacePtr reference = visualtest::MakeSurface(200, 100, 0);
    LuNodePtr alone = LuSkin::GlobalSkin()->ScrollBar(0, 54, false);
    visualtest::DrawInto(reference, alone, 146, 23);
    EXPECT_TRUE(visualtest::PixelsMatch(s, [&](int x, int y) {
      uint32_t barPixel = visualtest::Px(reference, x, y);
      if (!c.barShown || (barPixel & 0xFF) == 0) return visualtest::Px(s, x, y);
      return barPixel;
    })) << c.text;
    EXPECT_EQ(visualtest::Px(s, 150, 50),
              c.barShown ? visualtest::Px(reference, 150, 50) : visualtest::Rgba(255, 255, 255));
  }
}

// A handler of the global manager that takes no key: a stop of the focus
// chain beside the dialog.
class Stop : public LuKeyboardHandler {
 public:
  bool HandleKeyDown(SDLKey, SDLMod, unsigned short) override { return false; }
  bool HandleKeyUp(SDLKey, SDLMod, unsigned short) override { return false; }
};

// A dialog, its scrolled text and the fields of its own focus chain take
// the keyboard focus and keys only while the dialog is shown in a view:
// one taken out of its view (closed, and kept for its next showing) is
// passed by on Tab and hears no key, as before it was first shown. Keys
// are offered to every handler as the game offers them (broadcasting); Tab
// is looked at without, since a shown dialog with fields keeps it for its
// own focus chain then.
TEST_F(FormTest, OnlyADialogShownInAViewTakesTheFocusOrAKey) {
  LuKeyboardHandlerManager& keys = LuKeyboardHandlerManager::GlobalKeyboardHandlerManager();
  const bool broadcasting = keys.IsBroadcasting();
  Stop before;
  Make(38);
  std::string tall;
  for (int i = 0; i < 12; ++i) tall += "<p>line</p>";
  LuFormattedTextNode* text = dialog->AddFormattedText(LuRect(10, 20, 150, 60), tall.c_str(), true);
  LuNode* holder = dynamic_cast<LuNode*>(text->GetParent());
  ASSERT_NE(holder, nullptr);
  LuScrollNode* scroll = dynamic_cast<LuScrollNode*>(holder->GetParent());
  ASSERT_NE(scroll, nullptr);
  LuEditNode* entry = dialog->AddEntryField("Name", "abc", 10, "", false, false);
  Stop after;
  LuSurfacePtr screen(CreateSurface(300, 300, 0));
  LuTypedNode<LuNodeView> view = new LuNodeView(screen);
  // Where the first Tab from the stop before the dialog goes.
  auto tabbed = [&] {
    keys.SetBroadcasting(false);
    before.SetFocus();
    EXPECT_TRUE(keys.HandlerAt(keys.FocusIndex()) == &before);
    EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_TAB, KMOD_NONE, 9));
    keys.SetBroadcasting(true);
    return keys.FocusedHandler();
  };
  // Closed: Tab passes from the stop before the dialog to the one after
  // it, and no key reaches the field or the text.
  auto closed = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(tabbed(), &after);
    EXPECT_FALSE(scroll->AllowFocus());
    EXPECT_FALSE(keys.ManagerHandleKeyDown(SDLK_x, KMOD_NONE, 'x'));
    EXPECT_FALSE(keys.ManagerHandleKeyDown(SDLK_PAGEDOWN, KMOD_NONE, 0));
    EXPECT_STREQ(entry->GetText(), "abc");
    EXPECT_EQ(scroll->GetYOffset(), 0);
  };
  closed("before it is shown");
  // Shown: Tab gives the dialog the focus, its field takes the keys, and
  // its text would take the focus.
  view->SetChild(new LuOffsetNode(50, 60, dialog));
  EXPECT_EQ(tabbed(), static_cast<LuKeyboardHandler*>(dialog.get()));
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_END, KMOD_NONE, 0));
  EXPECT_TRUE(keys.ManagerHandleKeyDown(SDLK_d, KMOD_NONE, 'd'));
  EXPECT_STREQ(entry->GetText(), "abcd");
  EXPECT_TRUE(scroll->AllowFocus());
  view->SetChild(nullptr);
  entry->SetText("abc");
  closed("once it is closed");
  keys.SetBroadcasting(broadcasting);
}

}  // namespace
