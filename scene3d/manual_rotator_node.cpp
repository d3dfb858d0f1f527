/*
 * Turns a child by dragging a point on a sphere of radius mR, by wheel or Ctrl-click spins and by
 * animated key turns. mPreviousTransformation is the settled rotation and mTransformation the one
 * shown; they differ only during a drag in rotate mode. HandleMouseMove keeps the hit angles that
 * HandleMouseDown takes as grab point or spin axis, so a move has to come before a press. Key
 * turns run from SetAnimatedAngle through PerformTask to CompleteAnimation.
 */
#include "scene3d/manual_rotator_node.h"

#include <cmath>

#include "foundation/eased_motion.h"
#include "foundation/pi_constants.h"
#include "graphics/asset_manager.h"
#include "graphics/transformation3d.h"
#include "nodes/node_cursor.h"
#include "scene3d/node_view3d.h"

namespace {

// 5.625 degrees for each wheel notch or Ctrl-click, and 45 degrees with Shift held.
const float kWheelStep = kPi / 32;
const float kShiftWheelStep = kPi / 4;

// A missing asset gives null, which PlaySound passes over, so the rotator works without its
// sounds.
LuSoundNode* LoadSound(const char* name) {
  SDL_RWops* rw = LuAssetManager::GlobalAssetManager().GetAsset(name);
  return rw ? new LuSoundNode(rw) : nullptr;
}

}  // namespace

bool LuManualRotatorNode::sSound = false;

LuManualRotatorNode::LuManualRotatorNode(bool reverseKeys, float R, Lu3DNode* child, int dragButton, bool rotateMode,
                                         float theta, float phi)
    : Lu3DTransformNode(Lu3DTransformation(), child),
      LuKeyboardHandler(nullptr),
      LuTask(false),
      mLeftSound(LoadSound("mzlrotateleft.wav")),
      mRightSound(LoadSound("mzlrotateright.wav")),
      mRotateSound(LoadSound("mzlrotate.wav")),
      mReverseKeys(reverseKeys),
      mR(R),
      mDragButton(dragButton),
      mRotateMode(rotateMode),
      mTheta(theta),
      mPhi(phi),
      mPoint(R * std::sin(theta) * std::cos(phi), R * std::sin(theta) * std::sin(phi), R * std::cos(theta)) {}

// The sounds and outlets go with the members, the task and keyboard
// registrations with the bases, the child with the transform node.
LuManualRotatorNode::~LuManualRotatorNode() {}

// Both are set, so that the rotation shows at once and is also the base of the next drag, spin or
// key turn.
void LuManualRotatorNode::SetPreviousTransformation(const Lu3DTransformation& t) {
  mPreviousTransformation = t;
  mTransformation = t;
}

// ---------------------------------------------------------------------------
// Geometry

bool LuManualRotatorNode::ThetaPhiFromLine(const Lu3DPoint& p1, const Lu3DPoint& p2, float& theta, float& phi) const {
  // Solves |p1 + t * d| = mR as a quadratic in t. For p1 = (0, 0, -2), p2 = (0, 0, -1) and mR = 1,
  // a = 1, b = -4, c = 3 and disc = 4. The larger root t = 3 is taken, the crossing farther along
  // the ray: z = 1 and theta = 0.
  float dx = p2.x - p1.x, dy = p2.y - p1.y, dz = p2.z - p1.z;
  float a = dx * dx + dy * dy + dz * dz;
  if (!(a > 0)) return false;
  float b = 2 * (p1.x * dx + p1.y * dy + p1.z * dz);
  float c = p1.x * p1.x + p1.y * p1.y + p1.z * p1.z - mR * mR;
  float disc = b * b - 4 * a * c;
  if (!(disc > 0)) return false;  // a tangent ray misses
  float t = (std::sqrt(disc) - b) / (2 * a);
  float z = (p1.z + t * dz) / mR;
  // Rounding can push z just past 1 near a pole, where acos would give NaN; that counts as a miss.
  // Every false return leaves theta and phi untouched, which HandleMouseMove relies on.
  if (!(z >= -1 && z <= 1)) return false;
  theta = std::acos(z);
  phi = std::atan2(p1.y + t * dy, p1.x + t * dx);
  return true;
}

Lu3DTransformation LuManualRotatorNode::DragRotation() const {
  // Read from the right: the first two turns take the grab point to the z axis, the other two take
  // it from there to the point under the mouse. With equal grab and hit angles they cancel out.
  return Lu3DRotationZ(mHitPhi) * Lu3DRotationY(mHitTheta) * Lu3DRotationY(-mTheta0) * Lu3DRotationZ(-mPhi0);
}

Lu3DTransformation LuManualRotatorNode::SpinRotation(float a) const {
  // Takes the hit point to the z axis, turns by a about that axis and goes back, so the hit point
  // itself stays in place.
  return Lu3DRotationZ(mHitPhi) * Lu3DRotationY(mHitTheta) * Lu3DRotationZ(a) * Lu3DRotationY(-mHitTheta) *
         Lu3DRotationZ(-mHitPhi);
}

Lu3DTransformation LuManualRotatorNode::AnimationEnd(float z, float x) const {
  // The side of the product picks the axes: mStart * turn turns the child about its own axes, turn
  // * mStart about the outer ones. The left and right keys use the first with a z angle, up and
  // down the second with an x angle.
  Lu3DTransformation turn = Lu3DRotationZ(z) * Lu3DRotationX(x);
  return mPost ? mStart * turn : turn * mStart;
}

// ---------------------------------------------------------------------------
// Mouse

bool LuManualRotatorNode::IsSolid(Lu3DPoint) { return true; }

bool LuManualRotatorNode::SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) {
  // During a drag the node accepts every ray, so it stays on the mouse path when the pointer
  // leaves the child.
  if (Lu3DCapturedNode() == this) {
    isMousePath = true;
    return true;
  }
  return Lu3DTransformNode::SetMousePath(p1, p2);
}

bool LuManualRotatorNode::SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  if (Lu3DCapturedNode() == this) {
    isMousePath = true;
    return true;
  }
  return Lu3DTransformNode::SetMousePath(names, n, p1, p2);
}

bool LuManualRotatorNode::HandleMouseEnter() {
  LuSetNodeCursor(LuNode::sHandCursor);
  return false;
}

bool LuManualRotatorNode::HandleMouseLeave() {
  LuSetNodeCursor(LuNode::sDefaultCursor);
  return false;
}

bool LuManualRotatorNode::HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) {
  // The child gets no moves during a drag.
  if (!mDragging) Lu3DTransformNode::HandleMouseMove(view, p1, p2);

  Lu3DPoint q1 = p1, q2 = p2;
  // In rotate mode the hit angles belong to the outer frame and a drag is multiplied from the
  // left. Otherwise the ray is taken into the turned frame first, and the drag is multiplied from
  // the right.
  if (!mRotateMode) {
    Lu3DTransformation inverse = mPreviousTransformation.Inverse();
    q1 = inverse * p1;
    q2 = inverse * p2;
  }
  // A ray that misses the sphere keeps the last angles, so a dragged child stands still until the
  // pointer is over the sphere again.
  if (!ThetaPhiFromLine(q1, q2, mHitTheta, mHitPhi)) return false;
  // Outside a drag the angles only remember the point under the mouse, the
  // axis of a spin.
  if (!mDragging) return false;

  // mPreviousTransformation stays fixed while dragging: each move starts again from it and the
  // grab point, so rounding errors do not build up.
  if (mRotateMode) {
    mTransformation = DragRotation() * mPreviousTransformation;
  } else {
    // This mode settles each move at once, so the next one is measured in the frame already
    // turned.
    mPreviousTransformation = mPreviousTransformation * DragRotation();
    mTransformation = mPreviousTransformation;
    // The grab point is now where the mouse is, in the turned frame.
    Lu3DTransformation inverse = mPreviousTransformation.Inverse();
    ThetaPhiFromLine(inverse * p1, inverse * p2, mTheta0, mPhi0);
  }
  return false;
}

bool LuManualRotatorNode::HandleMouseDown(Lu3DNodeView& view, unsigned char button) {
  // A press that the child takes neither ends a key animation nor starts a spin or drag.
  if (Lu3DTransformNode::HandleMouseDown(view, button)) return true;

  // A press ends a running key animation at its end. Observers of the
  // animating outlet are told, as for an animation that runs out: otherwise
  // they would wait for an end that never comes.
  if (IsEnabled()) {
    CompleteAnimation();
    NotifyAnimating(false);
  }

  if (mRotateMode) {
    SDLMod mod = SDL_GetModState();
    bool ctrl = (mod & KMOD_CTRL) != 0;
    bool spin = button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_WHEELDOWN ||
                ((button == SDL_BUTTON_LEFT || button == SDL_BUTTON_RIGHT) && ctrl);
    if (spin) {
      float step = (mod & KMOD_SHIFT) ? kShiftWheelStep : kWheelStep;
      float angle = (button == SDL_BUTTON_WHEELUP || button == SDL_BUTTON_LEFT) ? step : -step;
      mPreviousTransformation = SpinRotation(angle) * mPreviousTransformation;
      mTransformation = mPreviousTransformation;
      // A spin reports a change without altering the drag state, so observers get false unless a
      // drag is going on.
      NotifyDragging(mDragging);
      if (sSound) PlaySound(mRotateSound);
      return true;
    }
  }

  // Nothing starts while a drag is on or any node holds the view's capture.
  if (button == mDragButton && !mDragging && !view.mCapturedNode) {
    view.mCapturedNode = this;
    mDragging = true;
    // These are the angles of the last move that hit the sphere; the press itself brings no ray.
    mTheta0 = mHitTheta;
    mPhi0 = mHitPhi;
    NotifyDragging(true);
    return true;
  }
  return false;
}

bool LuManualRotatorNode::HandleMouseUp(Lu3DNodeView& view, unsigned char button) {
  // The child hears the release first, but a release of the drag button
  // ends the drag whatever it answers: else the drag and the view's capture
  // would outlive the button.
  bool childTook = Lu3DTransformNode::HandleMouseUp(view, button);
  if (button != mDragButton || !mDragging) return childTook;

  mDragging = false;
  // The capture is given up only if it is still this node's own.
  if (view.mCapturedNode.get() == this) view.mCapturedNode = nullptr;
  if (mRotateMode) {
    mPreviousTransformation = DragRotation() * mPreviousTransformation;
  } else {
    mPreviousTransformation = mPreviousTransformation * DragRotation();
  }
  mTransformation = mPreviousTransformation;
  NotifyDragging(false);
  return true;
}

// ---------------------------------------------------------------------------
// Keys and the key animation

bool LuManualRotatorNode::HandleKeyDown(SDLKey key, SDLMod, unsigned short) {
  // Reversing swaps the directions of the left and right keys only; up, down and the sounds stay
  // the same.
  float right = mReverseKeys ? -kHalfPi : kHalfPi;
  switch (key) {
    case SDLK_UP:
      if (sSound) PlaySound(mLeftSound);
      SetAnimatedAngle(kRotatorKeyTurnMs, 0, kHalfPi, false);
      return true;
    case SDLK_DOWN:
      if (sSound) PlaySound(mRightSound);
      SetAnimatedAngle(kRotatorKeyTurnMs, 0, -kHalfPi, false);
      return true;
    case SDLK_RIGHT:
      if (sSound) PlaySound(mRightSound);
      SetAnimatedAngle(kRotatorKeyTurnMs, right, 0, true);
      return true;
    case SDLK_LEFT:
      if (sSound) PlaySound(mLeftSound);
      SetAnimatedAngle(kRotatorKeyTurnMs, -right, 0, true);
      return true;
    default:
      return false;
  }
}

bool LuManualRotatorNode::HandleKeyUp(SDLKey, SDLMod, unsigned short) { return false; }

void LuManualRotatorNode::SetAnimatedAngle(unsigned int ms, float aZ, float aX, bool post) {
  if (IsEnabled())
    CompleteAnimation();  // its end is the new start; no false in between
  else
    NotifyAnimating(true);
  mDuration = ms;
  mAZ = aZ;
  mAX = aX;
  mPost = post;
  // Read after CompleteAnimation, so a key pressed in mid-turn builds on the finished turn: two
  // quick presses of Up add up to 180 degrees.
  mStart = mTransformation;
  Enable(true);
}

void LuManualRotatorNode::PerformTask(unsigned int t, unsigned int) {
  unsigned int d = mDuration;
  // A duration of 0 fails this test and completes at once, without dividing by zero.
  if (d > t) {
    uint32_t e = LuEasedProgress(t, d);
    // e is on the scale of d: at e = 150 of d = 300, a quarter turn stands at 45 degrees.
    float z = static_cast<float>(e) * mAZ / static_cast<float>(d);
    float x = static_cast<float>(e) * mAX / static_cast<float>(d);
    mPreviousTransformation = AnimationEnd(z, x);
    mTransformation = mPreviousTransformation;
    return;
  }
  CompleteAnimation();
  NotifyAnimating(false);
}

void LuManualRotatorNode::Finish() {
  if (IsEnabled()) CompleteAnimation();
}

// The end is computed from mStart and the full angles, whatever step came last. No observer is
// told here: PerformTask and HandleMouseDown send false themselves, while SetAnimatedAngle goes
// straight on to the next turn.
void LuManualRotatorNode::CompleteAnimation() {
  Enable(false);
  mPreviousTransformation = AnimationEnd(mAZ, mAX);
  mTransformation = mPreviousTransformation;
}

// The value is passed by address and lives only for this call, so an observer that needs it later
// must copy it.
void LuManualRotatorNode::NotifyDragging(bool value) { mDraggingOutlet.Notify(&value, this); }

void LuManualRotatorNode::NotifyAnimating(bool value) { mAnimatingOutlet.Notify(&value, this); }

void LuManualRotatorNode::PlaySound(LuSoundNode* sound) {
  if (sound) sound->Play();
}
