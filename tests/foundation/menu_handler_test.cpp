/*
 * Drives the menu code from three sides: commands sent through a handler manager, labels converted
 * to Mac text, and a menu tree built with the manager's static functions. The dispatch tests use
 * handlers that write each command they are offered to a log, so its content and order show who
 * was asked and when the search stopped. The menu tests work on state that LuMenuModel keeps
 * between calls, so their fixture clears it after each test. A chosen item links the two halves:
 * its command reaches the handlers through HandlePendingMenuCommands.
 */
#include "foundation/menu_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs a command before deciding on it, so a refusal leaves a trace too. The log is borrowed and
// must outlive the calls; the handlers of one test share it, which makes the order between them
// visible.
class Handler : public LuMenuHandler {
 public:
  Handler(LuMenuHandlerManager* m, std::vector<std::string>* log, const char* name, int accepts)
      : LuMenuHandler(m), mLog(log), mName(name), mAccepts(accepts) {}
  bool HandleMenuItem(int command) override {
    mLog->push_back(mName + ":" + std::to_string(command));
    return command == mAccepts;
  }

 private:
  std::vector<std::string>* mLog;
  std::string mName;
  int mAccepts;
};

TEST(MenuHandlerTest, CommandsReachTheFirstAcceptingHandler) {
  LuMenuHandlerManager m;
  std::vector<std::string> log;
  // b and c both accept 2, so the log tells whether the search ends at b or goes on to c.
  Handler a(&m, &log, "a", 1), b(&m, &log, "b", 2), c(&m, &log, "c", 2);
  m.ManagerHandleMenuItem(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2"}));
  log.clear();
  m.ManagerHandleMenuItem(9);  // nobody takes it: each asked once
  EXPECT_EQ(log, (std::vector<std::string>{"a:9", "b:9", "c:9"}));
}

TEST(MenuHandlerTest, SlotsAreReusedInOrder) {
  LuMenuHandlerManager m;
  std::vector<std::string> log;
  Handler a(&m, &log, "a", 0);
  // On the heap so that it can go before c, which leaves a gap between two filled slots.
  auto* b = new Handler(&m, &log, "b", 0);
  Handler c(&m, &log, "c", 0);
  delete b;  // leaves an empty slot
  EXPECT_EQ(m.GetSlot(1), nullptr);
  Handler d(&m, &log, "d", 0);
  EXPECT_EQ(m.GetSlot(1), &d);
  // Three handlers are linked here, yet the count is 4, and it is still 4 after a is removed
  // below: it is not the number of linked handlers.
  EXPECT_EQ(m.GetCount(), 4);
  m.ManagerHandleMenuItem(5);
  // d is the newest handler but sits in b's old slot, so it is asked before c: the order is that
  // of the slots, not of age.
  EXPECT_EQ(log, (std::vector<std::string>{"a:5", "d:5", "c:5"}));
  m.RemoveMenuHandler(&a);
  EXPECT_EQ(a.GetManager(), nullptr);
  m.AddMenuHandler(nullptr);
  EXPECT_EQ(m.GetCount(), 4);
}

TEST(MenuHandlerTest, ADestroyedManagerUnlinksItsHandlers) {
  std::vector<std::string> log;
  auto* m = new LuMenuHandlerManager;
  Handler a(m, &log, "a", 0);
  // The manager goes before its handler here, so a is later destroyed while its manager is null.
  delete m;
  EXPECT_EQ(a.GetManager(), nullptr);
  // A null manager given to the constructor selects the global one, unlike the null that a holds
  // after its manager is gone.
  Handler g(nullptr, &log, "g", 77);
  EXPECT_EQ(g.GetManager(), &LuMenuHandlerManager::GlobalMenuHandlerManager());
  LuMenuHandlerManager::GlobalMenuHandlerManager().ManagerHandleMenuItem(77);
  EXPECT_EQ(log.back(), "g:77");
}

// Reads a string whose byte 0 is its length and whose text starts at byte 1. The unsigned type
// keeps lengths above 127 from turning negative.
std::string Pascal(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

TEST(MenuLabelTest, Windows2MacOsTable) {
  struct Case {
    std::string label;
    std::string mac;
  } cases[] = {
      {"Save &As && Copy", "Save As && Copy"},  // only the first & goes
      {"Zoom in\t[Ctrl +]", "Zoom in"},
      {"&Choose...", "Choose..."},
      {"caf\xE9 \x96 \x80!", "caf\x8E \xD0 !"},  // e acute, en dash, euro dropped
      {"\x9C\x9B", "\xCF\xDD"},
      {"", ""},
      {std::string(100, 'x'), std::string(62, 'x')},
  };
  for (const Case& k : cases) {
    const unsigned char* p = Windows2MacOs(k.label.c_str());
    EXPECT_EQ(Pascal(p), k.mac) << k.label;
    // A zero byte follows the counted text, so the buffer also reads as a C string from p + 1.
    EXPECT_EQ(p[1 + p[0]], 0) << k.label;
  }
  EXPECT_EQ(Windows2MacOs(std::string(100, 'x').c_str())[0], 62);
  // This form keeps the & and the text after the tab, dropping only the tab itself, and cuts at
  // 255 instead of 62.
  EXPECT_STREQ(Windows2MacOs2("Save &As\tCtrl+\xE9"), "Save &AsCtrl+\x8E");
  EXPECT_EQ(std::string(Windows2MacOs2(std::string(300, 'y').c_str())).size(), 255u);
}

class MenuBuildTest : public ::testing::Test {
 protected:
  void TearDown() override {
    LuMenuModel::SetPopUpChooser(nullptr);
    LuMenuModel::DisposeAll();
  }
};

TEST_F(MenuBuildTest, MenusItemsAndStatesByCommand) {
  LuMenuHandlerManager m;
  MenuRef file = LuMenuHandlerManager::AddMenu(nullptr, "&File", 128);
  LuMenuHandlerManager::AddItem(file, "&Open...\tCtrl+O", 101);
  LuMenuHandlerManager::AddSeparator(file);
  MenuRef recent = LuMenuHandlerManager::AddMenu(file, "&Recent", 102);
  LuMenuHandlerManager::AddItem(recent, "One", 201);
  // Insert positions count from 0: New at 0 pushes Open... to 1, the separator at 1 lands between
  // them, and Top at 0 then moves all of them down by one. Item() counts from 1, so Open... at
  // index 3 is Item(4) below.
  LuMenuHandlerManager::InsertItem(file, 0, "&New", 100);
  LuMenuHandlerManager::InsertSeparator(file, 1);
  MenuRef sub = LuMenuHandlerManager::CreateMenu("Sub", 0);
  LuMenuHandlerManager::InsertMenu(file, 0, sub, "Top", 99);
  m.SetMenu(LuMenuModel::MenuBar());
  EXPECT_EQ(m.GetMenu(), LuMenuModel::MenuBar());

  std::vector<std::string> labels;
  std::vector<uint32_t> commands;
  for (const auto& item : file->items) {
    labels.push_back(item.IsSeparator() ? "-" : item.label);
    commands.push_back(item.command);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"Top", "New", "-", "Open...", "-", "Recent"}));
  EXPECT_EQ(commands, (std::vector<uint32_t>{99, 100, 0, 101, 0, 102}));
  EXPECT_EQ(file->Item(1)->subMenu, sub);
  EXPECT_EQ(file->Item(6)->subMenu, recent);
  EXPECT_EQ(recent->title, "Recent");
  EXPECT_EQ(m.GetSubMenu(1), file);

  // 201 is in the submenu Recent, not in File itself, so the search by command has to go down into
  // submenus.
  m.EnableMenuItem(201, false);
  EXPECT_FALSE(recent->Item(1)->IsEnabled());
  m.EnableMenuItem(201, true);
  EXPECT_TRUE(recent->Item(1)->IsEnabled());
  m.CheckMenuItem(101, true);
  EXPECT_TRUE(file->Item(4)->checked);
  m.CheckMenuItem(101, false);
  EXPECT_FALSE(file->Item(4)->checked);
  m.CheckMenuItem(555, true);  // no such item: nothing happens
  EXPECT_FALSE(m.MenuItemIsChecked(101));
}

TEST_F(MenuBuildTest, AChosenItemReachesTheHandlers) {
  LuMenuHandlerManager m;
  std::vector<std::string> log;
  Handler h(&m, &log, "h", 101);
  MenuRef file = LuMenuHandlerManager::AddMenu(nullptr, "File", 128);
  LuMenuHandlerManager::AddItem(file, "Open", 101);
  EXPECT_EQ(LuMenuModel::ChooseMenuItem(file, 1), 101u);
  EXPECT_EQ(m.HandlePendingMenuCommands(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"h:101"}));
}

TEST_F(MenuBuildTest, TrackPopsUpTheStoredMenu) {
  LuMenuHandlerManager m;
  MenuRef popup = LuMenuHandlerManager::CreatePopupMenu();
  EXPECT_EQ(popup->title, "Popup");
  LuMenuHandlerManager::AddItem(popup, "A", 1);
  LuMenuHandlerManager::AddItem(popup, "B", 2);
  m.SetMenu(popup);
  struct Point {
    int x, y;
  };
  // With no chooser set nothing is picked and the result is 0, but the position is still recorded.
  EXPECT_EQ(m.Track(Point{10, 20}), 0);
  EXPECT_EQ(LuMenuModel::LastPopUp().left, 10);
  EXPECT_EQ(LuMenuModel::LastPopUp().top, 20);
  LuMenuModel::SetPopUpChooser([](MenuRef, int, int, MenuRef*) { return 2; });
  EXPECT_EQ(m.Track(Point{0, 0}), 2);  // menu id 0, item 2
}

}  // namespace
