#ifndef RONDIX_TESTS_NODES_NODE_TEST_SUPPORT_H
#define RONDIX_TESTS_NODES_NODE_TEST_SUPPORT_H

// Small helpers for the node tests: a recording leaf node, a recording group,
// and a fake top of the tree standing in for a view.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "graphics/canvas.h"
#include "nodes/group_node.h"
#include "nodes/node.h"
#include "nodes/wrapper_node.h"
#include "support/null_canvas.h"

namespace nodetest {

using Log = std::vector<std::string>;

// The handlers take a view by reference; the protocol passes it along
// without using it, so the tests hand in this stand-in. (The default
// HandleMouseMove asks a view for its captured node only while a real node
// view exists, so it never reads this.)
inline LuNodeView& FakeView() {
  static long storage[8];
  void* place = storage;
  return *static_cast<LuNodeView*>(place);
}

// A canvas that draws nothing and records the images drawn into it.
class RecordingCanvas : public testsupport::NullCanvas {
 public:
  explicit RecordingCanvas(const LuRect& r) : NullCanvas(r) {}
  using NullCanvas::DrawRect;
  void DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) override {
    images.push_back({source, destination});
    opacityAtDraw.push_back(Opacity());
    imageAlpha.push_back(image->format->alpha);
  }

  std::vector<std::pair<LuRect, LuRect>> images;
  std::vector<unsigned char> opacityAtDraw;
  std::vector<unsigned char> imageAlpha;
};

// Stands in for a view at the top of a tree: records redraw requests, ends
// the GetNodeView climb and runs the enter and leave step on ForceMousePath.
class FakeTop : public LuNodeParent {
 public:
  explicit FakeTop(LuNode* root) : mRoot(root) { root->SetParent(this); }
  ~FakeTop() override {
    if (mRoot) mRoot->RemoveParent(this);
  }

  void InvalidateChild(const LuRect& rect, LuNode*, int pass) override { invalidations.push_back({rect, pass}); }
  LuNodeView* GetNodeView(LuNode*) override { return attached ? &FakeView() : nullptr; }
  void ForceMousePath(LuNode* child) override {
    if (child) child->isMousePath = true;
    mRoot->isMousePath = true;
    mRoot->SetWasMousePath();
  }
  void ChildBoundsChanged() override { ++boundsChanges; }

  // One mouse event as the view runs it: hit test, enter and leave.
  void MoveTo(int x, int y) {
    mRoot->SetMousePath(x, y);
    mRoot->SetWasMousePath();
  }

  std::vector<std::pair<LuRect, int>> invalidations;
  int boundsChanges = 0;
  bool attached = true;

 private:
  LuNodePtr mRoot;
};

// A leaf with settable bounds that logs what reaches it.
class TestNode : public LuNode {
 public:
  TestNode(std::string name, const LuRect& bounds, Log* log = nullptr)
      : mName(std::move(name)), mRect(bounds), mLog(log) {}
  ~TestNode() override {
    ++sDestroyed;
    Note("destroyed");
  }

  void Draw(LuCanvas&) override { Note("draw"); }
  LuRect GetBounds() override { return mRect; }
  void SetBounds(const LuRect& rect) override {
    Invalidate(mRect, 0);
    mRect = rect;
    Invalidate(mRect, 0);
    mBoundsOutlet.Notify(&mRect, this);
  }
  bool HandleMouseEnter() override {
    Note("enter");
    return true;
  }
  bool HandleMouseLeave() override {
    Note("leave");
    if (onLeave) onLeave();
    return true;
  }
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override {
    Note("down" + std::to_string(button));
    if (onDown) onDown();
    LuNode::HandleMouseDown(view, button);
    return answer;
  }
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override {
    Note("up" + std::to_string(button));
    LuNode::HandleMouseUp(view, button);
    return answer;
  }
  bool HandleMouseMove(LuNodeView& view, int x, int y) override {
    Note("move" + std::to_string(x) + "," + std::to_string(y));
    LuNode::HandleMouseMove(view, x, y);
    return answer;
  }

  void Note(const std::string& what) {
    if (mLog) mLog->push_back(mName + " " + what);
  }

  static int sDestroyed;
  std::string mName;
  LuRect mRect;
  Log* mLog;
  bool answer = true;
  std::function<void()> onDown;
  std::function<void()> onLeave;
};

// A group that logs its own enter and leave.
class TestGroup : public LuGroupNode {
 public:
  TestGroup(std::string name, Log* log) : mName(std::move(name)), mLog(log) {}
  bool HandleMouseEnter() override {
    mLog->push_back(mName + " enter");
    return false;
  }
  bool HandleMouseLeave() override {
    mLog->push_back(mName + " leave");
    return false;
  }
  std::string mName;
  Log* mLog;
};

}  // namespace nodetest

#endif
