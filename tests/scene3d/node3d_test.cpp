// The 3D node protocol: counted pointers and the commit of the mouse path.
#include "scene3d/node3d.h"

#include <gtest/gtest.h>

#include "scene3d/group_node3d.h"
#include "scene3d/node_view3d.h"
#include "scene3d/wrapper_node3d.h"
#include "scene_test_support.h"
#include "support/counted_pointer_suite.h"

namespace {

using Log = std::vector<std::string>;

// Binds the shared counted pointer suite to the 3D nodes. Leaf overrides just drawing and
// solidity, so what the suite exercises is the reference counting inherited from Lu3DNode.
struct Node3DFamily {
  struct Leaf : Lu3DNode {
    void Draw(Lu3DCanvas&) override {}
    bool IsSolid(Lu3DPoint) override { return false; }
  };
  using Pointer = Lu3DNodePtr;
  template <class T>
  using Typed = LuTyped3DNode<T>;
  static void Release(Lu3DNode* node) { node->Release(); }
};

}  // namespace

namespace testsupport {
INSTANTIATE_TYPED_TEST_SUITE_P(Node3DPtr, CountedPointerTest, Node3DFamily);
}

namespace {

// A tree: group [ A = wrapper(a1), B = wrapper(b1) ].
class MousePathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    a1 = new LogNode("a1", &log);
    b1 = new LogNode("b1", &log);
    a = new Named("A", &log, a1);
    b = new Named("B", &log, b1);
    group = new Named3DGroup(&log);
    group->AddChild(a);
    group->AddChild(b);
    root = group;
  }
  void TearDown() override { log.clear(); }

  // One mouse move in two steps. The first call marks the nodes under the ray in isMousePath; the
  // second compares those marks with the last committed path, sends the leave and enter events,
  // keeps the new path in wasMousePath and clears isMousePath. Without the second call no test
  // here would see an event.
  void Move() {
    root->SetMousePath(Lu3DPoint(0, 0, -1), Lu3DPoint(0, 0, 1));
    root->SetWasMousePath(false);
  }

  struct Named : Lu3DWrapperNode {
    Named(std::string n, Log* l, Lu3DNode* child) : Lu3DWrapperNode(child), label(std::move(n)), log(l) {}
    bool HandleMouseEnter() override {
      log->push_back("enter " + label);
      return false;
    }
    bool HandleMouseLeave() override {
      log->push_back("leave " + label);
      return false;
    }
    std::string label;
    Log* log;
  };
  struct Named3DGroup : Lu3DGroupNode {
    explicit Named3DGroup(Log* l) : log(l) {}
    bool HandleMouseEnter() override {
      log->push_back("enter G");
      return false;
    }
    bool HandleMouseLeave() override {
      log->push_back("leave G");
      return false;
    }
    Log* log;
  };

  // Declared before root, so it is destroyed after it: nodes released with the tree can still
  // write to the log.
  Log log;
  // Plain pointers into the tree, valid as long as root holds the group.
  LogNode *a1, *b1;
  Named *a, *b;
  Named3DGroup* group;
  Lu3DNodePtr root;
};

TEST_F(MousePathTest, EntersRunFromTheDeepestNodeUpToTheRoot) {
  a1->always = true;
  Move();
  EXPECT_EQ(log, (Log{"enter a1", "enter A", "enter G"}));
  EXPECT_TRUE(a1->wasMousePath && a->wasMousePath && group->wasMousePath);
  EXPECT_FALSE(a1->isMousePath || a->isMousePath || group->isMousePath);
}

TEST_F(MousePathTest, SwitchingSiblingsLeavesTheOldBranchBeforeEnteringTheNew) {
  a1->always = true;
  Move();
  log.clear();
  a1->always = false;
  b1->always = true;
  Move();
  // The group lies on both the old and the new path, so it gets neither a leave nor an enter.
  EXPECT_EQ(log, (Log{"leave a1", "leave A", "enter b1", "enter B"}));
  EXPECT_FALSE(a->wasMousePath);
  EXPECT_TRUE(b->wasMousePath && group->wasMousePath);
}

TEST_F(MousePathTest, StayingOnALeafGivesNoEventsAndClearsEveryFlag) {
  b1->always = true;
  Move();
  log.clear();
  Move();
  EXPECT_TRUE(log.empty());
  // The casts give the list a single element type; the pointers have different classes and the
  // loop could not deduce one.
  for (Lu3DNode* n : {static_cast<Lu3DNode*>(group), static_cast<Lu3DNode*>(a), static_cast<Lu3DNode*>(b),
                      static_cast<Lu3DNode*>(a1), static_cast<Lu3DNode*>(b1)})
    EXPECT_FALSE(n->isMousePath);
}

TEST_F(MousePathTest, LeavingEverythingRunsLeavesDeepestFirst) {
  b1->always = true;
  Move();
  log.clear();
  b1->always = false;
  Move();
  EXPECT_EQ(log, (Log{"leave b1", "leave B", "leave G"}));
  EXPECT_FALSE(group->wasMousePath || b->wasMousePath || b1->wasMousePath);
}

TEST_F(MousePathTest, BothSiblingsUnderTheMouseReportTheOneDrawnOnTop) {
  a1->always = true;
  b1->always = true;
  Move();
  // B was added after A and so is drawn later, which puts it on top. The branch of a1 gets no
  // event although the ray hits it too.
  EXPECT_EQ(log, (Log{"enter b1", "enter B", "enter G"}));
  EXPECT_EQ(group->ChildWasUnderMouse(), b);
}

TEST_F(MousePathTest, PressesFollowTheCommittedPath) {
  Lu3DNodeView view(nullptr);
  a1->always = true;
  Move();
  log.clear();
  // The leaf is asked but does not consume the press, so false comes back up to the root. The log
  // therefore holds both presses, the refused one with button 1 and the consumed one with button
  // 3.
  EXPECT_FALSE(root->HandleMouseDown(view, 1));
  a1->consumeDown = true;
  EXPECT_TRUE(root->HandleMouseDown(view, 3));
  EXPECT_EQ(log, (Log{"down a1 1", "down a1 3"}));
}

TEST(Node3DProtocol, HandlerThatDropsTheLastOtherReferenceRunsToCompletion) {
  // The leaf detaches itself from its wrapper while handling a press.
  struct Detaching : LogNode {
    Detaching(Log* l, Lu3DWrapperNode** parent, int* seen) : LogNode("d", l), mParent(parent), mSeen(seen) {}
    // Clearing mChild gives up the wrapper's reference in the middle of the call, so the count
    // read afterwards shows who else still holds the leaf.
    bool HandleMouseDown(Lu3DNodeView&, unsigned char) override {
      (*mParent)->mChild = nullptr;
      *mSeen = RefCount();  // still alive: the forwarding holds it
      return true;
    }
    Lu3DWrapperNode** mParent;
    int* mSeen;
  };
  Log log;
  Lu3DWrapperNode* wrapper = new Lu3DWrapperNode;
  // Keeps the wrapper alive through the test; the plain pointer beside it is needed because the
  // leaf reaches its parent through that variable's address.
  Lu3DNodePtr keepWrapper(wrapper);
  int seen = 0;
  Detaching* leaf = new Detaching(&log, &wrapper, &seen);
  wrapper->mChild = leaf;
  leaf->always = true;
  wrapper->SetMousePath(Lu3DPoint(), Lu3DPoint(0, 0, 1));
  // The press below follows the committed path, so the move has to be committed first.
  wrapper->SetWasMousePath(false);
  // Drops the enter entry. The overridden press handler logs nothing, which leaves the
  // destructor's "~d" as the sole entry to compare.
  log.clear();
  Lu3DNodeView view(nullptr);
  EXPECT_TRUE(wrapper->HandleMouseDown(view, 1));
  EXPECT_EQ(seen, 1);         // only the forwarding held it
  EXPECT_EQ(log, Log{"~d"});  // destroyed once the forwarding let go
}

TEST(Node3DProtocol, NamePathTests) {
  Log log;
  LogNode leaf("leaf", &log);
  Lu3DPoint p;
  // The length passed with the array decides how much of it counts: with 0 the path is empty even
  // though the leaf's name is stored in it.
  unsigned int names[2] = {leaf.GetName(), 0};
  EXPECT_FALSE(leaf.IsHit(names, 0, p, p));
  leaf.isMousePath = true;
  // The qualified call runs the base class version, whatever LogNode overrides. An empty path must
  // also clear a mark that was set before.
  EXPECT_FALSE(leaf.Lu3DNode::SetMousePath(names, 0, p, p));
  EXPECT_FALSE(leaf.isMousePath);
  EXPECT_TRUE(leaf.IsHit(names, 1, p, p));
  EXPECT_TRUE(leaf.Lu3DNode::SetMousePath(names, 1, p, p));
  EXPECT_TRUE(leaf.isMousePath);

  Lu3DNodePtr wrapper(new Lu3DWrapperNode(new LogNode("child", &log)));
  Lu3DNode* child = static_cast<Lu3DWrapperNode*>(wrapper.get())->GetChild();
  // A path lists names from the outer node inwards: the wrapper matches the first and its child
  // the second. Cut to length 1, it ends at the wrapper and is no hit.
  unsigned int path[2] = {wrapper->GetName(), child->GetName()};
  EXPECT_TRUE(wrapper->IsHit(path, 2, p, p));
  EXPECT_FALSE(wrapper->IsHit(path, 1, p, p));
  // The first name still matches, but the second now belongs to a node outside the wrapper, so the
  // whole path fails.
  path[1] = leaf.GetName();
  EXPECT_FALSE(wrapper->IsHit(path, 2, p, p));
  EXPECT_NE(leaf.GetName(), child->GetName());
  log.clear();
}

}  // namespace
