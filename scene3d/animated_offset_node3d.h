// An offset node that glides its offset to a new target: in a fixed
// duration with ease-out, or at a fixed speed along one axis at a time.
// mAnimatingOutlet gets true (bool) when a movement starts and false when it
// ends, with the node as sender.
#ifndef LUMORA_SCENE3D_ANIMATED_OFFSET_NODE3D_H
#define LUMORA_SCENE3D_ANIMATED_OFFSET_NODE3D_H

#include "foundation/event_outlet.h"
#include "foundation/task.h"
#include "scene3d/wrapper_node3d.h"

class Lu3DAnimatedOffsetNode : public Lu3DOffsetNode, public LuTask {
 public:
  // Duration mode: every movement takes ms milliseconds.
  Lu3DAnimatedOffsetNode(unsigned int ms, float x, float y, float z, Lu3DNode* child);
  // Speed mode: movements run at speed scene units per 1024 ms (the bool
  // only selects this form).
  Lu3DAnimatedOffsetNode(bool, unsigned int speed, float x, float y, float z, Lu3DNode* child);
  ~Lu3DAnimatedOffsetNode() override;

  // Starts a movement from the current offset to (x, y, z). Nothing happens
  // when (x, y, z) is the target already and a movement is running or the
  // offset is there; otherwise re-targeting starts anew from where the
  // offset stands and notifies true again.
  void SetAnimatedOffset(float x, float y, float z);

  void PerformTask(unsigned int elapsed, unsigned int calls) override;

  LuEventOutlet mAnimatingOutlet;
  float mTargetX, mTargetY, mTargetZ;
  float mStartX, mStartY, mStartZ;
  // Milliseconds (duration mode) or scene units per 1024 ms (speed mode).
  unsigned int mDurationOrSpeed;
  bool mDurationMode;

 private:
  void Finish();
  void NotifyAnimating(bool on);
};

#endif
