#include "app/dialog_swing.h"

#include "nodes/offset_nodes.h"
#include "scene3d/node_view3d.h"
#include "scene3d/panel_node3d.h"

namespace {

// The swing: 3 pi / 8 about the rotator's x axis, in 1000 ms.
const float kSwingAngle = 1.1780972f;
const unsigned kSwingMs = 1000;

}  // namespace

Lu3DNode* OrbelDialogSwing::Build() {
  mHolder = new LuWrapperNode();
  LuNode* centred = new LuOffsetNode(0, 0, new LuCenterNode(mHolder));
  Lu3DNode* panel = new Lu3DOffsetNode(0, 5000, 0, new Lu3D2DWrapperNode(LuRect(-400, -300, 800, 600), centred));
  mRotator = new LuManualRotatorNode(true, 1000, panel, SDL_BUTTON_LEFT, false, 0, 0);
  // The swing is the panel's only motion: it takes no keyboard focus, so Tab
  // passes from the ball to the pieces and no arrow key turns a dialog away.
  mRotator->Disable(true);
  mGate = new Lu3DVisibilityNode(new Lu3DOffsetNode(0, -5000, 0, mRotator), true);
  mGate->hittable = false;
  return mGate;
}

void OrbelDialogSwing::SetDialog(LuNode* dialog, bool immediate) {
  if (!mHolder) return;
  mHolder->SetChild(dialog);
  Show(immediate);
}

void OrbelDialogSwing::Show(bool immediate) {
  if (!mRotator) return;
  mClosing = false;
  if (mGate) mGate->hittable = mHolder && mHolder->GetChild();
  // A swing still running (a closing one above all) ends first: turning the
  // panel in from where it would end would leave the new dialog tilted
  // away, out of sight.
  mRotator->Finish();
  mRotator->SetPreviousTransformation(Lu3DTransformation());
  // The first turn tilts the panel away at once (it is completed by the
  // second), which then swings it back face on.
  mRotator->SetAnimatedAngle(0, 0, kSwingAngle, false);
  mRotator->SetAnimatedAngle(kSwingMs, 0, -kSwingAngle, false);
  if (immediate) {
    mRotator->Finish();
    if (g3DView) g3DView->Update();
  }
}

void OrbelDialogSwing::Close() {
  if (!mRotator) return;
  if (mGate) mGate->hittable = false;
  // A dialog already swinging out goes on doing so.
  if (mClosing && mRotator->IsEnabled()) return;
  mRotator->Finish();
  mRotator->SetPreviousTransformation(Lu3DTransformation());
  mRotator->SetAnimatedAngle(kSwingMs, 0, kSwingAngle, false);
  mClosing = true;
}

void OrbelDialogSwing::Animating(bool animating) {
  if (mClosing && !animating && mHolder) mHolder->SetChild(nullptr);
}

void OrbelDialogSwing::Drop() {
  if (mHolder) mHolder->SetChild(nullptr);
}
