/*
 * All work is cut to one rectangle, mClip, and every change of it goes through the same sequence:
 * invalidate the old bounds, store, invalidate the new ones. The setters share SetClipRect, while
 * the observer callback changes only the size.
 */
#include "nodes/clipping_node.h"

#include "graphics/canvas.h"

LuClippingNode::LuClippingNode(const LuRect& clip, LuNode* child)
    : LuWrapperNode(child), mClipBoundsObserver(BoundsStaticCallback, this), mClip(clip) {}

void LuClippingNode::BoundsCallback(const LuRect& r, void*) {
  if (r.w == mClip.w && r.h == mClip.h) return;
  // Must come before mClip changes, or the strip a shrinking clip gives up would not be repainted.
  Invalidate(GetBounds(), 0);
  mClip.w = r.w;
  mClip.h = r.h;
  Invalidate(GetBounds(), 0);
}

void LuClippingNode::Draw(LuCanvas& canvas) {
  if (canvas.IsClipped(mClip)) return;
  // The local reference keeps the child alive while it draws, even if mChild is replaced
  // meanwhile.
  LuNodePtr child = mChild;
  canvas.PushClipRect(mClip);
  if (child) child->Draw(canvas);
  canvas.PopClipRect();
}

LuRect LuClippingNode::GetBounds() {
  LuRect child = LuWrapperNode::GetBounds();
  LuRect out;
  LuCanvas::IntersectRect(&mClip, &child, &out);
  return out;
}

void LuClippingNode::SetClipRect(const LuRect& r) {
  Invalidate(GetBounds(), 0);
  mClip = r;
  Invalidate(GetBounds(), 0);
}

void LuClippingNode::SetBounds(const LuRect& rect) { SetClipRect(rect); }

void LuClippingNode::SetWidth(int w) {
  LuRect r = mClip;
  r.w = static_cast<uint32_t>(w);
  SetClipRect(r);
}

void LuClippingNode::SetHeight(int h) {
  LuRect r = mClip;
  r.h = static_cast<uint32_t>(h);
  SetClipRect(r);
}

bool LuClippingNode::SetMousePath(int x, int y) {
  isMousePath = mClip.Contains(x, y) && mChild && mChild->SetMousePath(x, y);
  return isMousePath;
}

void LuClippingNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  LuRect out;
  if (!LuCanvas::IntersectRect(&rect, &mClip, &out)) return;
  Invalidate(out, pass);
}
