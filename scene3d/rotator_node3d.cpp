#include "scene3d/rotator_node3d.h"

#include <cmath>

Lu3DTransformation Lu3DRotationZ(float a) {
  Lu3DTransformation t;
  float c = std::cos(a), s = std::sin(a);
  t.m00 = c;
  t.m01 = -s;
  t.m10 = s;
  t.m11 = c;
  return t;
}

Lu3DTransformation Lu3DRotationY(float a) {
  Lu3DTransformation t;
  float c = std::cos(a), s = std::sin(a);
  t.m00 = c;
  t.m02 = s;
  t.m20 = -s;
  t.m22 = c;
  return t;
}

LuRotatorNode::LuRotatorNode(Lu3DNode* child) : Lu3DTransformNode(Lu3DTransformation(), child), LuTask(true) {}

LuRotatorNode::~LuRotatorNode() {}

void LuRotatorNode::PerformTask(unsigned int t, unsigned int) {
  SetTransformation(Lu3DRotationZ(static_cast<float>(t) * 6.2831855f / 30000.0f));
}
