// The main scene's menu commands and shortcut keys.
#include <algorithm>

#include "app/orbel_scene.h"
#include "foundation/settings.h"
#include "puzzle/pack_tool.h"
#include "scene3d/node_view3d.h"

namespace {

// A world slot beyond this depth counts as distant (command 314).
const float kDistantWorld = 1000;
// Show Loose Pieces sorts only worlds nearer than this.
const float kSortDepth = 2048;

}  // namespace

void OrbelScene::ToggleSwitch(bool& value, const char* key, int id, Lu3DVisibilityNode* visibility) {
  value = !value;
  LuSettings::GlobalSettings().WriteKey(key, static_cast<long>(value ? 1 : 0));
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(id, value);
  if (visibility) visibility->visible = value;
}

void OrbelScene::ChooseGraphics(bool openGL) {
  LuSettings::GlobalSettings().WriteKey("useopengl", static_cast<long>(openGL ? 1 : 0));
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(419, openGL);
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(420, !openGL);
  ShowEffectDialog();
}

bool OrbelScene::HandleMenuItem(int id) {
  switch (id) {
    case 301:
      ShowChooseDialog();
      return true;
    case 302:
      ShowShuffleDialog();
      return true;
    case 303:
      SaveAs();
      return true;
    case 304: {
      SDL_Event quit;
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return true;
    }
    case 306:
    case 307:
      if (id == 306 && gZoomLevel < 3) ++gZoomLevel;
      if (id == 307 && gZoomLevel > -3) --gZoomLevel;
      if (mHUDOffset) mHUDOffset->z = OrbelHUDDepth(gZoomLevel);
      return true;
    case 308:
    case 309:
      gDistanceLevel = id == 308 ? std::max(gDistanceLevel - 100, 0) : gDistanceLevel + 100;
      if (mWorldOffsets[0]) {
        mWorldOffsets[0]->x = 0;
        mWorldOffsets[0]->y = 0;
        mWorldOffsets[0]->z = static_cast<float>(gDistanceLevel);
      }
      return true;
    case 311:
      ToggleSwitch(mShowPercentage, "showpercentage", 311, mPercentageVisibility);
      return true;
    case 312:
      ToggleSwitch(mShowFrameCounter, "showframecounter", 312, mFrameCounterVisibility);
      if (mFrameCounter) mFrameCounter->Enable(mShowFrameCounter);
      return true;
    case 313:
      ToggleSwitch(mShowPolygonCounter, "showpolygoncounter", 313, mPolygonCounterVisibility);
      return true;
    case 314:
      ToggleSwitch(mHideDistantWorlds, "hidedistantworlds", 314, nullptr);
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldVisibilities[i] && mWorldOffsets[i] && mWorldOffsets[i]->z > kDistantWorld)
          mWorldVisibilities[i]->visible = !mHideDistantWorlds;
      return true;
    case 315:
      ToggleSwitch(mSound, "sound", 315, nullptr);
      LuManualRotatorNode::sSound = mSound;
      return true;
    case 417:
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldVisibilities[i] && mWorldOffsets[i] && mEarths[i / 2] && mWorldOffsets[i]->z < kSortDepth)
          mEarths[i / 2]->Sort();
      return true;
    case 418:
      gZoomLevel = 0;
      if (mHUDOffset) mHUDOffset->z = OrbelHUDDepth(0);
      gDistanceLevel = 0;
      if (mWorldOffsets[0]) {
        mWorldOffsets[0]->x = mWorldOffsets[0]->y = mWorldOffsets[0]->z = 0;
      }
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldRotators[i] && mWorldVisibilities[i] && mWorldOffsets[i] && mEarths[i / 2])
          mWorldRotators[i]->SetPreviousTransformation(Lu3DTransformation());
      return true;
    case 419:
    case 420:
      ChooseGraphics(id == 419);
      return true;
    case 422:
      ShowInfoDialog();
      return true;
    case 423:
      ShowCreditsDialog();
      return true;
    case 424:
      ShowAboutDialog();
      return true;
    case 426:
      // Developer command: a pack catalogue fragment from the pack tool's
      // settings, credited to the setting "packrightsholder" (no menu item
      // or key reaches it).
      if (!mEarths[0]) return false;
      CreateDeveloperPack(mEarths[0]);
      return true;
    default:
      return false;
  }
}

bool OrbelScene::HandleKeyDown(SDLKey key, SDLMod mod, unsigned short) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_ESCAPE:
      if (!mDialogHolder || !mDialogHolder->GetChild()) return false;
      CloseDialogCallback(true, nullptr);
      return true;
    case SDLK_SPACE:
    case SDLK_HOME:
      HandleMenuItem(418);
      return true;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      HandleMenuItem(ctrl ? 306 : 417);
      return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      if (!ctrl) return false;
      HandleMenuItem(307);
      return true;
    case SDLK_PAGEUP:
      HandleMenuItem(309);
      return true;
    case SDLK_PAGEDOWN:
      HandleMenuItem(308);
      return true;
    case SDLK_F1:
      HandleMenuItem(422);
      return true;
    default:
      return false;
  }
}

bool OrbelScene::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return false; }
