#include "app/startup_scene.h"

#include "app/menu_bar.h"
#include "app/orbel_scene.h"
#include "app/screen_globals.h"
#include "foundation/menu_handler.h"
#include "foundation/settings.h"
#include "nodes/menu_bar_node.h"
#include "richtext/skin.h"
#include "scene3d/group_node3d.h"
#include "scene3d/overlay_node3d.h"
#include "scene3d/wrapper_node3d.h"

namespace {

struct SceneSlot {
  LuTypedNode<LuMenuBarNode> menuBar;
};

SceneSlot& Slot() {
  static SceneSlot slot;
  return slot;
}

}  // namespace

Lu3DNode* CreateMainScene(const Lustring& puzzleName) {
  SceneSlot& slot = Slot();
  // The skin's text font; without the asset archive there is none and the
  // bar shows its places without titles.
  slot.menuBar = new LuMenuBarNode(LuSkin::GlobalSkin()->TextFont());
  // The main scene, laid out for the window's real size from the start.
  OrbelScene* scene = new OrbelScene(puzzleName);
  gOrbelScene = scene;
  if (screen) scene->SetSize(screen->w, screen->h);

  Lu3DGroupNode* root = new Lu3DGroupNode();
  root->AddChild(new Lu3DOffsetNode(0, 0, 300, scene));
  root->AddChild(new Lu3DOverlayNode(slot.menuBar));
  return root;
}

void LayOutMainScene(int width, int height) {
  if (Slot().menuBar) Slot().menuBar->SetWindowSize(width, height);
  if (gOrbelScene) gOrbelScene->SetSize(width, height);
}

LuMenuBarNode* MainMenuBar() { return Slot().menuBar.get(); }

void ReleaseMainScene() {
  SceneSlot& slot = Slot();
  gOrbelScene = nullptr;
  slot.menuBar = nullptr;
}
