#include "scene3d/panel_node3d.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "graphics/gl_check.h"
#include "graphics/sdl_canvas.h"
#include "scene3d/node_view3d.h"

namespace {

// Truncated towards zero and held to the int range.
int TruncatedCoordinate(float v) {
  if (!(v > static_cast<float>(INT_MIN))) return INT_MIN;
  if (!(v < static_cast<float>(INT_MAX))) return INT_MAX;
  return static_cast<int>(v);
}

bool InSpan(float v, int32_t start, uint32_t length) {
  return static_cast<float>(start) <= v && v < static_cast<float>(static_cast<int64_t>(start) + length);
}

}  // namespace

Lu3D2DWrapperNode::Lu3D2DWrapperNode(const LuRect& rect, LuNode* node)
    : mView(new LuNodeView(nullptr)), mSurface(CreateSurface(1, 1, 0)), mRect(rect), mEntered(false) {
  mView->SetChild(node);
  if (mSurface && Lu3DCanvas::UseOpenGL()) mSurface->flags |= SDL_OPENGL;
}

Lu3D2DWrapperNode::~Lu3D2DWrapperNode() {
  mSurface.Release();
  mView = nullptr;
}

bool Lu3D2DWrapperNode::PlaneCrossing(const Lu3DPoint& p1, const Lu3DPoint& p2, float& x, float& y) {
  if (p1.z == p2.z) return false;
  float k = (0 - p1.z) / (p2.z - p1.z);
  // A panel behind the eye is not under the mouse.
  if (!(k > 0)) return false;
  x = (p2.x - p1.x) * k + p1.x;
  y = (p2.y - p1.y) * k + p1.y;
  return true;
}

bool Lu3D2DWrapperNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  float x, y;
  if (!PlaneCrossing(p1, p2, x, y) || !InSpan(x, mRect.x, mRect.w) || !InSpan(y, mRect.y, mRect.h)) {
    isMousePath = false;
    return false;
  }
  LuNode* root = mView ? mView->GetChild() : nullptr;
  if (root) {
    // Outside the tree's own area the panel lets the ray through.
    LuRect b = root->GetBounds();
    isMousePath = InSpan(x, b.x, b.w) && InSpan(y, b.y, b.h);
  } else {
    isMousePath = true;
  }
  return isMousePath;
}

bool Lu3D2DWrapperNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint&, const Lu3DPoint&) {
  if (n >= 1 && names[0] == GetName()) {
    isMousePath = true;
    return true;
  }
  return false;
}

void Lu3D2DWrapperNode::Draw(Lu3DCanvas& canvas) {
  canvas.EnableLighting(false);
  canvas.PushName(this);
  if (mSurface && mView) {
    LuSDLCanvas sdl(mSurface, mRect);
    sdl.PushClipRect(mRect);
    if (Lu3DCanvas::UseOpenGL()) {
      // Depth writes are off for the flat drawing and back as found after.
      GLboolean depthWrites = GL_TRUE;
      LU_GL_CHECK(glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites));
      LU_GL_CHECK(glDepthMask(GL_FALSE));
      // The clip planes are fixed in the panel's frame; the drawing itself
      // is placed by the current modelview, which holds the same frame.
      sdl.transformation3D = canvas.GetTransformation();
      static_cast<LuNode*>(mView.get())->Draw(sdl);
      LU_GL_CHECK(glDepthMask(depthWrites));
    }
    sdl.PopClipRect();
    canvas.polygonCount += sdl.primitiveCount;
  }
  canvas.PopName();
  canvas.EnableLighting(true);
}

bool Lu3D2DWrapperNode::HandleMouseMove(Lu3DNodeView& view3D, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  float x, y;
  if (!mView || !PlaneCrossing(p1, p2, x, y)) return false;
  LuTypedNode<LuNodeView> view(mView);  // a handler may drop the panel
  view->HandleMouseMove(*view, TruncatedCoordinate(x), TruncatedCoordinate(y));
  // The tree's capture ended without a release here (its node went away):
  // the panel lets the 3D capture go too.
  if (!view->GetCapturedNode() && view3D.mCapturedNode.get() == this) view3D.mCapturedNode = nullptr;
  return false;
}

bool Lu3D2DWrapperNode::HandleMouseEnter() {
  mEntered = true;
  return false;
}

bool Lu3D2DWrapperNode::HandleMouseLeave() {
  mEntered = false;
  // The tree hears that the mouse has gone, so no button stays lit and no
  // stale path is left for the next press: a move far outside every node
  // (far, but leaving the nodes' own offsets room within int).
  // A node holding the capture keeps it (its release is still to come).
  if (mView && !mView->GetCapturedNode()) {
    LuTypedNode<LuNodeView> view(mView);
    view->HandleMouseMove(*view, -(1 << 24), -(1 << 24));
  }
  return false;
}

bool Lu3D2DWrapperNode::HandleMouseDown(Lu3DNodeView& view3D, unsigned char button) {
  if (!mView) return false;
  LuTypedNode<LuNodeView> view(mView);
  bool taken = view->HandleMouseDown(*view, button);
  // A node of the tree that captured the press gets its release even when
  // the mouse leaves the panel meanwhile: the panel holds the 3D capture.
  if (view->GetCapturedNode() && !view3D.mCapturedNode) view3D.mCapturedNode = this;
  return taken;
}

bool Lu3D2DWrapperNode::HandleMouseUp(Lu3DNodeView& view3D, unsigned char button) {
  if (!mView) return false;
  LuTypedNode<LuNodeView> view(mView);
  bool taken = view->HandleMouseUp(*view, button);
  if (!view->GetCapturedNode() && view3D.mCapturedNode.get() == this) view3D.mCapturedNode = nullptr;
  return taken;
}
