/*
 * The angle comes from the total elapsed time, not from summed steps, so late calls cause no
 * drift.
 */
#include "scene3d/rotator_node3d.h"

#include "foundation/pi_constants.h"

LuRotatorNode::LuRotatorNode(Lu3DNode* child) : Lu3DTransformNode(Lu3DTransformation(), child), LuTask(true) {}

LuRotatorNode::~LuRotatorNode() {}

void LuRotatorNode::PerformTask(unsigned int t, unsigned int) {
  SetTransformation(Lu3DRotationZ(static_cast<float>(t) * (2 * kPi) / 30000.0f));
}
