// A transform node that spins its child about the z axis, one full turn
// every 30000 ms, driven by its own task (running from construction).
#ifndef LUMORA_SCENE3D_ROTATOR_NODE3D_H
#define LUMORA_SCENE3D_ROTATOR_NODE3D_H

#include "foundation/task.h"
#include "graphics/transformation3d.h"
#include "scene3d/wrapper_node3d.h"

// Milliseconds per full turn.
const unsigned int kRotatorTurnMs = 30000;

class LuRotatorNode : public Lu3DTransformNode, public LuTask {
 public:
  explicit LuRotatorNode(Lu3DNode* child);
  ~LuRotatorNode() override;

  // The transformation becomes the turn about z by elapsed * 2 pi / 30000.
  void PerformTask(unsigned int elapsed, unsigned int calls) override;
};

#endif
