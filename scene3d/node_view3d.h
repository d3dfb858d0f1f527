// The top-level view of the 3D scene. It owns the root of the 3D node tree
// (the child of its wrapper part), draws one whole frame with OpenGL on
// every Update and presents it, and turns each mouse position into an eye
// ray that it runs through the tree to find and commit the mouse path.
//
// A node being dragged stores itself as the captured node; groups then
// offer it the ray first, and while the ray cannot reach it the committed
// path stays frozen, so the drag keeps receiving the mouse.
#ifndef LUMORA_SCENE3D_NODE_VIEW3D_H
#define LUMORA_SCENE3D_NODE_VIEW3D_H

#include <SDL/SDL.h>

#include "graphics/geometry.h"
#include "nodes/view.h"
#include "scene3d/wrapper_node3d.h"

class Lu3DNodeView : public LuView, public Lu3DWrapperNode {
 public:
  // Sets the OpenGL viewport to the screen when OpenGL is in use.
  explicit Lu3DNodeView(SDL_Surface* screen);
  // Releases the captured node, then the scene.
  ~Lu3DNodeView() override;

  // LuView
  // Draws the whole scene and presents it; returns the empty rectangle.
  // The 3D view tracks no dirty rectangles.
  LuRect Update() override;
  // Stores the screen, redraws, and sets the viewport to it (OpenGL).
  void SetScreen(SDL_Surface* screen) override;
  // Draws one frame.
  void UpdateLogicalScreen(LuRect& rect) override;
  // Swaps the OpenGL buffers.
  void UpdatePhysicalScreen(LuRect& rect) override;

  using Lu3DWrapperNode::HandleMouseMove;
  // Window pixel to eye ray, hit test, commit, dispatch; returns false.
  virtual bool HandleMouseMove(Lu3DNodeView& view, int x, int y);

  // Sets up projection, lighting and material and draws the tree through a
  // fresh OpenGL canvas; nothing without OpenGL. With pick set the
  // projection is narrowed to the pixel (x, y): kept, with the name stack
  // the containers push, for a selection-mode pass; the view picks by ray.
  void Update3DScreen(LuRect& rect, bool pick, int x, int y);

  using LuView::GetScreen;

  // The node being dragged, null when none.
  Lu3DNodePtr mCapturedNode;
  // Position of the scene's light; set by the first frame.
  float mLightX = 0, mLightY = 0, mLightZ = 0;

 private:
  void SetViewport();
};

// The 3D view's globals are main-thread only.
// The one 3D view, set by the application.
extern Lu3DNodeView* g3DView;
// Zoom level, kept by the application in -3 .. 3; selects the frustum.
extern int gZoomLevel;
// The main scene's camera distance step; not read by the 3D code.
extern int gDistanceLevel;

// The captured node of g3DView, null without view or capture.
Lu3DNode* Lu3DCapturedNode();

#endif
