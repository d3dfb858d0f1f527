// The interactive turning node: a transform node that the player turns by
// dragging (the grabbed point follows the mouse over an invisible drag
// sphere of radius R centred on the node's origin), by spinning with the
// wheel or Ctrl-clicks about the axis through the point under the mouse,
// and with the arrow keys, which turn it a quarter turn in a 1000 ms eased
// animation with a sound.
//
// Outlets (bool values, the rotator as sender):
// - mDraggingOutlet: true when a drag starts, false when it ends; after a
//   spin it carries the dragging flag (false unless a drag is running).
// - mAnimatingOutlet: true when a key animation starts from rest, false
//   when it ends (run out in a task pass, or cut short by a mouse press).
//
// Rotate mode: drags and spins turn the node in its parent's frame, and
// during a drag the committed (previous) transformation stays as it was at
// the drag's start. Without it drags turn the node in its own frame and
// the wheel does not spin it.
#ifndef LUMORA_SCENE3D_MANUAL_ROTATOR_NODE_H
#define LUMORA_SCENE3D_MANUAL_ROTATOR_NODE_H

#include <SDL/SDL.h>

#include "foundation/event_outlet.h"
#include "foundation/keyboard_handler.h"
#include "foundation/task.h"
#include "nodes/node.h"
#include "nodes/sound_node.h"
#include "scene3d/wrapper_node3d.h"

// Duration of a key turn in milliseconds.
const unsigned int kRotatorKeyTurnMs = 1000;

class LuManualRotatorNode : public Lu3DTransformNode, public LuKeyboardHandler, public LuTask {
 public:
  // Identity transformation around child; registers with the global
  // keyboard handler and task managers (the task disabled) and loads the
  // sounds "mzlrotateleft.wav", "mzlrotateright.wav" and "mzlrotate.wav"
  // from the global asset manager (a missing one stays silent).
  LuManualRotatorNode(bool reverseKeys, float R, Lu3DNode* child, int dragButton, bool rotateMode, float theta,
                      float phi);
  ~LuManualRotatorNode() override;

  // Places the node: sets both the current and the committed transformation.
  // A running key animation keeps its own start and its task.
  void SetPreviousTransformation(const Lu3DTransformation& t);
  Lu3DTransformation GetPreviousTransformation() const { return mPreviousTransformation; }

  // Starts a key animation of ms milliseconds by the angles aZ (about z)
  // and aX (about x), in radians: a turn in the node's own frame with post,
  // in its parent's frame without. A running animation is first completed
  // (its end becomes the new start, with no notification); otherwise the
  // animating outlet gets true.
  void SetAnimatedAngle(unsigned int ms, float aZ, float aX, bool post);
  // Completes a running key animation at once, without a notification;
  // nothing while no animation runs.
  void Finish();

  // Where the ray p1 -> p2 leaves the drag sphere (the intersection farther
  // along it), as the polar angle theta from +z and the longitude phi.
  // False, storing nothing, when the ray misses or touches the sphere.
  bool ThetaPhiFromLine(const Lu3DPoint& p1, const Lu3DPoint& p2, float& theta, float& phi) const;

  // Lu3DNode
  using Lu3DTransformNode::SetMousePath;
  bool IsSolid(Lu3DPoint p) override;
  bool HandleMouseMove(Lu3DNodeView& view, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  // Hand cursor on enter, default cursor on leave; both return false.
  bool HandleMouseEnter() override;
  bool HandleMouseLeave() override;
  bool HandleMouseUp(Lu3DNodeView& view, unsigned char button) override;
  bool HandleMouseDown(Lu3DNodeView& view, unsigned char button) override;
  // While this node is g3DView's captured node it is hit wherever the mouse
  // is, without testing the child, so a drag keeps its mouse path.
  bool SetMousePath(unsigned int* names, int n, const Lu3DPoint& p1, const Lu3DPoint& p2) override;
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override;

  // LuKeyboardHandler: the arrow keys start quarter turns; other keys are
  // not consumed. Key releases never are.
  bool HandleKeyDown(SDLKey key, SDLMod modifiers, unsigned short unicode) override;
  bool HandleKeyUp(SDLKey key, SDLMod modifiers, unsigned short unicode) override;

  // LuTask: one step of the key animation.
  void PerformTask(unsigned int elapsed, unsigned int calls) override;

  bool IsDragging() const { return mDragging; }
  float Radius() const { return mR; }
  // The resting point on the drag sphere given at construction, kept for
  // the owner: (R sin theta cos phi, R sin theta sin phi, R cos theta).
  float Theta() const { return mTheta; }
  float Phi() const { return mPhi; }
  Lu3DPoint Point() const { return mPoint; }

  // Sounds play only while this is set; the application copies the setting
  // "sound" into it. False initially. Main thread only.
  static bool sSound;

  LuEventOutlet mAnimatingOutlet;
  LuEventOutlet mDraggingOutlet;
  // Counted sound nodes; null when the asset is missing.
  LuTypedNode<LuSoundNode> mLeftSound;
  LuTypedNode<LuSoundNode> mRightSound;
  LuTypedNode<LuSoundNode> mRotateSound;

 private:
  // The drag rotation taking the grab direction (theta0, phi0) to the
  // latest hit (theta, phi).
  Lu3DTransformation DragRotation() const;
  // The turn by a about the direction of the latest hit.
  Lu3DTransformation SpinRotation(float a) const;
  // The key animation's end transformation for the angles (z, x).
  Lu3DTransformation AnimationEnd(float z, float x) const;
  // Disables the task and commits the animation's full end.
  void CompleteAnimation();
  void NotifyDragging(bool value);
  void NotifyAnimating(bool value);
  static void PlaySound(LuSoundNode* sound);

  bool mReverseKeys;
  float mR;
  int mDragButton;
  bool mRotateMode;
  float mTheta, mPhi;
  Lu3DPoint mPoint;
  Lu3DTransformation mPreviousTransformation;
  // Angles of the grab point at the start of the drag (re-based on every
  // move outside rotate mode).
  float mPhi0 = 0, mTheta0 = 0;
  // Angles of the latest ray hit on the drag sphere.
  float mHitPhi = 0, mHitTheta = 0;
  bool mDragging = false;
  // Key animation.
  float mAZ = 0, mAX = 0;
  bool mPost = false;
  Lu3DTransformation mStart;
  unsigned int mDuration = 0;
};

#endif
