// Draws a 2D node over the whole 3D scene in window pixels: (0, 0) is the
// window's top-left corner, one unit is one pixel, whatever the zoom. Put
// last under the view so it covers everything drawn before it. The overlay
// is never under the mouse ray; its owner gives the 2D node its events.
//
// Main thread only; the node is held by a counted pointer.
#ifndef LUMORA_SCENE3D_OVERLAY_NODE3D_H
#define LUMORA_SCENE3D_OVERLAY_NODE3D_H

#include "graphics/surface.h"
#include "nodes/node.h"
#include "scene3d/node3d.h"

class Lu3DOverlayNode : public Lu3DNode {
 public:
  explicit Lu3DOverlayNode(LuNode* node);
  ~Lu3DOverlayNode() override;

  // Draws the node unlit, over everything, through the SDL canvas in its
  // OpenGL mode; nothing without OpenGL.
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }
  using Lu3DNode::SetMousePath;
  bool SetMousePath(const Lu3DPoint&, const Lu3DPoint&) override { return isMousePath = false; }

  LuNode* GetNode() const { return mNode.get(); }

 private:
  LuNodePtr mNode;
  // 1 x 1, flagged SDL_OPENGL so the SDL canvas draws through OpenGL.
  LuSurfacePtr mSurface;
};

#endif
