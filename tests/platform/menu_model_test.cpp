/*
 * Exercises the menu model through its free functions: building menus, hanging them on the bar,
 * finding and choosing commands, pop-ups and disposal. Titles go in as byte strings led by their
 * length, and items are numbered from 1. The menu bar, the pop-up chooser and the window origin
 * are shared between tests, so the fixture resets the chooser and origin and disposes of the menus
 * after each one.
 */
#include "platform/menu_model.h"

#include <gtest/gtest.h>

namespace {

using namespace LuMenuModel;

// The length byte has a literal of its own because a hex escape takes in the hex digits that
// follow: "\x04File" would start with the byte 0x4F.
const unsigned char kFile[] =
    "\x04"
    "File";
const unsigned char kOpen[] =
    "\x04"
    "Open";
const unsigned char kRecent[] =
    "\x06"
    "Recent";
const unsigned char kEmpty[] = "\x00";

class MenuModelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetPopUpChooser(nullptr);
    SetWindowOrigin(0, 0);
    DisposeAll();
  }
};

TEST_F(MenuModelTest, BuildsAWalkableHierarchyOnTheMenuBar) {
  MenuRef file = NewMenu(128, kFile);
  InsertMenu(file, 0);
  // The last argument is the item to insert after: 0 puts Open first, 1 puts Recent behind it.
  ASSERT_TRUE(InsertMenuItemText(file, kOpen, 0));
  ASSERT_TRUE(SetMenuItemCommandID(file, 1, 101));
  ASSERT_TRUE(InsertMenuItemText(file, kRecent, 1));
  MenuRef recent = NewMenu(0, kRecent);
  ASSERT_TRUE(SetMenuItemHierarchicalMenu(file, 2, recent));
  InsertMenuItemText(recent, kOpen, 0);
  SetMenuItemCommandID(recent, 1, 777);
  InsertMenuItemText(file, kEmpty, 2);
  ChangeMenuItemAttributes(file, 3, kLuMenuItemAttrSeparator, 0);

  MenuRef bar = MenuBar();
  ASSERT_EQ(bar->CountItems(), 1);
  EXPECT_EQ(bar->Item(1)->label, "File");
  EXPECT_EQ(bar->Item(1)->subMenu, file);
  EXPECT_EQ(GetMenuItemHierarchicalMenu(bar, 1), file);
  ASSERT_EQ(file->CountItems(), 3);
  EXPECT_EQ(file->Item(1)->label, "Open");
  EXPECT_EQ(file->Item(2)->subMenu, recent);
  EXPECT_TRUE(file->Item(3)->IsSeparator());
  EXPECT_EQ(file->Item(4), nullptr);

  MenuRef found = nullptr;
  int index = 0;
  // The search goes down through submenus: from the bar into File and on to Recent, where 777 sits
  // at item 1.
  ASSERT_TRUE(GetIndMenuItemWithCommandID(bar, 777, 1, &found, &index));
  EXPECT_EQ(found, recent);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(GetIndMenuItemWithCommandID(bar, 778, 1, &found, &index));

  // The same menu inserted twice stays once; beforeId places in front.
  InsertMenu(file, 0);
  MenuRef edit = NewMenu(129, kOpen);
  InsertMenu(edit, 128);
  ASSERT_EQ(bar->CountItems(), 2);
  EXPECT_EQ(bar->Item(1)->subMenu, edit);
}

TEST_F(MenuModelTest, AttributesChecksAndChosenCommands) {
  MenuRef m = NewMenu(1, kFile);
  InsertMenuItemText(m, kOpen, 0);
  SetMenuItemCommandID(m, 1, 5);
  EXPECT_TRUE(m->Item(1)->IsEnabled());
  ChangeMenuItemAttributes(m, 1, kLuMenuItemAttrDisabled, 0);
  EXPECT_FALSE(m->Item(1)->IsEnabled());
  EXPECT_EQ(ChooseMenuItem(m, 1), 0u);  // disabled items do nothing
  ChangeMenuItemAttributes(m, 1, 0, kLuMenuItemAttrDisabled);
  CheckMenuItem(m, 1, true);
  EXPECT_TRUE(IsMenuItemChecked(m, 1));
  EXPECT_EQ(ChooseMenuItem(m, 1), 5u);
  EXPECT_EQ(ChooseMenuItem(m, 2), 0u);
  uint32_t command = 0;
  // Choosing the disabled item and the item that does not exist queued nothing, so 5 is the one
  // command waiting.
  ASSERT_TRUE(PollMenuCommand(&command));
  EXPECT_EQ(command, 5u);
  EXPECT_FALSE(PollMenuCommand(&command));
  EXPECT_FALSE(SetMenuItemCommandID(m, 0, 1));
  EXPECT_FALSE(InsertMenuItemText(nullptr, kOpen, 0));
}

TEST_F(MenuModelTest, PopUpSelectionReportsMenuIdAndItem) {
  MenuRef m = NewMenu(3, kFile);
  InsertMenuItemText(m, kOpen, 0);
  InsertMenuItemText(m, kOpen, 1);
  EXPECT_EQ(PopUpMenuSelect(m, 10, 20, 0), 0);  // no chooser: nothing chosen
  EXPECT_EQ(LastPopUp().menu, m);
  EXPECT_EQ(LastPopUp().top, 10);
  EXPECT_EQ(LastPopUp().left, 20);
  SetPopUpChooser([](MenuRef, int, int, MenuRef*) { return 2; });
  // The menu ID fills the upper 16 bits and the item the lower: 3 and 2 give 196610.
  EXPECT_EQ(PopUpMenuSelect(m, 0, 0, 0), (3L << 16) | 2);
  SetWindowOrigin(5, 7);
  int x = 1, y = 2;
  LocalToGlobal(x, y);
  EXPECT_EQ(x, 6);
  EXPECT_EQ(y, 9);
}

TEST_F(MenuModelTest, DisposingAMenuUnhooksIt) {
  MenuRef file = NewMenu(1, kFile);
  MenuRef sub = NewMenu(0, kRecent);
  InsertMenu(file, 0);
  InsertMenuItemText(file, kRecent, 0);
  SetMenuItemHierarchicalMenu(file, 1, sub);
  // The submenu goes first while File still points to it, so the link has to be cleared or it
  // would dangle.
  DisposeMenu(sub);
  EXPECT_EQ(file->Item(1)->subMenu, nullptr);
  DisposeMenu(file);
  EXPECT_EQ(MenuBar()->CountItems(), 0);
}

}  // namespace
