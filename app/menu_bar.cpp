/*
 * Fills the menu bar with the game's four menus, pairing each localised label with the command id
 * that a choice sends. A build runs in a fixed order: old menus go, new ones are added through the
 * menu handler manager, the bar is set in the manager, and the check marks follow.
 */
#include "app/menu_bar.h"

#include "foundation/localisation.h"
#include "foundation/menu_handler.h"
#include "platform/menu_model.h"

// The loop looks at the first item each time, so it relies on DisposeMenu taking that menu off the
// bar; it also stops at an item with no submenu.
void BuildMenu() {
  LuMenuHandlerManager& m = LuMenuHandlerManager::GlobalMenuHandlerManager();
  // A rebuild replaces the menus of the last build.
  MenuRef bar = LuMenuModel::MenuBar();
  while (bar->CountItems() > 0 && bar->Item(1)->subMenu) LuMenuModel::DisposeMenu(bar->Item(1)->subMenu);
  // The last build left the bar set in the manager; clearing it lets a rebuild start from the same
  // null menu as a first build.
  m.SetMenu(nullptr);

  MenuRef puzzle = m.AddMenu(m.GetMenu(), GetString("menu1", "&Puzzle"), kMenuPuzzle);
  m.AddItem(puzzle, GetString("menu2", "&Choose..."), kCommandChoose);
  m.AddSeparator(puzzle);
  m.AddItem(puzzle, GetString("menu3", "&Shuffle"), kCommandShuffle);
  m.AddSeparator(puzzle);
  m.AddItem(puzzle, GetString("menu8", "E&xit"), kCommandExit);

  MenuRef view = m.AddMenu(m.GetMenu(), GetString("menu20", "&View"), kMenuView);
  m.AddItem(view, GetString("menu21", "Zoom in\t[Ctrl +]"), kCommandZoomIn);
  m.AddItem(view, GetString("menu22", "Zoom out\t[Ctrl -]"), kCommandZoomOut);
  m.AddItem(view, GetString("menu23", "Move away\t[Page Up]"), kCommandMoveAway);
  m.AddItem(view, GetString("menu24", "Move closer\t[Page Down]"), kCommandMoveCloser);
  // LuCarbonHandlerApplicationMenu acts on this id itself and does not pass it to the manager.
  m.AddItem(view, GetString("menu25", "Full Screen\t[F11]"), kCommandFullScreen);
  m.AddSeparator(view);
  m.AddItem(view, GetString("menu26", "Show &Percentage Completed"), kCommandShowPercentage);
  m.AddItem(view, GetString("menu27", "Show &Frame Counter"), kCommandShowFrameCounter);
  m.AddItem(view, GetString("menu28", "Show P&olygon Counter"), kCommandShowPolygonCounter);
  m.AddSeparator(view);
  m.AddItem(view, GetString("menu29", "&Sound"), kCommandSound);

  MenuRef tools = m.AddMenu(m.GetMenu(), GetString("menu30", "&Tools"), kMenuTools);
  m.AddItem(tools, GetString("menu31", "Show &Loose Pieces\t[+]"), kCommandShowLoosePieces);
  m.AddItem(tools, GetString("menu32", "&Reset Sphere\t[Home]"), kCommandResetSphere);

  MenuRef help = m.AddMenu(m.GetMenu(), GetString("menu33", "&Help"), kMenuHelp);
  m.AddItem(help, GetString("menu34", "&Info...\t[F1]"), kCommandInfo);
  m.AddItem(help, GetString("menu35", "&Credits..."), kCommandCredits);
  m.AddItem(help, GetString("menu36", "&About..."), kCommandAbout);

  m.SetMenu(LuMenuModel::MenuBar());
  // Comes last, once the items to be checked exist.
  CheckCommandsFromSettings();
}

int LuCarbonHandlerAppleEventOpenDocuments(const void*, void*, long) {
  // errAEDescNotFound: there is never a document list to read here.
  return -1701;
}

int QvPreMain() { return 0; }

// The menus stay up: BuildMenu disposes of them when it next runs.
void DestroyMenu() {}

void SetShape() {}
