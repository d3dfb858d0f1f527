// The place where start-up puts the main scene under the 3D view.
//
// The view's child is a group of two: the offset node at depth 300 that
// holds the main scene, and the menu bar overlay, drawn last so that it
// covers everything. The main scene is gOrbelScene from CreateMainScene
// until ReleaseMainScene. Main thread only.
#ifndef RONDIX_APP_STARTUP_SCENE_H
#define RONDIX_APP_STARTUP_SCENE_H

#include "foundation/lustring.h"

class Lu3DNode;
class LuMenuBarNode;

// The 3D tree for the view's child: the main scene made with the puzzle
// name at depth 300 and, above it, the menu bar drawn from the menu model.
Lu3DNode* CreateMainScene(const Lustring& puzzleName);

// Lays the scene and the menu bar out for a window of the given size.
void LayOutMainScene(int width, int height);

// The menu bar of the window; null before CreateMainScene and after the
// scene is gone.
LuMenuBarNode* MainMenuBar();

// Lets go of what the shell kept of the scene (the menu bar);
// called at shutdown after the view is gone.
void ReleaseMainScene();

#endif
