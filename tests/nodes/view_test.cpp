// Node view: dirty rectangles per update pass, redraw into the screen
// surface by pixels, mouse dispatch with capture, the developer chords and
// drawing a node at an opacity.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/event_outlet.h"
#include "graphics/image_drawing.h"
#include "graphics/pixel_access.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "node_test_support.h"
#include "nodes/group_node.h"
#include "nodes/node_view.h"
#include "support/outlet_recorder.h"
#include "support/temp_folder.h"

namespace {

using nodetest::Log;
using nodetest::TestGroup;
using nodetest::TestNode;

// Packs red into the top byte and alpha into the lowest, so that expected colours compare directly
// with what getpixel returns.
uint32_t Rgba(unsigned r, unsigned g, unsigned b, unsigned a = 255) { return r << 24 | g << 16 | b << 8 | a; }

// A leaf that fills its bounds with one colour (or two halves) and records
// the clip it was drawn with.
class FillNode : public LuNode {
 public:
  // Both halves start with the same colour, so the node draws one rectangle until a test sets
  // mRight to something else.
  FillNode(const LuRect& bounds, const LuColor& colour) : mRect(bounds), mColour(colour), mRight(colour) {}
  void Draw(LuCanvas& canvas) override {
    clips.push_back(canvas.ClipRect());
    if (mRight.r == mColour.r && mRight.g == mColour.g && mRight.b == mColour.b) {
      canvas.DrawRect(mRect, mColour);
    } else {
      // With an odd width the right half gets the extra column: a width of 3 gives 1 column on the
      // left and 2 on the right.
      uint32_t half = mRect.w / 2;
      canvas.DrawRect(LuRect(mRect.x, mRect.y, half, mRect.h), mColour);
      canvas.DrawRect(LuRect(mRect.x + static_cast<int32_t>(half), mRect.y, mRect.w - half, mRect.h), mRight);
    }
    // The callback runs inside the view's drawing, which lets a test make redraw requests while
    // the dirty list is being worked off.
    if (onDraw) onDraw();
  }
  LuRect GetBounds() override { return mRect; }
  void SetBounds(const LuRect& r) override {
    // The request before the assignment covers the area being left and the one after it the area
    // being entered. Without the first, old pixels would stay on the screen.
    Invalidate(mRect, 0);
    mRect = r;
    Invalidate(mRect, 0);
  }

  LuRect mRect;
  LuColor mColour, mRight;
  std::vector<LuRect> clips;
  std::function<void()> onDraw;
};

// Draws its child at an opacity.
class OpacityNode : public LuWrapperNode {
 public:
  OpacityNode(LuNode* child, unsigned char opacity) : LuWrapperNode(child), mOpacity(opacity) {}
  void Draw(LuCanvas& canvas) override {
    // The child is not drawn directly but through DrawWithOpacity, so its own Draw needs to know
    // nothing about blending.
    if (mChild) mChild->DrawWithOpacity(mOpacity, canvas);
  }
  unsigned char mOpacity;
};

// Captures the mouse on a press and releases it on the release.
class DragNode : public TestNode {
 public:
  using TestNode::TestNode;
  bool HandleMouseDown(LuNodeView& view, unsigned char button) override {
    // The capture is taken before the base class logs the press, so later moves and the release go
    // to this node wherever the mouse is.
    view.SetCapturedNode(this);
    return TestNode::HandleMouseDown(view, button);
  }
  bool HandleMouseUp(LuNodeView& view, unsigned char button) override {
    view.ReleaseCapture(this);
    return TestNode::HandleMouseUp(view, button);
  }
};

// Holds keys down for the lifetime of the object. SDL_GetKeyState returns SDL's own array, so
// writing to it is seen by code that asks for the key state. The destructor sets the same keys to
// 0, which keeps a chord from leaking into the next test.
class Keys {
 public:
  Keys(std::initializer_list<SDLKey> keys) : mKeys(keys) { Set(1); }
  ~Keys() { Set(0); }

 private:
  void Set(Uint8 v) {
    Uint8* state = SDL_GetKeyState(nullptr);
    for (SDLKey k : mKeys) state[k] = v;
  }
  std::vector<SDLKey> mKeys;
};

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The surface is checked before the view is built on it, and ASSERT_TRUE leaves SetUp at once
    // if it could not be made.
    screen = LuSurfacePtr(CreateSurface(40, 30, 0));
    ASSERT_TRUE(screen);
    view = new LuNodeView(screen);
  }
  uint32_t Pixel(int x, int y) { return getpixel(screen, x, y); }

  LuSurfacePtr screen;
  LuTypedNode<LuNodeView> view;
};

// ---------------------------------------------------------------------------
// Drawing

TEST_F(ViewTest, DrawsTheTreeIntoTheScreenInSlotOrder) {
  // Blue covers the whole 40 by 30 screen, red covers columns and rows 5 to 14, and green 10 to
  // 19. The last two overlap in 10 to 14, where the slot order decides.
  LuGroupNode* group = new LuGroupNode(new FillNode(LuRect(0, 0, 40, 30), LuColor(0, 0, 255)),
                                       new FillNode(LuRect(5, 5, 10, 10), LuColor(255, 0, 0)),
                                       new FillNode(LuRect(10, 10, 10, 10), LuColor(0, 255, 0)));
  view->SetChild(group);
  view->Update();
  EXPECT_EQ(Pixel(0, 0), Rgba(0, 0, 255));
  EXPECT_EQ(Pixel(39, 29), Rgba(0, 0, 255));
  EXPECT_EQ(Pixel(5, 5), Rgba(255, 0, 0));
  EXPECT_EQ(Pixel(14, 9), Rgba(255, 0, 0));
  EXPECT_EQ(Pixel(10, 10), Rgba(0, 255, 0)) << "the later child is drawn on top";
  EXPECT_EQ(Pixel(19, 19), Rgba(0, 255, 0));
  EXPECT_EQ(Pixel(20, 20), Rgba(0, 0, 255));
  // Update empties the entries but may leave them in the list, so the test looks for empty
  // rectangles and not for an empty list.
  for (unsigned i = 0; i < view->DirtyRects().size; ++i) EXPECT_TRUE(view->DirtyRects()[i].IsEmpty());
  EXPECT_EQ(screen->clip_rect.w, 40) << "the screen's clip is reset after drawing";
}

TEST_F(ViewTest, RedrawsOnlyTheDirtyArea) {
  FillNode* back = new FillNode(LuRect(0, 0, 40, 30), LuColor(0, 0, 255));
  view->SetChild(back);
  view->Update();
  // Both colours have to change together, or the node would draw itself in two halves. Setting the
  // fields directly requests no redraw, so the only dirty area is the one asked for below.
  back->mColour = back->mRight = LuColor(255, 255, 0);
  back->clips.clear();
  view->InvalidateView(LuRect(2, 3, 4, 5), 0);
  view->Update();
  ASSERT_EQ(back->clips.size(), 1u);
  EXPECT_EQ(back->clips[0], LuRect(2, 3, 4, 5));
  // The area (2, 3, 4, 5) covers columns 2 to 5 and rows 3 to 7. (5, 7) is its last pixel, and (6,
  // 7) and (5, 8) lie one step outside and keep the old blue.
  EXPECT_EQ(Pixel(2, 3), Rgba(255, 255, 0));
  EXPECT_EQ(Pixel(5, 7), Rgba(255, 255, 0));
  EXPECT_EQ(Pixel(6, 7), Rgba(0, 0, 255));
  EXPECT_EQ(Pixel(5, 8), Rgba(0, 0, 255));
}

TEST_F(ViewTest, AnOpacityNodeBlendsItsChildOverTheTree) {
  LuSurfacePtr white(CreateSurface(1, 1, 0));
  putpixel(white, 0, 0, Rgba(255, 255, 255));
  // The expected colour is made with the library's own blend on a single pixel, so the test does
  // not depend on how that blend rounds.
  putpixelalpha(white, 0, 0, 255, 0, 0, 128);
  const uint32_t blended = getpixel(white, 0, 0);

  view->SetChild(new LuGroupNode(new FillNode(LuRect(0, 0, 40, 30), LuColor(255, 255, 255)),
                                 new OpacityNode(new FillNode(LuRect(4, 4, 6, 6), LuColor(255, 0, 0)), 128)));
  view->Update();
  EXPECT_EQ(Pixel(4, 4), blended);
  EXPECT_EQ(Pixel(9, 9), blended);
  EXPECT_EQ(Pixel(10, 9), Rgba(255, 255, 255));
  EXPECT_EQ(Pixel(3, 4), Rgba(255, 255, 255));
}

// ---------------------------------------------------------------------------
// Drawing a node at an opacity, by pixels

class OpacityTest : public ::testing::Test {
 protected:
  // Nearest-pixel copies, so every pixel of the node's surface lands
  // unchanged in its place.
  void TearDown() override { sUseFiltering = mFiltering; }
  void SetUp() override {
    // The setting is global, so it is saved here and put back in TearDown. Otherwise later tests
    // would run without filtering.
    mFiltering = sUseFiltering;
    sUseFiltering = false;
    target = LuSurfacePtr(CreateSurface(10, 10, 0));
    ASSERT_TRUE(target);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) putpixel(target, x, y, Rgba(255, 255, 255));
  }
  LuSurfacePtr target;
  bool mFiltering = true;
};

TEST_F(OpacityTest, DrawsTheVisiblePartInItsPlace) {
  // Left half red, right half green; the node starts 2 pixels left of the
  // canvas, so one red column is visible.
  LuNodePtr node = new FillNode(LuRect(-2, 2, 6, 4), LuColor(255, 0, 0));
  // The node is 6 wide, so each half has 3 columns: red in -2 to 0 and green in 1 to 3. Column 4
  // and rows 1 and 6 lie just outside it.
  static_cast<FillNode*>(node.get())->mRight = LuColor(0, 255, 0);
  LuSDLCanvas canvas(target, LuRect(0, 0, 10, 10));
  node->DrawWithOpacity(255, canvas);
  EXPECT_EQ(getpixel(target, 0, 2), Rgba(255, 0, 0));
  EXPECT_EQ(getpixel(target, 0, 5), Rgba(255, 0, 0));
  EXPECT_EQ(getpixel(target, 1, 3), Rgba(0, 255, 0));
  EXPECT_EQ(getpixel(target, 3, 5), Rgba(0, 255, 0));
  EXPECT_EQ(getpixel(target, 4, 3), Rgba(255, 255, 255));
  EXPECT_EQ(getpixel(target, 0, 1), Rgba(255, 255, 255));
  EXPECT_EQ(getpixel(target, 0, 6), Rgba(255, 255, 255));
  // The opacity pushed for the node has been taken off again, leaving one entry on the stack.
  EXPECT_EQ(canvas.opacities.size, 1u);
}

TEST_F(OpacityTest, EveryVisibleColumnLandsInItsPlaceWhateverTheWidth) {
  // The node starts 2 pixels left of the canvas; its visible part is
  // `visible` columns wide, red up to its middle, then green.
  for (int visible : {1, 2, 3, 4, 5, 7, 8}) {
    // The target is repainted white for each width, so pixels from the round before cannot pass
    // for this one's.
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) putpixel(target, x, y, Rgba(255, 255, 255));
    const int left = -2, width = visible + 2;
    FillNode* fill = new FillNode(LuRect(left, 2, static_cast<uint32_t>(width), 4), LuColor(255, 0, 0));
    fill->mRight = LuColor(0, 255, 0);
    LuNodePtr node = fill;
    LuSDLCanvas canvas(target, LuRect(0, 0, 10, 10));
    node->DrawWithOpacity(255, canvas);
    // The same integer division as in the node's Draw. For 5 visible columns the width is 7 and
    // half of it 3, so green starts at -2 + 3 = 1. For 1 visible column it starts at -1 and no red
    // is seen at all.
    const int greenFrom = left + width / 2;
    // The loops reach one row above and below the node and one column past its visible end, so a
    // copy that spills over its edge is caught as well.
    for (int y = 1; y <= 6; ++y)
      for (int x = 0; x <= visible; ++x) {
        uint32_t expected = Rgba(255, 255, 255);
        if (y >= 2 && y < 6 && x < visible) expected = x < greenFrom ? Rgba(255, 0, 0) : Rgba(0, 255, 0);
        EXPECT_EQ(getpixel(target, x, y), expected) << "visible width " << visible << " at " << x << "," << y;
      }
  }
}

TEST_F(OpacityTest, HonoursTheTargetTransformationAndOpacityStack) {
  LuNodePtr node = new FillNode(LuRect(0, 0, 2, 2), LuColor(0, 0, 255));
  LuSDLCanvas canvas(target, LuRect(0, 0, 10, 10));
  canvas.PushOpacity(127);  // 127 then 255: ((128 * 256) - 1) >> 8 = 127
  {
    // The shift lasts until the closing brace. The 2 by 2 node at (0, 0) lands on columns 5 and 6
    // and rows 6 and 7, and (7, 7) is the first column past it.
    LuCanvasTranslator shift(canvas, 5, 6);
    node->DrawWithOpacity(255, canvas);
  }
  canvas.PopOpacity();
  LuSurfacePtr reference(CreateSurface(1, 1, 0));
  putpixel(reference, 0, 0, Rgba(255, 255, 255));
  putpixelalpha(reference, 0, 0, 0, 0, 255, 127);
  EXPECT_EQ(getpixel(target, 5, 6), getpixel(reference, 0, 0));
  EXPECT_EQ(getpixel(target, 6, 7), getpixel(reference, 0, 0));
  EXPECT_EQ(getpixel(target, 7, 7), Rgba(255, 255, 255));
  EXPECT_EQ(getpixel(target, 0, 0), Rgba(255, 255, 255));
}

TEST_F(OpacityTest, ZeroOpacityLeavesThePixels) {
  // The node is black and covers the whole white target, so even a faint trace of it would show.
  LuNodePtr node = new FillNode(LuRect(0, 0, 10, 10), LuColor(0, 0, 0));
  LuSDLCanvas canvas(target, LuRect(0, 0, 10, 10));
  node->DrawWithOpacity(0, canvas);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(getpixel(target, x, y), Rgba(255, 255, 255));
  EXPECT_EQ(canvas.opacities.size, 1u);
}

TEST_F(OpacityTest, ASurfaceThatCannotBeMadeIsSkipped) {
  // SDL 1.2 keeps the pitch in 16 bits, so no surface this wide is made.
  LuNodePtr node = new FillNode(LuRect(0, 0, 40000, 4), LuColor(0, 0, 0));
  // The byte count is compared before and after, which shows that the failed attempt leaves no
  // memory on the books.
  int32_t bytes = LuSurfacePtr::sBytesUsed;
  // The clip is as wide as the node, so clipping cannot reduce the request to a width that could
  // be made.
  nodetest::RecordingCanvas canvas(LuRect(0, 0, 40000, 4));
  node->DrawWithOpacity(200, canvas);
  EXPECT_TRUE(canvas.images.empty());
  EXPECT_EQ(canvas.opacities.size, 1u);
  EXPECT_EQ(LuSurfacePtr::sBytesUsed, bytes);
}

// ---------------------------------------------------------------------------
// Dirty rectangles and update passes

TEST_F(ViewTest, InvalidationsOfOnePassAreJoinedAndClippedToTheScreen) {
  view->InvalidateView(LuRect(0, 0, 10, 10), 0);
  // A pass keeps one rectangle that encloses its requests, so the gap between these two is redrawn
  // too: from (0, 0) to (30, 30).
  view->InvalidateView(LuRect(20, 20, 10, 10), 0);
  ASSERT_EQ(view->DirtyRects().size, 1u);
  EXPECT_EQ(view->DirtyRects()[0], LuRect(0, 0, 30, 30));

  // Clipped to the 40 by 30 screen this leaves (30, 25, 10, 5), which widens the joined area to
  // the full screen.
  view->InvalidateView(LuRect(30, 25, 20, 20), 0);
  EXPECT_EQ(view->DirtyRects()[0], LuRect(0, 0, 40, 30));
}

TEST_F(ViewTest, RequestsThatShowNothingAreDropped) {
  struct Case {
    // In order, the cases end exactly at the left edge (-20 + 20 = 0), end at the top edge, start
    // right of the last column, start below the last row, have no width and have no height.
    LuRect rect;
  } cases[] = {{LuRect(-20, 5, 20, 5)}, {LuRect(5, -5, 5, 5)}, {LuRect(40, 0, 5, 5)},
               {LuRect(0, 30, 5, 5)},   {LuRect(3, 3, 0, 5)},  {LuRect(3, 3, 5, 0)}};
  for (const Case& c : cases) {
    view->InvalidateView(c.rect, 0);
    for (unsigned i = 0; i < view->DirtyRects().size; ++i)
      EXPECT_TRUE(view->DirtyRects()[i].IsEmpty()) << c.rect.x << "," << c.rect.y;
  }
  // One column wider than the first case, so exactly column 0 is visible.
  view->InvalidateView(LuRect(-20, 5, 21, 5), 0);
  ASSERT_EQ(view->DirtyRects().size, 1u);
  EXPECT_EQ(view->DirtyRects()[0], LuRect(0, 5, 1, 5));
}

TEST_F(ViewTest, PassesAreDrawnInIncreasingOrder) {
  FillNode* node = new FillNode(LuRect(0, 0, 40, 30), LuColor(1, 2, 3));
  view->SetChild(node);
  view->Update();
  node->clips.clear();

  // The later pass is requested first, so the order seen below comes from the pass numbers and not
  // from the order of the calls. The list grows to 3 entries, with an empty one for pass 1.
  view->InvalidateView(LuRect(5, 5, 2, 2), 2);
  view->InvalidateView(LuRect(1, 1, 2, 2), 0);
  ASSERT_EQ(view->DirtyRects().size, 3u);
  EXPECT_TRUE(view->DirtyRects()[1].IsEmpty());
  view->Update();
  ASSERT_EQ(node->clips.size(), 2u) << "the empty pass 1 is skipped";
  EXPECT_EQ(node->clips[0], LuRect(1, 1, 2, 2));
  EXPECT_EQ(node->clips[1], LuRect(5, 5, 2, 2));
}

TEST_F(ViewTest, OutOfRangePassesAreKeptInRange) {
  view->InvalidateView(LuRect(1, 1, 2, 2), -1);
  ASSERT_EQ(view->DirtyRects().size, 1u);
  EXPECT_EQ(view->DirtyRects()[0], LuRect(1, 1, 2, 2));
  // The list is indexed by pass, so its length is the highest pass plus one. Without the limit,
  // INT_MAX would ask for a list of billions of entries.
  view->InvalidateView(LuRect(3, 3, 2, 2), INT_MAX);
  ASSERT_EQ(view->DirtyRects().size, static_cast<unsigned>(LuView::kMaxUpdatePass) + 1);
  EXPECT_EQ(view->DirtyRects()[LuView::kMaxUpdatePass], LuRect(3, 3, 2, 2));
}

TEST_F(ViewTest, NodeChangesReachTheViewAsDirtyRectangles) {
  FillNode* node = new FillNode(LuRect(2, 2, 4, 4), LuColor(1, 2, 3));
  LuGroupNode* group = new LuGroupNode(node, nullptr);
  view->SetChild(group);
  view->Update();
  // The request climbs from the node through its group to the view. Joining (2, 2, 4, 4) and (10,
  // 12, 4, 4) gives right and bottom edges of 14 and 16, hence (2, 2, 12, 14).
  node->SetBounds(LuRect(10, 12, 4, 4));
  ASSERT_EQ(view->DirtyRects().size, 1u);
  EXPECT_EQ(view->DirtyRects()[0], LuRect(2, 2, 12, 14)) << "old and new area, one rectangle";
  node->clips.clear();
  view->Update();
  EXPECT_EQ(node->clips, std::vector<LuRect>{LuRect(2, 2, 12, 14)});
  EXPECT_TRUE(view->DirtyRects()[0].IsEmpty());
}

TEST_F(ViewTest, RedrawRequestsMadeWhileDrawing) {
  FillNode* node = new FillNode(LuRect(0, 0, 40, 30), LuColor(1, 2, 3));
  view->SetChild(node);
  view->Update();

  // The same pass once more: drawn in the same Update.
  int n = 0;
  node->onDraw = [&] {
    // The counter limits the request to the first draw. Without it each redraw would ask for
    // another.
    if (n++ == 0) node->Invalidate(LuRect(8, 8, 1, 1), 0);
  };
  node->clips.clear();
  view->InvalidateView(LuRect(0, 0, 2, 2), 0);
  view->Update();
  EXPECT_EQ(node->clips, (std::vector<LuRect>{LuRect(0, 0, 2, 2), LuRect(8, 8, 1, 1)}));

  // A later pass (the list grows while it is drained): same Update.
  n = 0;
  node->onDraw = [&] {
    // Pass 3 does not exist in the list yet, so it grows inside the loop that is working through
    // it. The loop has to read its length anew and not keep the one it started with.
    if (n++ == 0) node->Invalidate(LuRect(9, 9, 1, 1), 3);
  };
  node->clips.clear();
  view->InvalidateView(LuRect(0, 0, 2, 2), 0);
  view->Update();
  EXPECT_EQ(node->clips, (std::vector<LuRect>{LuRect(0, 0, 2, 2), LuRect(9, 9, 1, 1)}));

  // An earlier pass: left for the next Update.
  n = 0;
  node->onDraw = [&] {
    if (n++ == 0) node->Invalidate(LuRect(7, 7, 1, 1), 0);
  };
  node->clips.clear();
  // Drawing starts in pass 1 this time, so when the node asks for pass 0 that pass is already
  // behind and its rectangle waits in the list.
  view->InvalidateView(LuRect(0, 0, 2, 2), 1);
  view->Update();
  EXPECT_EQ(node->clips, std::vector<LuRect>{LuRect(0, 0, 2, 2)});
  EXPECT_EQ(view->DirtyRects()[0], LuRect(7, 7, 1, 1));
  node->onDraw = nullptr;
  view->Update();
  EXPECT_EQ(node->clips.back(), LuRect(7, 7, 1, 1));
}

TEST_F(ViewTest, ANodeThatInvalidatesWhileItDrawsDoesNotHangUpdate) {
  FillNode* node = new FillNode(LuRect(0, 0, 40, 30), LuColor(1, 2, 3));
  view->SetChild(node);
  view->Update();
  // No counter here: every draw makes the whole node dirty again in the pass being drawn. Only the
  // limit on redraws per pass ends the loop.
  node->onDraw = [&] { node->Invalidate(node->mRect, 0); };
  node->clips.clear();
  view->InvalidateView(LuRect(0, 0, 5, 5), 0);
  view->Update();
  EXPECT_EQ(node->clips.size(), static_cast<size_t>(LuView::kMaxRedrawsPerPass));
  EXPECT_EQ(view->DirtyRects()[0], LuRect(0, 0, 40, 30)) << "the rest waits for the next Update";
  view->Update();
  // The second Update begins with the area left over and spends the full limit once more, which
  // doubles the count.
  EXPECT_EQ(node->clips.size(), 2u * LuView::kMaxRedrawsPerPass);
  // The callback refers to a local of this test, while the view keeps the node until the fixture
  // is destroyed. Dropping it here means a later draw cannot use a variable that is gone.
  node->onDraw = nullptr;
}

TEST(ScreenlessView, IgnoresInvalidationsAndDrawsNothing) {
  LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
  FillNode* node = new FillNode(LuRect(0, 0, 10, 10), LuColor(1, 2, 3));
  view->SetChild(node);
  view->InvalidateView(LuRect(0, 0, 10, 10), 0);
  node->Invalidate(LuRect(0, 0, 10, 10), 1);
  EXPECT_EQ(view->DirtyRects().size, 0u);
  EXPECT_EQ(view->GetBounds(), LuRect());
  view->Update();
  EXPECT_TRUE(node->clips.empty());
  // The view can still be found from the node without a screen, both when asked directly and
  // through the node's parent.
  EXPECT_EQ(view->GetNodeView(node), view.get());
  EXPECT_EQ(node->GetParent()->GetNodeView(node), view.get());
}

TEST(SetScreen, RedrawsTheNewScreenAndReportsItsBounds) {
  LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
  FillNode* node = new FillNode(LuRect(0, 0, 100, 100), LuColor(9, 8, 7));
  view->SetChild(node);
  testsupport::OutletRecorder<LuRect> bounds(view->mBoundsOutlet);

  LuSurfacePtr screen(CreateSurface(12, 8, 0));
  // No Update follows, so SetScreen itself has to draw. The node is 100 by 100, but its clip is
  // cut to the new 12 by 8 screen.
  view->SetScreen(screen);
  EXPECT_EQ(bounds.values, std::vector<LuRect>{LuRect(0, 0, 12, 8)});
  ASSERT_FALSE(node->clips.empty());
  EXPECT_EQ(node->clips.back(), LuRect(0, 0, 12, 8));
  EXPECT_EQ(getpixel(screen, 11, 7), Rgba(9, 8, 7));
  EXPECT_EQ(view->GetBounds(), LuRect(0, 0, 12, 8));
  ConnectionManager::Disconnect(bounds.observer);
}

// ---------------------------------------------------------------------------
// Mouse dispatch

class MouseTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // A covers columns 0 to 9 and B columns 20 to 29, with a gap between them. Once the group is
    // the view's child, the three raw pointers are only borrowed from the tree.
    group = new TestGroup("G", &log);
    a = new TestNode("A", LuRect(0, 0, 10, 10), &log);
    b = new DragNode("B", LuRect(20, 0, 10, 10), &log);
    group->AddChild(a);
    group->AddChild(b);
    view->SetChild(group);
  }
  // The nodes log into `log`, so they go before it.
  void TearDown() override { view = static_cast<LuNodeView*>(nullptr); }
  Log Take() {
    Log out;
    // Swapping empties the log, so each expectation covers only what happened since the last call.
    out.swap(log);
    return out;
  }

  Log log;
  TestGroup* group;
  TestNode* a;
  DragNode* b;
};

TEST_F(MouseTest, EnterLeaveMoveDownAndUpReachTheNodesInOrder) {
  view->HandleMouseMove(*view, 5, 5);
  // The node is entered before its parent, and the move itself comes last.
  EXPECT_EQ(Take(), (Log{"A enter", "G enter", "A move5,5"}));
  view->HandleMouseMove(*view, 6, 5);
  EXPECT_EQ(Take(), (Log{"A move6,5"}));
  view->HandleMouseMove(*view, 25, 5);
  // Only A is left and B entered: the group is on both paths, so it stays entered and logs
  // nothing.
  EXPECT_EQ(Take(), (Log{"A leave", "B enter", "B move25,5"}));
  EXPECT_TRUE(view->HandleMouseDown(*view, 1));
  // B took the capture on the press. It is given back by hand here, so the release finds B through
  // the mouse path and not through the capture.
  view->ReleaseCapture(b);
  EXPECT_TRUE(view->HandleMouseUp(*view, 1));
  EXPECT_EQ(Take(), (Log{"B down1", "B up1"}));
  EXPECT_FALSE(view->HandleMouseMove(*view, 35, 25));
  EXPECT_EQ(Take(), (Log{"B leave", "G leave"}));
  EXPECT_FALSE(view->HandleMouseDown(*view, 1)) << "nothing under the mouse";
  EXPECT_TRUE(Take().empty());
  // The position is stored even when no node was hit, so a later replayed move starts from the
  // true place.
  EXPECT_EQ(view->mLastMouseX, 35);
  EXPECT_EQ(view->mLastMouseY, 25);
}

TEST_F(MouseTest, ACapturedNodeKeepsTheMouseDuringADrag) {
  view->HandleMouseMove(*view, 25, 5);
  view->HandleMouseDown(*view, 1);
  ASSERT_EQ(view->GetCapturedNode(), b);
  Take();

  view->HandleMouseMove(*view, 5, 5);      // over A
  view->HandleMouseMove(*view, 100, 100);  // off the screen
  EXPECT_EQ(Take(), (Log{"B move5,5", "B move100,100"})) << "B stays entered, A is not entered";
  // The release goes to B although the mouse is far off the screen, and B then gives up the
  // capture.
  view->HandleMouseUp(*view, 1);
  EXPECT_EQ(Take(), (Log{"B up1"}));
  EXPECT_EQ(view->GetCapturedNode(), nullptr);

  // The path is worked out again only with the next move after the capture has ended, and that is
  // when B is left and A entered.
  view->HandleMouseMove(*view, 5, 5);
  EXPECT_EQ(Take(), (Log{"B leave", "A enter", "A move5,5"}));
}

TEST_F(MouseTest, ACapturedNodeRemovedFromTheTreeLosesTheCapture) {
  view->HandleMouseMove(*view, 25, 5);
  view->HandleMouseDown(*view, 1);
  // This reference keeps B alive after the group lets go of it, so the test covers a captured node
  // that still exists but no longer belongs to the tree.
  LuNodePtr keep = b;
  group->RemoveChild(b);
  Take();
  view->HandleMouseMove(*view, 5, 5);
  EXPECT_EQ(view->GetCapturedNode(), nullptr);
  EXPECT_EQ(Take(), (Log{"A enter", "A move5,5"})) << "the path is recomputed from the root";
}

TEST_F(MouseTest, SpuriousMoveFollowsATreeChangedUnderARestingMouse) {
  view->HandleMouseMove(*view, 5, 5);
  Take();
  // C is added last and so lies on top of A. The resting position (5, 5) is inside its 8 by 8
  // area.
  group->AddChild(new TestNode("C", LuRect(0, 0, 8, 8), &log));
  view->SpuriousMove();
  EXPECT_EQ(Take(), (Log{"A leave", "C enter", "C move5,5"}));
}

TEST_F(MouseTest, ForcingTheMousePathEntersWithoutAHitTest) {
  // The mouse has not moved, so the path comes from the given child alone. It is marked up to the
  // view, and no move is sent.
  group->ForceMousePath(a);
  EXPECT_EQ(Take(), (Log{"A enter", "G enter"}));
  EXPECT_TRUE(a->wasMousePath);
  EXPECT_TRUE(view->wasMousePath);
}

TEST(NodeViewLife, DestroyingTheViewReleasesTheTreeAndTheCapture) {
  // The count is shared by the whole test program, so only the difference counts.
  int before = TestNode::sDestroyed;
  {
    LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
    TestNode* node = new TestNode("n", LuRect(0, 0, 5, 5));
    view->SetChild(node);
    // The capture is still held when the scope ends, so the view has to let go of it as well as of
    // the tree.
    view->SetCapturedNode(node);
    EXPECT_EQ(LuNode::sViewCapturedNode != nullptr, true);
  }
  EXPECT_EQ(TestNode::sDestroyed, before + 1);
  EXPECT_EQ(LuNode::sViewCapturedNode, nullptr) << "no view left to ask";
}

// ---------------------------------------------------------------------------
// Developer chords

TEST_F(ViewTest, InvalidationChordShowsRequestsInsteadOfRecordingThem) {
  FillNode* node = new FillNode(LuRect(0, 0, 40, 30), LuColor(0, 0, 255));
  view->SetChild(node);
  view->Update();
  node->clips.clear();
  {
    // Left control with S and F shows requests, while right control with the same letters writes
    // the dump.
    Keys held{SDLK_LCTRL, SDLK_s, SDLK_f};
    view->InvalidateView(LuRect(2, 2, 3, 3), 0);
    // Clipping leaves columns 0 to 2 of rows 10 and 11, so (3, 11) is the first pixel that keeps
    // the tree's blue. The red for this second request is 255 - 4 = 251.
    view->InvalidateView(LuRect(-5, 10, 8, 2), 0);
    EXPECT_EQ(Pixel(2, 2), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(4, 4), Rgba(255, 0, 0));
    EXPECT_EQ(Pixel(0, 10), Rgba(251, 0, 0)) << "each request 4 steps darker";
    EXPECT_EQ(Pixel(2, 11), Rgba(251, 0, 0));
    EXPECT_EQ(Pixel(3, 11), Rgba(0, 0, 255));
    for (unsigned i = 0; i < view->DirtyRects().size; ++i) EXPECT_TRUE(view->DirtyRects()[i].IsEmpty());

    // While the chord is held, Update clears the screen to black and sets the red back to 255
    // without drawing the tree, which gives the next round of requests a clean start.
    view->Update();
    EXPECT_EQ(Pixel(2, 2), Rgba(0, 0, 0));
    EXPECT_EQ(Pixel(39, 29), Rgba(0, 0, 0));
    EXPECT_EQ(kColorDebugInvalidates.r, 255);
    EXPECT_TRUE(node->clips.empty());
  }
  // Released: only what is invalidated anew is redrawn.
  view->InvalidateView(LuRect(1, 1, 2, 2), 0);
  view->Update();
  EXPECT_EQ(node->clips, std::vector<LuRect>{LuRect(1, 1, 2, 2)});
  EXPECT_EQ(Pixel(1, 1), Rgba(0, 0, 255));
  EXPECT_EQ(Pixel(5, 5), Rgba(0, 0, 0));
}

TEST(InvalidationChord, RedWrapsFromThreeTo255) {
  LuSurfacePtr screen(CreateSurface(4, 4, 0));
  LuTypedNode<LuNodeView> view = new LuNodeView(screen);
  Keys held{SDLK_LCTRL, SDLK_s, SDLK_f};
  // Setting the global directly saves the 63 requests it would take to come down from 255 in steps
  // of 4. The request is painted with 3 first, and the step after that gives 255 and not a
  // negative value.
  kColorDebugInvalidates.r = 3;
  view->InvalidateView(LuRect(0, 0, 1, 1), 0);
  EXPECT_EQ(getpixel(screen, 0, 0), Rgba(3, 0, 0));
  EXPECT_EQ(kColorDebugInvalidates.r, 255);
  view->Update();
}

// The shell's exit status is 0 only if it finds the program, and its output is thrown away to keep
// the test log readable.
bool HaveQpdf() { return system("command -v qpdf >/dev/null 2>&1") == 0; }

TEST_F(MouseTest, DumpChordWritesTheTreeAsACheckedPDF) {
  if (!HaveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  // Gives the PDF something visible to hold. This node does not write to the log, so the expected
  // entries below stay those of A and B.
  group->AddChild(new FillNode(LuRect(2, 3, 10, 8), LuColor(255, 0, 0)));
  TempFolder folder;
  // The dump goes to a fixed name in the working folder. Changing into a temporary one keeps it
  // out of the source tree and away from other runs.
  ScopedWorkingFolder inFolder(folder.Path());
  ASSERT_TRUE(inFolder.Entered());
  // Puts the mouse on B, so the press that comes with the chord has a node to reach.
  view->HandleMouseMove(*view, 25, 5);
  Take();
  {
    Keys held{SDLK_RCTRL, SDLK_s, SDLK_f};
    EXPECT_TRUE(view->HandleMouseDown(*view, 1)) << "the press still reaches the tree";
  }
  EXPECT_EQ(Take(), (Log{"A draw", "B draw", "B down1"})) << "the tree is drawn, then pressed";
  FILE* f = fopen("dump.pdf", "rb");
  ASSERT_NE(f, nullptr);
  // Eight bytes are read into nine zeroed ones, so the last stays 0 and ends the string for the
  // comparison.
  char head[9] = {};
  ASSERT_EQ(fread(head, 1, 8, f), 8u);
  fclose(f);
  EXPECT_STREQ(head, "%PDF-1.3");
  EXPECT_EQ(system("qpdf --check dump.pdf >/dev/null 2>&1"), 0);

  // Without the chord nothing is written.
  remove("dump.pdf");
  view->HandleMouseDown(*view, 1);
  EXPECT_EQ(Take(), (Log{"B down1"}));
  EXPECT_EQ(fopen("dump.pdf", "rb"), nullptr);
}

TEST(DumpPDF, ANullStreamIsSkipped) {
  LuTypedNode<LuNodeView> view = new LuNodeView(nullptr);
  // The call reports failure with false and does not try to write.
  EXPECT_FALSE(view->DumpPDF(nullptr));
}

}  // namespace
