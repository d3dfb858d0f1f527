// The main scene's menu commands and shortcut keys.
#include <algorithm>

#include "app/command_table.h"
#include "app/orbel_scene.h"
#include "foundation/settings.h"
#include "puzzle/pack_tool.h"
#include "scene3d/node_view3d.h"

namespace {

// A world slot beyond this depth counts as distant (Hide Distant Worlds).
const float kDistantWorld = 1000;
// Show Loose Pieces sorts only worlds nearer than this.
const float kSortDepth = 2048;

}  // namespace

// Flips the caller's flag in place, then stores it as 1 or 0 under the key the command table gives
// for id and sets the menu tick to match. The table must hold a setting for id, because the lookup
// result is used directly. The new value is returned so that a caller can pass it straight on.
bool OrbelScene::ToggleSwitch(bool& value, int id) {
  value = !value;
  LuSettings::GlobalSettings().WriteKey(FindCommandSetting(id)->key, static_cast<long>(value ? 1 : 0));
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(id, value);
  return value;
}

// One setting holds the choice for both menu items: 1 for OpenGL, 0 for software. The two ticks
// are written as opposites, so exactly one of them is set. Nothing is switched here; the dialog
// tells the player that a restart is needed.
void OrbelScene::ChooseGraphics(bool openGL) {
  LuSettings::GlobalSettings().WriteKey(FindCommandSetting(kCommandUseOpenGL)->key, static_cast<long>(openGL ? 1 : 0));
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(kCommandUseOpenGL, openGL);
  LuMenuHandlerManager::GlobalMenuHandlerManager().CheckMenuItem(kCommandUseSoftware, !openGL);
  ShowEffectDialog();
}

bool OrbelScene::HandleMenuItem(int id) {
  switch (id) {
    case kCommandChoose:
      ShowChooseDialog();
      return true;
    case kCommandShuffle:
      ShowShuffleDialog();
      return true;
    case kCommandSaveAs:
      SaveAs();
      return true;
    // Exit only queues a quit event, so the program ends through its event loop and not from
    // inside this handler.
    case kCommandExit: {
      SDL_Event quit;
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      return true;
    }
    case kCommandZoomIn:
    case kCommandZoomOut:
      // The level stays within -3 to 3. At a limit it is left as it is, and the HUD is simply
      // given the same level again.
      if (id == kCommandZoomIn && gZoomLevel < 3) ++gZoomLevel;
      if (id == kCommandZoomOut && gZoomLevel > -3) --gZoomLevel;
      mHUD.SetZoom(gZoomLevel);
      return true;
    case kCommandMoveCloser:
    case kCommandMoveAway:
      // Steps of 100 that stop at 0 when coming closer and have no upper limit here. From 0,
      // closer gives max(-100, 0) = 0, and away gives 100.
      gDistanceLevel = id == kCommandMoveCloser ? std::max(gDistanceLevel - 100, 0) : gDistanceLevel + 100;
      // Only slot 0 moves. Its x and y return to 0 as well, so a sideways offset is lost with each
      // step.
      if (mWorldOffsets[0]) {
        mWorldOffsets[0]->x = 0;
        mWorldOffsets[0]->y = 0;
        mWorldOffsets[0]->z = static_cast<float>(gDistanceLevel);
      }
      return true;
    case kCommandShowPercentage:
      mHUD.ShowPercentage(ToggleSwitch(mShowPercentage, kCommandShowPercentage));
      return true;
    case kCommandShowFrameCounter:
      mHUD.ShowFrameCounter(ToggleSwitch(mShowFrameCounter, kCommandShowFrameCounter));
      return true;
    case kCommandShowPolygonCounter:
      mHUD.ShowPolygonCounter(ToggleSwitch(mShowPolygonCounter, kCommandShowPolygonCounter));
      return true;
    case kCommandHideDistantWorlds:
      ToggleSwitch(mHideDistantWorlds, kCommandHideDistantWorlds);
      // The switch is already flipped here, so the loop applies the new state. Worlds at a depth
      // of 1000 or less keep the visibility they had.
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldVisibilities[i] && mWorldOffsets[i] && mWorldOffsets[i]->z > kDistantWorld)
          mWorldVisibilities[i]->visible = !mHideDistantWorlds;
      return true;
    case kCommandSound:
      ToggleSwitch(mSound, kCommandSound);
      // The flag is static, so one assignment covers all the rotators.
      LuManualRotatorNode::sSound = mSound;
      return true;
    case kCommandShowLoosePieces:
      // Two neighbouring slots share one earth: slots 0 and 1 use mEarths[0], slots 2 and 3 use
      // mEarths[1]. An earth with both slots near is therefore sorted twice.
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldVisibilities[i] && mWorldOffsets[i] && mEarths[i / 2] && mWorldOffsets[i]->z < kSortDepth)
          mEarths[i / 2]->Sort();
      return true;
    case kCommandResetSphere:
      // The stored levels are cleared together with what is shown; otherwise the next zoom or move
      // would continue from the old level.
      gZoomLevel = 0;
      mHUD.SetZoom(0);
      gDistanceLevel = 0;
      if (mWorldOffsets[0]) {
        mWorldOffsets[0]->x = mWorldOffsets[0]->y = mWorldOffsets[0]->z = 0;
      }
      for (int i = 0; i < kWorldSlots; ++i)
        if (mWorldRotators[i] && mWorldVisibilities[i] && mWorldOffsets[i] && mEarths[i / 2])
          mWorldRotators[i]->SetPreviousTransformation(Lu3DTransformation());
      return true;
    case kCommandUseOpenGL:
    case kCommandUseSoftware:
      ChooseGraphics(id == kCommandUseOpenGL);
      return true;
    case kCommandInfo:
      ShowInfoDialog();
      return true;
    case kCommandCredits:
      ShowCreditsDialog();
      return true;
    case kCommandAbout:
      ShowAboutDialog();
      return true;
    case kCommandCreatePack:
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

// Shortcuts go through HandleMenuItem, so a key and its menu item act alike. True means that the
// key was used.
bool OrbelScene::HandleKeyDown(SDLKey key, SDLMod mod, unsigned short) {
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_ESCAPE:
      // Escape counts as used only while a dialog is open.
      if (!mDialogs.Holder() || !mDialogs.Holder()->GetChild()) return false;
      CloseDialogCallback(true, nullptr);
      return true;
    case SDLK_SPACE:
    case SDLK_HOME:
      HandleMenuItem(kCommandResetSphere);
      return true;
    // Equals is accepted too, because many keyboards have plus as its shifted sign.
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      HandleMenuItem(ctrl ? kCommandZoomIn : kCommandShowLoosePieces);
      return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      // Unlike plus, minus has no meaning without Ctrl and is reported as unused.
      if (!ctrl) return false;
      HandleMenuItem(kCommandZoomOut);
      return true;
    case SDLK_PAGEUP:
      HandleMenuItem(kCommandMoveAway);
      return true;
    case SDLK_PAGEDOWN:
      HandleMenuItem(kCommandMoveCloser);
      return true;
    case SDLK_F1:
      HandleMenuItem(kCommandInfo);
      return true;
    default:
      return false;
  }
}

bool OrbelScene::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return false; }
