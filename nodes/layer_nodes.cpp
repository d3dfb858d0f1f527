#include "nodes/layer_nodes.h"

#include "foundation/slot_array.h"
#include "graphics/null_canvas.h"

namespace {

// The canvas of a layer node's further passes. It keeps the stacks (so
// containers map, clip and fade as usual and hit-test visibility the same
// way) but draws nothing and reports itself as a software canvas; a
// layer-aware node that wants to draw in this pass does so on the real
// target with the state reached here (DrawOnTarget).
class LuLayerPassCanvas : public LuNullCanvas {
 public:
  LuLayerPassCanvas(LuCanvas& target, int32_t pass) : LuNullCanvas(target.ClipRect()), mTarget(target) {
    transformations.data[0] = target.Transformation();
    opacities.data[0] = target.Opacity();
    interlace = target.interlace;
    layer = pass;
    highestLayer = target.highestLayer;
  }

  // Draws through `draw` on the target with this canvas's transformation,
  // clip, opacity and layer in place; the target is put back afterwards.
  template <class F>
  void DrawOnTarget(F draw) {
    LuCanvas& t = mTarget;
    t.transformations.push_back(Transformation());
    t.clipRects.push_back(ClipRect());
    t.opacities.push_back(Opacity());
    t.Clip(ClipRect());
    int32_t savedLayer = t.layer;
    t.layer = layer;
    t.highestLayer = highestLayer;
    draw(t);
    if (t.highestLayer > highestLayer) highestLayer = t.highestLayer;
    t.layer = savedLayer;
    t.opacities.erase(t.opacities.size - 1);
    t.clipRects.erase(t.clipRects.size - 1);
    t.transformations.erase(t.transformations.size - 1);
    t.Clip(t.ClipRect());
  }

 private:
  LuCanvas& mTarget;
};

}  // namespace

LuLayerNode::LuLayerNode(LuNode* child) : LuWrapperNode(child) {}

LuLayerNode::~LuLayerNode() {}

void LuLayerNode::Draw(LuCanvas& canvas) {
  if (dynamic_cast<LuLayerPassCanvas*>(&canvas)) return;
  LuNodePtr child = mChild;
  if (!child) return;
  const int32_t savedLayer = canvas.layer;
  const int32_t savedHighest = canvas.highestLayer;
  canvas.layer = 0;
  canvas.highestLayer = 0;
  child->Draw(canvas);
  for (int32_t pass = 1; pass <= canvas.highestLayer; ++pass) {
    canvas.layer = pass;
    LuLayerPassCanvas further(canvas, pass);
    child->Draw(further);
    if (further.highestLayer > canvas.highestLayer) canvas.highestLayer = further.highestLayer;
  }
  canvas.layer = savedLayer;
  canvas.highestLayer = savedHighest;
}

LuTwoLayerGroupNode::LuTwoLayerGroupNode() {}

LuTwoLayerGroupNode::~LuTwoLayerGroupNode() {
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i]) {
      mTopChildren[i]->RemoveParent(this);
      mTopChildren[i] = nullptr;
    }
  }
  mTopChildren.Clear();
  mTopCount = 0;
}

void LuTwoLayerGroupNode::Draw(LuCanvas& canvas) {
  if (canvas.highestLayer < 1) canvas.highestLayer = 1;
  if (canvas.layer == 0) {
    LuGroupNode::Draw(canvas);
    return;
  }
  // The top layer is layer 1; a further layer asked for by another node
  // must not draw the top-layer children a second time.
  if (canvas.layer != 1) return;
  if (LuLayerPassCanvas* further = dynamic_cast<LuLayerPassCanvas*>(&canvas)) {
    further->DrawOnTarget([this](LuCanvas& target) { DrawTopChildren(target); });
  } else {
    DrawTopChildren(canvas);
  }
}

void LuTwoLayerGroupNode::DrawTopChildren(LuCanvas& canvas) {
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    LuNodePtr child = mTopChildren[i];
    if (child && !canvas.IsClipped(child->GetBounds())) child->Draw(canvas);
  }
}

LuRect LuTwoLayerGroupNode::GetBounds() {
  LuRect bounds = LuGroupNode::GetBounds();
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i]) bounds += mTopChildren[i]->GetBounds();
  }
  return bounds;
}

LuNode* LuTwoLayerGroupNode::ChildUnderMouse() {
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i] && mTopChildren[i]->isMousePath) return mTopChildren[i].get();
  }
  return LuGroupNode::ChildUnderMouse();
}

LuNode* LuTwoLayerGroupNode::ChildWasUnderMouse() {
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i] && mTopChildren[i]->wasMousePath) return mTopChildren[i].get();
  }
  return LuGroupNode::ChildWasUnderMouse();
}

bool LuTwoLayerGroupNode::SetMousePath(int x, int y) {
  // Top-layer marks of an earlier test must not outrank the ordinary child
  // that takes the mouse now.
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i]) mTopChildren[i]->isMousePath = false;
  }
  if (LuGroupNode::SetMousePath(x, y)) return true;
  bool hit = false;
  for (int i = mTopChildren.Capacity() - 1; i >= 0 && !hit; --i) {
    if (i < mTopChildren.Capacity() && mTopChildren[i]) hit = mTopChildren[i]->SetMousePath(x, y);
  }
  isMousePath = hit;
  return hit;
}

int LuTwoLayerGroupNode::TopSlotOf(LuNode* node) const {
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    if (mTopChildren[i].get() == node) return i;
  }
  return -1;
}

void LuTwoLayerGroupNode::AddTopChild(LuNode* node) {
  if (!node) return;
  LuNodePtr held = node;
  mTopChildren.Grow(mTopCount);
  int write = mTopChildren.CloseGaps();
  if (write >= mTopChildren.Capacity()) return;
  mTopChildren[write] = node;
  node->SetParent(this);
  InvalidateChild(node->GetBounds(), node, 0);
  ++mTopCount;
}

void LuTwoLayerGroupNode::RemoveTopChild(LuNode* node) {
  if (!node) return;
  int slot = TopSlotOf(node);
  if (slot < 0) return;
  LuNodePtr removed = mTopChildren[slot];
  InvalidateChild(removed->GetBounds(), removed, 0);
  removed->RemoveParent(this);
  mTopChildren[slot] = nullptr;
  --mTopCount;
}

void LuTwoLayerGroupNode::RemoveAllTopChildren() {
  Invalidate(GetBounds(), 0);
  for (int i = 0; i < mTopChildren.Capacity(); ++i) {
    LuNodePtr child = mTopChildren[i];
    if (!child) continue;
    child->RemoveParent(this);
    mTopChildren[i] = nullptr;
    --mTopCount;
  }
}

void LuTwoLayerGroupNode::MakeTopTopMost(LuNode* node) {
  if (!node) return;
  int slot = TopSlotOf(node);
  if (slot < 0) return;
  LuNodePtr held = mTopChildren[slot];
  for (int i = slot; i + 1 < mTopChildren.Capacity(); ++i) mTopChildren[i] = mTopChildren[i + 1];
  mTopChildren[mTopChildren.Capacity() - 1] = held;
  Invalidate(held->GetBounds(), 0);
}
