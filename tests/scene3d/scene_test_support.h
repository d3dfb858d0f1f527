// Test doubles for the 3D scene tests: a canvas that records what nodes do
// with it, and a leaf that is hit where the ray crosses a square on its
// plane z = 0 and logs its mouse events.
#ifndef TESTS_SCENE3D_SCENE_TEST_SUPPORT_H
#define TESTS_SCENE3D_SCENE_TEST_SUPPORT_H

#include <string>
#include <vector>

#include "graphics/canvas3d.h"
#include "scene3d/node3d.h"

class RecordingCanvas : public Lu3DCanvas {
 public:
  std::vector<std::string> log;
  std::vector<Lu3DTransformation> stack{Lu3DTransformation()};

  void PushTransformation(const Lu3DTransformation& t) override {
    stack.push_back(stack.back() * t);
    log.push_back("push");
  }
  Lu3DTransformation GetTransformation() const override { return stack.back(); }
  void PopTransformation() override {
    stack.pop_back();
    log.push_back("pop");
  }
  void PushName(Lu3DNamed*) override { log.push_back("name"); }
  void PopName() override { log.push_back("/name"); }
  void BindTexture(SDL_Surface*, unsigned int&, unsigned int&) override {}
  void BindTexture(SDL_Surface*, unsigned int&, unsigned int&, unsigned int, unsigned int) override {}
  void EnableLighting(bool) override {}
};

// Hit where the ray meets z = 0 inside [x0, x0 + size) x [y0, y0 + size),
// in front of the eye; or everywhere with `always`.
class LogNode : public Lu3DNode {
 public:
  LogNode(std::string name, std::vector<std::string>* log, float x0 = 0, float y0 = 0, float size = 0)
      : mLabel(std::move(name)), mLog(log), mX0(x0), mY0(y0), mSize(size) {}
  ~LogNode() override {
    if (mLog) mLog->push_back("~" + mLabel);
  }

  void Draw(Lu3DCanvas& canvas) override {
    lastDrawn = canvas.GetTransformation();
    if (mLog) mLog->push_back("draw " + mLabel);
  }
  bool IsSolid(Lu3DPoint p) override { return p.z >= 0 && p.z < 1 && Inside(p.x, p.y); }
  bool SetMousePath(const Lu3DPoint& p1, const Lu3DPoint& p2) override {
    isMousePath = always || Crosses(p1, p2);
    return isMousePath;
  }
  using Lu3DNode::SetMousePath;
  bool HandleMouseEnter() override {
    if (mLog) mLog->push_back("enter " + mLabel);
    return false;
  }
  bool HandleMouseLeave() override {
    if (mLog) mLog->push_back("leave " + mLabel);
    return false;
  }
  bool HandleMouseMove(Lu3DNodeView&, const Lu3DPoint& p1, const Lu3DPoint& p2) override {
    lastP1 = p1;
    lastP2 = p2;
    ++moves;
    return false;
  }
  bool HandleMouseDown(Lu3DNodeView&, unsigned char button) override {
    if (mLog) mLog->push_back("down " + mLabel + " " + std::to_string(button));
    return consumeDown;
  }

  bool Crosses(const Lu3DPoint& p1, const Lu3DPoint& p2) const {
    if (p1.z == p2.z) return false;
    float k = (0 - p1.z) / (p2.z - p1.z);
    if (k <= 0) return false;
    return Inside((p2.x - p1.x) * k + p1.x, (p2.y - p1.y) * k + p1.y);
  }
  bool Inside(float x, float y) const { return x >= mX0 && x < mX0 + mSize && y >= mY0 && y < mY0 + mSize; }

  bool always = false;
  bool consumeDown = false;
  int moves = 0;
  Lu3DPoint lastP1, lastP2;
  Lu3DTransformation lastDrawn;

 private:
  std::string mLabel;
  std::vector<std::string>* mLog;
  float mX0, mY0, mSize;
};

#endif
