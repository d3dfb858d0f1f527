// Radio groups, multi-state buttons and hot spots.

#include "widgets/button_companions.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "support/outlet_recorder.h"
#include "widget_test_support.h"

using namespace widgettest;

namespace {

// Three check buttons side by side, 20 x 20 each at x 0, 30, 60.
class RadioTest : public ViewFixture {
 protected:
  // The row holds the manager and the buttons, and the manager gets each button a second time as a
  // member of the group. The recorder connects last, after the manager has its buttons, and the
  // expected event orders depend on that.
  void Build(bool oneMustStay) {
    manager = new LuRadioButtonManager(oneMustStay);
    LuGroupNode* row = new LuGroupNode();
    row->AddChild(manager);
    for (int i = 0; i < 3; ++i) {
      LuRect r(30 * i, 0, 20, 20);
      buttons[i] = new LuCheckButtonNode(Box(r, kRed), Box(r, kGreen), nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr);
      row->AddChild(buttons[i]);
      manager->AddChild(buttons[i], false);
    }
    rec.Int(manager->mIndexOutlet, "index");
    for (int i = 0; i < 3; ++i) rec.Bool(buttons[i]->mCheckedOutlet, "checked" + std::to_string(i));
    Show(row);
  }
  // Presses 5 pixels inside button i: for i = 2 that is x = 65, within 60 to 79.
  void Click(int i) {
    Down(30 * i + 5, 5);
    Up(30 * i + 5, 5);
  }
  // One character per button in slot order, so "-x-" means that only button 1 is checked.
  std::string Checked() {
    std::string s;
    for (int i = 0; i < 3; ++i) s += buttons[i]->IsChecked() ? "x" : "-";
    return s;
  }

  LuRadioButtonManager* manager = nullptr;
  LuCheckButtonNode* buttons[3] = {};
  Recorder rec;
};

TEST_F(RadioTest, SetIndexChecksOneAndReportsItOnce) {
  Build(true);
  manager->SetIndex(1);
  EXPECT_EQ(Checked(), "-x-");
  // The manager hears each button before the recorder does.
  EXPECT_EQ(rec.events, (Events{"index=1", "checked1=true"}));
  EXPECT_EQ(Pixel(35, 5), Raw(kGreen));
  EXPECT_EQ(Pixel(5, 5), Raw(kRed));
}

TEST_F(RadioTest, ClickingAnotherButtonUnchecksTheOldOneInSlotOrder) {
  Build(true);
  manager->SetIndex(0);
  rec.Clear();
  Click(2);
  EXPECT_EQ(Checked(), "--x");
  // The manager hears button 2 first and walks the slots upward: it unchecks slot 0, then reports
  // the index at slot 2. Only then does the recorder hear button 2 itself.
  EXPECT_EQ(rec.events, (Events{"checked0=false", "index=2", "checked2=true"})) << "slot 0 comes before the index";
  rec.Clear();
  Click(1);
  EXPECT_EQ(Checked(), "-x-");
  // The same walk now meets the new button first: the index goes out at slot 1 and slot 2 is
  // unchecked after it.
  EXPECT_EQ(rec.events, (Events{"index=1", "checked2=false", "checked1=true"})) << "slot 2 comes after it";
}

TEST_F(RadioTest, ClickingTheCheckedButtonKeepsItOrClearsTheGroup) {
  struct Case {
    bool oneMustStay;
    const char* after;
    // With oneMustStay the clicked button ends checked and its index is sent again although it has
    // not changed; without it the group is left empty at -1.
    const char* index;
  } cases[] = {{true, "x--", "index=0"}, {false, "---", "index=-1"}};
  for (const Case& c : cases) {
    Build(c.oneMustStay);
    manager->SetIndex(0);
    rec.Clear();
    Click(0);
    EXPECT_EQ(Checked(), c.after) << c.oneMustStay;
    // Counts only the index event, so the checked0 events around it are not pinned down here.
    EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), c.index), 1) << c.oneMustStay;
    EXPECT_EQ(manager->GetIndex(), c.oneMustStay ? 0 : -1);
    Show(nullptr);
    // Below all the buttons, so the next round does not start with the pointer resting on one.
    Move(0, 100);
  }
}

TEST_F(RadioTest, SetIndexOutsideTheSlotsUnchecksTheCurrentButton) {
  for (bool oneMustStay : {false, true}) {
    Build(oneMustStay);
    manager->SetIndex(2);
    manager->SetIndex(-1);
    // Buttons start at slot 2; with oneMustStay an index that names no button leaves that choice
    // alone.
    EXPECT_EQ(Checked(), oneMustStay ? "--x" : "---");
    manager->SetIndex(3);  // capacity 4: slot 3 is empty
    EXPECT_EQ(Checked(), oneMustStay ? "--x" : "---");
    Show(nullptr);
  }
}

TEST_F(RadioTest, RemovedButtonsLeaveTheGroupAndTheirSlotIsReused) {
  Build(true);
  manager->SetIndex(1);
  // The row still holds the button, so the pointer stays good for the click below.
  manager->RemoveChild(buttons[0]);
  EXPECT_EQ(Checked(), "-x-") << "removing an unchecked button keeps the choice";
  rec.Clear();
  Click(0);  // the removed button still works as a check button
  EXPECT_EQ(Checked(), "xx-") << "but no longer unchecks the group";
  EXPECT_EQ(manager->GetIndex(), 1);
  EXPECT_EQ(rec.events, (Events{"checked0=true"}));

  LuCheckButtonNode* fresh = new LuCheckButtonNode(Box(LuRect(0, 50, 10, 10), kRed), nullptr, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr, nullptr, nullptr);
  // This button is in no row, so the test keeps a reference of its own beside the manager's.
  LuNodePtr keep = fresh;
  manager->AddChild(fresh, false);
  EXPECT_EQ(manager->ButtonAt(0), fresh) << "the lowest empty slot";

  // Slot 1 is now empty while slots 0 and 2 are filled, so the choice falls to slot 0, the fresh
  // button.
  manager->RemoveChild(buttons[1]);
  EXPECT_TRUE(fresh->IsChecked()) << "losing the checked button checks the lowest slot";
  EXPECT_EQ(manager->GetIndex(), 0);
  manager->RemoveAllChildren();
  EXPECT_EQ(manager->GetIndex(), 0) << "kept";
  EXPECT_EQ(manager->ButtonAt(0), nullptr);
}

TEST_F(RadioTest, AddingWithCheckChecksAndAnAlreadyCheckedButtonBecomesTheIndexSilently) {
  LuTypedNode<LuRadioButtonManager> m = new LuRadioButtonManager(false);
  Recorder r;
  r.Int(m->mIndexOutlet, "index");
  // Created checked, so adding it without the check flag still moves the index to 0, with no
  // event.
  LuCheckButtonNode* a = new LuCheckButtonNode(true, Box(LuRect(0, 0, 5, 5), kRed), nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
  LuCheckButtonNode* b = new LuCheckButtonNode(Box(LuRect(0, 0, 5, 5), kRed), nullptr, nullptr, nullptr, nullptr,
                                               nullptr, nullptr, nullptr, nullptr, nullptr);
  m->AddChild(a, false);
  EXPECT_EQ(m->GetIndex(), 0);
  EXPECT_TRUE(r.events.empty());
  m->AddChild(b, true);
  EXPECT_EQ(m->GetIndex(), 1);
  EXPECT_FALSE(a->IsChecked());
  // Unchecking the first button on the way sends no index of its own: one event covers the whole
  // change.
  EXPECT_EQ(r.events, (Events{"index=1"}));
}

// ---------------------------------------------------------------- multi-state

TEST_F(RadioTest, MultiStateButtonShowsOneRowAndIgnoresRowsOutsideTheTable) {
  LuRect r(0, 0, 20, 20);
  // Three rows are 0 to 2, so the starting row 7 becomes 2.
  LuNStateButtonNode* button = new LuNStateButtonNode(3, 7, Box(r, kRed), Box(r, kGreen), nullptr, nullptr, nullptr);
  EXPECT_EQ(button->GetNState(), 2) << "the initial row is clamped";
  Recorder r2;
  r2.Int(button->mNStateOutlet, "row");
  Show(button);
  // Column 0 is the normal picture. Row 2 is showing, so the blue box in row 1 is not seen until
  // SetNState(1).
  button->SetChild(1, 0, Box(r, kBlue));
  button->SetChild(5, 0, Box(r, kBlue));  // ignored
  EXPECT_EQ(Pixel(5, 5), Raw(kRed));
  button->SetNState(1);
  EXPECT_EQ(Pixel(5, 5), Raw(kBlue));
  // Unlike the constructor, SetNState does not clamp: rows 3 and -1 leave row 1 in place and send
  // nothing.
  button->SetNState(3);
  button->SetNState(-1);
  EXPECT_EQ(button->GetNState(), 1);
  EXPECT_EQ(r2.events, (Events{"row=1"}));
  Move(5, 5);
  // Row 1's normal picture is blue by now, yet hover shows the red one given at construction:
  // SetChild(1, 0) replaced that one slot and not the slots that had fallen back to red.
  EXPECT_EQ(Pixel(5, 5), Raw(kRed)) << "hover falls back to the normal node, not the pressed one";
  Down(5, 5);
  EXPECT_EQ(Pixel(5, 5), Raw(kGreen));
  LuTypedNode<LuNStateButtonNode> none = new LuNStateButtonNode(0, 0, Box(r, kRed), nullptr, nullptr, nullptr, nullptr);
  // A count of 0 still gives one row.
  EXPECT_EQ(none->GetNStateCount(), 1);
}

// ---------------------------------------------------------------- hot spot

TEST(HotSpot, PressSendsTheTextThenTheClickOrTheValue) {
  LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
  // The constructors need an observer; what it receives is not checked.
  testsupport::OutletRecorder<void> sink;
  const LuRect r(0, 0, 10, 10);
  struct Case {
    LuHotSpotNode* spot;
    Events expected;
  } cases[] = {
      {new LuHotSpotNode(sink.observer, 0, r), {"value=0"}},
      {new LuHotSpotNode(sink.observer, r), {"clicked=true"}},
      {new LuHotSpotNode(sink.observer, -1, r), {"clicked=true"}},
      {new LuHotSpotNode(sink.observer, Lustring("here"), r), {"text=here", "clicked=true"}},
  };
  for (const Case& c : cases) {
    // Takes over the node made in the table, so each one is released at the end of its round.
    LuTypedNode<LuHotSpotNode> spot = c.spot;
    Recorder rec;
    rec.Bool(spot->mClickedOutlet, "clicked");
    rec.Int(spot->mValueOutlet, "value");
    rec.Text(spot->mStringOutlet, "text");
    EXPECT_TRUE(spot->HandleMouseDown(*view, 3)) << "any button";
    // A value of 0 is sent in place of the click, while -1 counts as no value and gives the click.
    // A text goes out before the click.
    EXPECT_EQ(rec.events, c.expected);
    EXPECT_TRUE(spot->SetMousePath(5, 5));
    // The right edge is outside: a width of 10 from x = 0 covers 0 to 9.
    EXPECT_FALSE(spot->SetMousePath(10, 5));
  }
}

}  // namespace
