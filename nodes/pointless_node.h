#ifndef LUMORA_NODES_POINTLESS_NODE_H
#define LUMORA_NODES_POINTLESS_NODE_H

#include "nodes/node.h"

// A node without drawing and without area: never hit, never drawn.
class LuPointlessNode : public LuNode {
 public:
  LuPointlessNode() {}

  void Draw(LuCanvas&) override {}
  LuRect GetBounds() override { return LuRect(); }
};

#endif
