// A 2D node for the panel tests: a coloured rectangle that records the
// mouse positions and presses it receives.
#ifndef TESTS_SCENE3D_PANEL_TEST_SUPPORT_H
#define TESTS_SCENE3D_PANEL_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "graphics/canvas.h"
#include "graphics/color.h"
#include "nodes/node.h"

// Stands in for a real 2D node and leaves a trace that a panel test can compare. Moves overwrite
// the last position and raise a counter, while enters, leaves, presses and releases append strings
// to one log in order of arrival. A press is logged with the position of the latest move.
class Recorder2D : public LuNode {
 public:
  Recorder2D(const LuRect& bounds, const LuColor& colour) : mBounds(bounds), mColour(colour) {}

  void Draw(LuCanvas& canvas) override { canvas.DrawRect(mBounds, mColour); }
  LuRect GetBounds() override { return mBounds; }
  bool HandleMouseMove(LuNodeView&, int x, int y) override {
    lastX = x;
    lastY = y;
    ++moves;
    return false;
  }
  bool HandleMouseEnter() override {
    log.push_back("enter");
    return false;
  }
  bool HandleMouseLeave() override {
    log.push_back("leave");
    return false;
  }
  bool HandleMouseDown(LuNodeView&, unsigned char button) override {
    log.push_back("down " + std::to_string(button) + " at " + std::to_string(lastX) + "," + std::to_string(lastY));
    return consumePresses;
  }
  bool HandleMouseUp(LuNodeView&, unsigned char button) override {
    log.push_back("up " + std::to_string(button));
    return consumePresses;
  }

  // Until a first move arrives the position is -1, so a press with button 1 logs "down 1 at
  // -1,-1".
  int lastX = -1, lastY = -1, moves = 0;
  bool consumePresses = true;
  std::vector<std::string> log;

 private:
  LuRect mBounds;
  LuColor mColour;
};

#endif
