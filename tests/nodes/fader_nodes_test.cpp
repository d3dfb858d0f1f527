/*
 * Steps fades by hand on a clock the tests set themselves, and checks opacity, filtering and mouse
 * behaviour after each step. A test sets gNow, calls DoTask so the fader works out its opacity
 * from that time, then draws into a recording canvas and reads the destination surface. The first
 * DoTask after Show fixes the start of the fade, so it has to come before the clock is moved.
 * Running fades share the global sUseFiltering through counted holds, which is why the fixture
 * saves and restores it. The remaining tests cover a node that blends its child with an opacity
 * and one that swaps children under the mouse.
 */
#include "nodes/fader_nodes.h"

#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "graphics/image_drawing.h"

using filtertest::PixelNode;
using nodetest::FakeTop;
using nodetest::Log;
using nodetest::RecordingCanvas;
using nodetest::TestNode;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// Stands still unless a test assigns it, so each DoTask sees an exact time and no test has to
// wait.
uint32_t gNow = 0;
uint32_t TestClock() { return gNow; }

// Puts the fake clock in place for each test. Both the tick source and sUseFiltering are global,
// so TearDown has to put them back or later tests would run on a stopped clock or with changed
// sampling.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A start well away from zero tells elapsed time from absolute time: a fade of 1000 ms that
    // took the tick itself as its age would be over at the first step.
    gNow = 10000;
    LuTaskManager::SetTickSource(&TestClock);
    savedFiltering = sUseFiltering;
  }
  void TearDown() override {
    LuTaskManager::SetTickSource(nullptr);
    sUseFiltering = savedFiltering;
  }
  // The alpha of the fader's picture after one task step at `at` ms into
  // the fade (the fade started at 10000).
  unsigned AlphaAt(LuFaderNode* fader, uint32_t at) {
    gNow = 10000 + at;
    fader->DoTask();
    // The destination surface is filled while drawing, so the Draw has to come before the pixel is
    // read. The pixel at (1, 1) lies inside the 4 x 4 children used here.
    RecordingCanvas canvas(LuRect(0, 0, 100, 100));
    fader->Draw(canvas);
    if (fader->Opacity() == 0) return 0;
    return Px(fader->DestinationSurface(), 1, 1) & 0xFF;
  }
  bool savedFiltering;
};

// The system's opacity rule for alpha 255 at opacity o.
unsigned Scaled(unsigned o) { return (256 * (o + 1) - 1) >> 8; }

}  // namespace

TEST_F(FaderTest, FadesInOverTheDurationByThePixelsAndEndsShown) {
  LuTypedNode<LuFaderNode> fader(new LuFaderNode(1000, new PixelNode(LuRect(0, 0, 4, 4), Rgba(255, 255, 255)), false));
  FakeTop top(fader);
  EXPECT_EQ(fader->Opacity(), 0);
  EXPECT_TRUE(fader->GetBounds().IsEmpty());

  fader->Show(true);
  EXPECT_TRUE(fader->LuTask::IsEnabled());
  EXPECT_FALSE(sUseFiltering) << "no filtered sampling while fading";
  struct Step {
    uint32_t at;
    unsigned opacity;
  };
  // Opacity is elapsed * 255 / duration, rounded down: 250 ms gives 63.75, so 63, and 999 ms gives
  // 254.7, so 254. The step at 0 must be first because it starts the fade's clock.
  for (Step s : {Step{0, 0}, Step{250, 63}, Step{500, 127}, Step{999, 254}}) {
    unsigned alpha = AlphaAt(fader, s.at);
    EXPECT_EQ(fader->Opacity(), s.opacity) << "at " << s.at;
    if (s.opacity) {
      EXPECT_EQ(alpha, Scaled(s.opacity)) << "at " << s.at;
    }
  }
  // Reaching the full duration ends the fade: the task is switched off and the hold on filtering
  // is released in the same step.
  AlphaAt(fader, 1000);
  EXPECT_EQ(fader->Opacity(), 255);
  EXPECT_FALSE(fader->LuTask::IsEnabled());
  EXPECT_TRUE(sUseFiltering);
  EXPECT_EQ(Px(fader->DestinationSurface(), 0, 0), Rgba(255, 255, 255, 255));
}

TEST_F(FaderTest, HidingMidFadeDropsAtOnceAndShowingResumesFromThePresentOpacity) {
  LuTypedNode<LuFaderNode> fader(new LuFaderNode(1000, new TestNode("a", LuRect(0, 0, 4, 4)), false));
  FakeTop top(fader);
  fader->Show(true);
  fader->DoTask();  // the fade's clock starts at its first step
  gNow = 10500;
  fader->DoTask();
  EXPECT_EQ(fader->Opacity(), 127);
  fader->Show(false);
  EXPECT_EQ(fader->Opacity(), 0);
  EXPECT_FALSE(fader->LuTask::IsEnabled());
  EXPECT_TRUE(sUseFiltering);

  // Setting an opacity by hand on the hidden fader gives the next Show a point to resume from.
  // Show turns it back into elapsed time, rounding 501.96 down to 501.
  fader->SetOpacity(128);
  fader->Show(true);
  EXPECT_EQ(fader->GetTicks(), 501u) << "128 * 1000 / 255";
  // The jump of 9500 ms does not count, since this DoTask is the first step of the new fade. Only
  // the 501 ms carried over do: 501 * 255 / 1000 = 127.7, so 127.
  gNow = 20000;
  fader->DoTask();
  EXPECT_EQ(fader->Opacity(), 127) << "501 ms in";
}

// A fade of days: the time and opacity products do not wrap.
TEST_F(FaderTest, AFadeOfDaysStaysInRange) {
  const unsigned kLong = 1u << 30;  // about twelve days
  LuTypedNode<LuFaderNode> fader(new LuFaderNode(kLong, new TestNode("a", LuRect(0, 0, 4, 4)), false));
  FakeTop top(fader);
  fader->Show(true);
  fader->DoTask();
  // Half of the duration is 2^29 ms, and 2^29 * 255 is about 137 thousand million, far beyond 32
  // bits. The product needs a wider type to come out at 127.
  gNow = 10000 + kLong / 2;
  fader->DoTask();
  EXPECT_EQ(fader->Opacity(), 127) << "half way";
  fader->Show(false);
  fader->SetOpacity(128);
  fader->Show(true);
  // The way back from opacity to time has the same limit: 128 * 2^30 is 2^37, so the expected
  // value is also computed in 64 bits.
  EXPECT_EQ(fader->GetTicks(), static_cast<unsigned>(128ull * kLong / 255));
}

// Fades that overlap: filtering comes back only when the last one is over,
// whether it ends, is hidden or is destroyed.
TEST_F(FaderTest, OverlappingFadesKeepFilteringOffUntilTheLastEnds) {
  sUseFiltering = true;
  LuTypedNode<LuFaderNode> quick(new LuFaderNode(100, new TestNode("a", LuRect(0, 0, 4, 4)), false));
  LuTypedNode<LuFaderNode> slow(new LuFaderNode(1000, new TestNode("b", LuRect(0, 0, 4, 4)), false));
  quick->Show(true);
  slow->Show(true);
  quick->DoTask();
  slow->DoTask();
  EXPECT_EQ(LuFilteringHold::Count(), 2);

  gNow = 10100;
  quick->DoTask();
  EXPECT_FALSE(quick->LuTask::IsEnabled()) << "the quick fade is over";
  EXPECT_FALSE(sUseFiltering) << "the slow fade still runs";
  // Whatever these three calls take or give back for the quick fader, the hold of the slow one
  // must survive them, including the repeated hide.
  quick->Show(true);
  quick->Show(false);
  quick->Show(false);
  EXPECT_FALSE(sUseFiltering) << "hiding a finished fader lets go of nothing";

  slow->Show(false);
  EXPECT_TRUE(sUseFiltering);
  EXPECT_EQ(LuFilteringHold::Count(), 0);

  slow->Show(true);
  quick->Show(true);
  EXPECT_FALSE(sUseFiltering);
  // Assigning null drops the reference and destroys the node in the middle of its fade. Its hold
  // has to go with it, or the count would stay above zero and filtering would stay off for good.
  slow = static_cast<LuFaderNode*>(nullptr);
  EXPECT_FALSE(sUseFiltering) << "destroyed mid-fade, while the other runs";
  quick = static_cast<LuFaderNode*>(nullptr);
  EXPECT_TRUE(sUseFiltering) << "the last fader went mid-fade";
  EXPECT_EQ(LuFilteringHold::Count(), 0);
}

// Holds give back the value they found: nearest-pixel drawing chosen by a
// caller stays chosen after a fade.
TEST(FilteringHold, TheLastReleaseRestoresTheValueTheFirstHoldFound) {
  const bool saved = sUseFiltering;
  // Starting from false shows that the last release puts back the value found and does not simply
  // switch filtering on.
  sUseFiltering = false;
  {
    LuFilteringHold a(true);
    // A hold made without an argument is idle until Hold is called, while the one made with true
    // counts from its construction.
    LuFilteringHold b;
    b.Hold();
    b.Hold();
    EXPECT_EQ(LuFilteringHold::Count(), 2) << "a second Hold by the same holder counts once";
    a.Release();
    // The second Release must not take away the hold that b still has, so the count stays at 1.
    a.Release();
    EXPECT_EQ(LuFilteringHold::Count(), 1);
    EXPECT_FALSE(sUseFiltering);
  }
  // The end of the block destroyed b, which released the last hold.
  EXPECT_FALSE(sUseFiltering);
  sUseFiltering = true;
  {
    LuFilteringHold a(true);
    LuFilteringHold none(false);
    EXPECT_FALSE(none.IsHeld());
    EXPECT_FALSE(sUseFiltering);
  }
  EXPECT_TRUE(sUseFiltering);
  sUseFiltering = saved;
}

TEST_F(FaderTest, ShownFaderIgnoresShowAndObserversDriveIt) {
  // The outlets are declared before the faders, so the faders connected to them are destroyed
  // first.
  LuEventOutlet showOutlet, hideOutlet;
  LuTypedNode<LuFaderNode> shown(new LuFaderNode(300, showOutlet, new TestNode("a", LuRect(0, 0, 4, 4)), true));
  LuTypedNode<LuFaderNode> hider(new LuFaderNode(0, true, hideOutlet, new TestNode("b", LuRect(0, 0, 4, 4)), false));
  EXPECT_EQ(shown->Opacity(), 255);
  shown->Show(true);
  EXPECT_FALSE(shown->LuTask::IsEnabled());

  bool value = false;
  showOutlet.Notify(&value, nullptr);
  EXPECT_FALSE(shown->IsShown());
  EXPECT_EQ(shown->Opacity(), 0);

  // A true on the hide outlet hides; false shows, and a duration of 0 ends
  // the fade at the first step.
  hideOutlet.Notify(&value, nullptr);
  EXPECT_TRUE(hider->IsShown());
  hider->DoTask();
  EXPECT_EQ(hider->Opacity(), 255);
}

TEST(Opacity2Node, DrawsThroughDrawWithOpacityAndGatesTheMouseAt64) {
  visualtest::SoftwareDrawing software;
  PixelNode* child = new PixelNode(LuRect(2, 2, 3, 3), Rgba(200, 100, 50, 255));
  LuTypedNode<LuOpacity2Node> node(new LuOpacity2Node(128, child));
  FakeTop top(node);
  LuSurfacePtr target = visualtest::MakeSurface(8, 8, Rgba(0, 0, 0, 255));
  {
    LuSDLCanvas canvas(target, LuRect(0, 0, 8, 8));
    node->Draw(canvas);
  }
  // Only a mixture is asked for, neither the child's colour nor the background, so the test does
  // not depend on how the blend rounds.
  uint32_t half = Px(target, 3, 3);
  EXPECT_NE(half, Rgba(200, 100, 50, 255));
  EXPECT_NE(half, Rgba(0, 0, 0, 255));
  EXPECT_EQ(Px(target, 0, 0), Rgba(0, 0, 0, 255));

  node->Enable(false);
  {
    LuSDLCanvas canvas(target, LuRect(0, 0, 8, 8));
    node->Draw(canvas);
  }
  EXPECT_EQ(Px(target, 3, 3), Rgba(200, 100, 50, 255)) << "disabled: the child plainly";

  struct Case {
    unsigned char opacity;
    bool path;
  };
  // The mouse reaches the child only above 64. The node is still disabled here, so this gate goes
  // by the opacity alone, not by whether the blending is on.
  for (Case c : {Case{64, false}, Case{65, true}, Case{255, true}}) {
    node->SetOpacity(c.opacity);
    EXPECT_EQ(node->SetMousePath(3, 3), c.path) << int(c.opacity);
    EXPECT_EQ(node->isMousePath, c.path);
  }
  top.invalidations.clear();
  node->SetOpacity(0);
  EXPECT_TRUE(node->GetBounds().IsEmpty());
  // A change of opacity reports the bounds before and after it. At 0 the bounds are empty, so the
  // first request is the one that clears the child from the screen.
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(2, 2, 3, 3));
  EXPECT_TRUE(top.invalidations[1].first.IsEmpty());
  node->SetOpacity(0);
  EXPECT_EQ(top.invalidations.size(), 2u) << "an unchanged value invalidates nothing";
}

TEST(HiliteNode, SwitchesChildOnEnterAndLeaveAndDropsTheHiddenChildsRequests) {
  Log log;
  TestNode* normal = new TestNode("n", LuRect(0, 0, 10, 10), &log);
  TestNode* lit = new TestNode("h", LuRect(0, 0, 12, 12), &log);
  LuTypedNode<LuHiliteNode> node(new LuHiliteNode(normal, lit));
  FakeTop top(node);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 10, 10));

  top.MoveTo(5, 5);
  EXPECT_EQ(node->State(), 1);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 12, 12));
  EXPECT_NE(lit->GetParent()->GetNodeView(lit), nullptr);
  // The parent answers a hidden child's question for its view with null. That is what stops the
  // child's redraw requests from going any further.
  EXPECT_EQ(normal->GetParent()->GetNodeView(normal), nullptr) << "the hidden child has no view";

  top.invalidations.clear();
  normal->Invalidate(LuRect(1, 1, 2, 2), 0);
  EXPECT_TRUE(top.invalidations.empty());
  lit->Invalidate(LuRect(1, 1, 2, 2), 0);
  EXPECT_EQ(top.invalidations.size(), 1u);

  top.MoveTo(50, 50);
  EXPECT_EQ(node->State(), 0);

  // A state that is neither 0 nor 1 selects no child, which leaves empty bounds and nothing to
  // hit.
  node->ChangeState(7);
  EXPECT_TRUE(node->GetBounds().IsEmpty());
  EXPECT_FALSE(node->SetMousePath(5, 5));
}

TEST(HiliteNode, NullHighlightShowsTheNormalChildInBothStatesAndReplacedChildrenAreUnlinked) {
  TestNode* normal = new TestNode("n", LuRect(0, 0, 10, 10));
  // This reference keeps the child alive after the node has let go of it, so its parent can still
  // be examined.
  LuNodePtr keep = normal;
  LuTypedNode<LuHiliteNode> node(new LuHiliteNode(normal, nullptr));
  node->ChangeState(1);
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 10, 10));
  // With a null highlight the normal child fills both slots. Replacing slot 0 leaves it in slot 1,
  // so its parent link may be cleared only when the second slot changes too.
  node->SetChild(0, new TestNode("m", LuRect(0, 0, 3, 3)));
  EXPECT_EQ(normal->GetParent(), node.get()) << "still the highlighted child";
  node->SetChild(1, nullptr);
  EXPECT_EQ(normal->GetParent(), nullptr);
  node->SetChild(2, normal);
  EXPECT_EQ(normal->GetParent(), nullptr) << "indexes other than 0 and 1 are ignored";
  node = static_cast<LuHiliteNode*>(nullptr);
  EXPECT_EQ(keep->GetParent(), nullptr);
}
