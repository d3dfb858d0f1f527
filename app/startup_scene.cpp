#include "app/startup_scene.h"

#include <memory>

#include "app/menu_bar.h"
#include "foundation/menu_handler.h"
#include "foundation/settings.h"
#include "nodes/menu_bar_node.h"
#include "richtext/skin.h"
#include "scene3d/group_node3d.h"
#include "scene3d/overlay_node3d.h"
#include "scene3d/wrapper_node3d.h"

namespace {

// Until the main scene exists, the shell itself answers the menu commands
// that need no scene: Exit, and the view switches (their setting and check
// mark), so the menu bar does what it shows.
class StandInMenuHandler : public LuMenuHandler {
 public:
  bool HandleMenuItem(int command) override {
    if (command == kCommandExit) {
      SDL_Event quit;
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return true;
    }
    const char* key = nullptr;
    long defaultValue = 0;
    switch (command) {
      case kCommandShowPercentage: key = "showpercentage", defaultValue = 1; break;
      case kCommandShowFrameCounter: key = "showframecounter"; break;
      case kCommandShowPolygonCounter: key = "showpolygoncounter"; break;
      case kCommandSound: key = "sound", defaultValue = 1; break;
      default: return false;
    }
    long value = defaultValue;
    LuSettings::GlobalSettings().ReadKey(key, value, defaultValue);
    value = value ? 0 : 1;
    LuSettings::GlobalSettings().WriteKey(key, value);
    LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(command, value != 0);
    return true;
  }
};

struct SceneSlot {
  LuTypedNode<LuMenuBarNode> menuBar;
  std::unique_ptr<StandInMenuHandler> standIn;
};

SceneSlot& Slot() {
  static SceneSlot slot;
  return slot;
}

}  // namespace

Lu3DNode* CreateMainScene(const Lustring& /*puzzleName*/) {
  SceneSlot& slot = Slot();
  // The skin's text font; without the asset archive there is none and the
  // bar shows its places without titles.
  slot.menuBar = new LuMenuBarNode(LuSkin::GlobalSkin()->TextFont());
  // The main scene is made here with the puzzle name; until it exists an
  // empty group keeps its place and the stand-in answers the menus.
  Lu3DNode* scene = new Lu3DGroupNode();
  slot.standIn.reset(new StandInMenuHandler());

  Lu3DGroupNode* root = new Lu3DGroupNode();
  root->AddChild(new Lu3DOffsetNode(0, 0, 300, scene));
  root->AddChild(new Lu3DOverlayNode(slot.menuBar));
  return root;
}

void LayOutMainScene(int width, int height) {
  if (Slot().menuBar) Slot().menuBar->SetWindowSize(width, height);
}

LuMenuBarNode* MainMenuBar() { return Slot().menuBar.get(); }

void ReleaseMainScene() {
  SceneSlot& slot = Slot();
  slot.standIn.reset();
  slot.menuBar = nullptr;
}
