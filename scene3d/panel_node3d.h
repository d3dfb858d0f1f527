// A 2D panel in the 3D scene: a tree of 2D nodes drawn every frame on the
// plane z = 0 of the node's own frame, one scene unit per 2D pixel, through
// the SDL canvas in its OpenGL mode. Mouse rays that meet the plane inside
// the panel become 2D mouse events for the tree, through the panel's own
// screenless node view (which gives the tree its own path, capture and
// dispatch).
#ifndef LUMORA_SCENE3D_PANEL_NODE3D_H
#define LUMORA_SCENE3D_PANEL_NODE3D_H

#include "graphics/geometry.h"
#include "graphics/surface.h"
#include "nodes/node_view.h"
#include "scene3d/node3d.h"

class Lu3D2DWrapperNode : public Lu3DNode {
 public:
  // rect is the panel's area on the plane (node frame and 2D pixels alike);
  // node becomes the child of the panel view's root.
  Lu3D2DWrapperNode(const LuRect& rect, LuNode* node);
  // Releases the surface, then the view (and with it the tree when nothing
  // else holds it).
  ~Lu3D2DWrapperNode() override;

  // Draws the tree unlit, without depth writes, clipped to the rectangle.
  void Draw(Lu3DCanvas& canvas) override;
  bool IsSolid(Lu3DPoint) override { return false; }

  using Lu3DNode::SetMousePath;
  // Hit where the ray meets the plane, in front of the eye, inside the
  // rectangle and inside the tree's bounds (anywhere in the rectangle
  // without a tree).
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  // Hit when names[0] is this node (the flag is left alone otherwise).
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // The point where the ray meets the plane goes to the 2D view as a move,
  // truncated towards zero; returns false.
  bool HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  // Presses and releases go down the 2D view's path; a press no 2D node
  // takes returns false, so 3D ancestors may act on it.
  bool HandleMouseDown(Lu3DNodeView& view, unsigned char button) override;
  bool HandleMouseUp(Lu3DNodeView& view, unsigned char button) override;

  LuNodeView* GetView() const { return mView.get(); }
  const LuRect& GetRect() const { return mRect; }
  bool IsEntered() const { return mEntered; }

  // Where the ray p1 -> p2 meets the plane z = 0 in front of p1; false for
  // a ray parallel to the plane or one that meets it behind p1.
  static bool PlaneCrossing(const Lu3DPoint& p1, const Lu3DPoint& p2, float& x, float& y);

 private:
  LuTypedNode<LuNodeView> mView;
  // 1 x 1; flagged SDL_OPENGL when OpenGL is in use, so the SDL canvas
  // draws through OpenGL instead of into its pixels.
  LuSurfacePtr mSurface;
  LuRect mRect;
  bool mEntered;
};

#endif
