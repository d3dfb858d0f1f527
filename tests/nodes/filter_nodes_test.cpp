/*
 * Compares filtered pictures pixel by pixel with values worked out from the kernels, and checks
 * how redraw requests travel through a filter. Drawing a filter node renders its child, filters
 * the dirty part into the destination surface and passes that picture to the canvas, so each test
 * draws once before it reads pixels. A filter that looks at neighbours reaches past its child by a
 * margin, which widens its bounds once and its dirty rectangle twice. Requests go from the child
 * through the filter, where they grow, up to a fake top that records them. Children that move,
 * filters that are switched and children too large to filter are covered as well.
 */
#include "nodes/filter_nodes.h"

#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "nodes/effect_filters.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/share_node.h"

using filtertest::PixelNode;
using nodetest::FakeTop;
using nodetest::RecordingCanvas;
using visualtest::Px;
using visualtest::Rgba;

namespace {

// The weights of this kernel add up to 16, those of the two larger ones to 256. A fully covered
// neighbourhood therefore gives back the full value after dividing by the sum.
const unsigned kK3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
const unsigned kK5[5][5] = {
    {0, 4, 8, 4, 0}, {4, 16, 16, 16, 4}, {8, 16, 64, 16, 8}, {4, 16, 16, 16, 4}, {0, 4, 8, 4, 0}};
const unsigned kK7[7][7] = {{0, 2, 2, 4, 2, 2, 0},    {2, 4, 4, 8, 4, 4, 2},  {2, 4, 8, 16, 8, 4, 2},
                            {4, 8, 16, 32, 16, 8, 4}, {2, 4, 8, 16, 8, 4, 2}, {2, 4, 4, 8, 4, 4, 2},
                            {0, 2, 2, 4, 2, 2, 0}};

// Pixels are packed with alpha in the lowest byte.
unsigned A(uint32_t p) { return p & 0xFF; }

// Draws the node once into a canvas that only records, and returns it.
std::vector<std::pair<LuRect, LuRect>> DrawOnce(LuNode* node) {
  // Large enough to hold the widest child used here, 2049 pixels, so the clip does not cut
  // anything off on that side.
  RecordingCanvas canvas(LuRect(0, 0, 4000, 4000));
  node->Draw(canvas);
  return canvas.images;
}

// Weighted sum of an N x N kernel over a 0/1 mask centred on (x, y).
template <int N, class Inside>
unsigned KernelSum(const unsigned (&k)[N][N], int x, int y, Inside inside) {
  unsigned sum = 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i)
      if (inside(x + i - N / 2, y + j - N / 2)) sum += k[j][i];
  return sum;
}

}  // namespace

TEST(BlurNode, SinglePixelSpreadsAsTheKernel) {
  PixelNode* dot = new PixelNode(LuRect(10, 10, 1, 1), Rgba(200, 100, 50, 255));
  LuTypedNode<LuBlurNode> blur(new LuBlurNode(dot, true));
  // The 5 x 5 kernel reaches two pixels to each side, so one pixel at (10, 10) covers (8, 8) to
  // (12, 12).
  EXPECT_EQ(blur->GetBounds(), LuRect(8, 8, 5, 5));
  auto blits = DrawOnce(blur);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_EQ(blits[0], std::make_pair(LuRect(0, 0, 5, 5), LuRect(8, 8, 5, 5)));
  EXPECT_TRUE(visualtest::PixelsMatch(blur->DestinationSurface(), [](int x, int y) {
    // With a single pixel set, each destination pixel receives just the one weight that lies over
    // it, so the picture is the kernel itself. Alpha is blurred like the colours.
    unsigned w = kK5[y][x];
    return Rgba(w * 200 >> 8, w * 100 >> 8, w * 50 >> 8, w * 255 >> 8);
  }));
  // The centre weight is 64 of 256, a quarter rounded down: 50 * 64 >> 8 = 12 and 255 * 64 >> 8 =
  // 63.
  EXPECT_EQ(Px(blur->DestinationSurface(), 2, 2), Rgba(50, 25, 12, 63));
}

TEST(BlurMoreNode, SinglePixelSpreadsAsTheLargerKernel) {
  LuTypedNode<LuBlurMoreNode> blur(
      new LuBlurMoreNode(new PixelNode(LuRect(0, 0, 1, 1), Rgba(255, 255, 255, 255)), true));
  EXPECT_EQ(blur->GetBounds(), LuRect(-3, -3, 7, 7));
  DrawOnce(blur);
  EXPECT_TRUE(visualtest::PixelsMatch(blur->DestinationSurface(), [](int x, int y) {
    unsigned v = kK7[y][x] * 255 >> 8;
    return Rgba(v, v, v, v);
  }));
}

TEST(ShadowNode, WhiteSquareGivesColouredFalloff) {
  PixelNode* square = new PixelNode(LuRect(20, 20, 10, 10), Rgba(255, 255, 255, 255));
  LuTypedNode<LuShadowNode> shadow(new LuShadowNode(LuColor(10, 20, 30, 0), square, true));
  // The margin is 3 on each side, so 10 pixels become 16.
  EXPECT_EQ(shadow->GetBounds(), LuRect(17, 17, 16, 16));
  DrawOnce(shadow);
  SDL_Surface* d = shadow->DestinationSurface();
  // Destination pixel (x, y) shows node point (17 + x, 17 + y).
  EXPECT_TRUE(visualtest::PixelsMatch(d, [](int x, int y) {
    unsigned sum =
        KernelSum(kK7, 17 + x, 17 + y, [](int px, int py) { return px >= 20 && px < 30 && py >= 20 && py < 30; });
    // The colour is the same everywhere, even where nothing of the shadow is seen. Only the alpha
    // follows the blurred shape, and the alpha of 0 in the given colour plays no part.
    return Rgba(10, 20, 30, sum * 255 >> 8);
  }));
  // Pixel (0, 0) touches the square only with the kernel's corner, whose weight is 0. Pixel (1, 1)
  // covers its corner with 4 + 2 + 2 + 0 = 8, and 8 * 255 >> 8 = 7.
  EXPECT_EQ(A(Px(d, 0, 0)), 0u);
  EXPECT_EQ(A(Px(d, 1, 1)), 7u);
  EXPECT_EQ(A(Px(d, 6, 6)), 255u) << "inside, three pixels from the edge";
  // Here one outer column of the kernel, with weight 12, falls outside the square. That leaves 244
  // * 255 >> 8 = 243.
  EXPECT_LT(A(Px(d, 5, 8)), 255u);
}

TEST(ShadowNode, FactoryPutsTheOffsetShadowUnderTheNode) {
  visualtest::SoftwareDrawing software;
  PixelNode* square = new PixelNode(LuRect(20, 20, 10, 10), Rgba(255, 0, 0, 255));
  // The group holds the offset shadow first and the plain node second, so the node is drawn over
  // its shadow. Both reach the same child through one share node, which is what lets a single node
  // have two parents.
  LuTypedNode<LuGroupNode> group(LuShadowNode::CreateShadow(LuColor(0, 0, 255), 5, 5, square));
  ASSERT_EQ(group->ChildCount(), 2);
  LuOffsetNode* offset = dynamic_cast<LuOffsetNode*>(group->ChildAt(0));
  ASSERT_NE(offset, nullptr);
  LuShadowNode* shadow = dynamic_cast<LuShadowNode*>(offset->GetChild());
  ASSERT_NE(shadow, nullptr);
  EXPECT_TRUE(shadow->IsEnabled());
  LuWrapperNode* plain = dynamic_cast<LuWrapperNode*>(group->ChildAt(1));
  ASSERT_NE(plain, nullptr);
  LuShareNode* share = dynamic_cast<LuShareNode*>(plain->GetChild());
  ASSERT_NE(share, nullptr);
  EXPECT_EQ(shadow->GetChild(), share);
  EXPECT_EQ(share->GetChild(), square);
  EXPECT_EQ(share->ParentCount(), 2);
  // The shadow's bounds (17, 17, 16, 16) move by 5 to (22, 22, 16, 16). Together with the node at
  // (20, 20) they end at 38, which gives a size of 18.
  EXPECT_EQ(group->GetBounds(), LuRect(20, 20, 18, 18));

  LuSurfacePtr s = visualtest::MakeSurface(50, 50, Rgba(255, 255, 255));
  visualtest::DrawInto(s, group);
  EXPECT_EQ(Px(s, 22, 22), Rgba(255, 0, 0));
  EXPECT_EQ(Px(s, 29, 29), Rgba(255, 0, 0)) << "the node covers its shadow";
  // Points just outside the node, but deep enough in the moved shadow to have full alpha: less 5,
  // (30, 30) is (25, 25), and its whole 7 x 7 neighbourhood is inside the square.
  EXPECT_EQ(Px(s, 30, 30), Rgba(0, 0, 255));
  EXPECT_EQ(Px(s, 31, 28), Rgba(0, 0, 255));
  EXPECT_EQ(Px(s, 40, 40), Rgba(255, 255, 255));
  EXPECT_EQ(Px(s, 21, 32), Rgba(255, 255, 255));

  // A change of the node reaches the view through both layers.
  FakeTop top(group);
  square->Invalidate(LuRect(20, 20, 1, 1), 0);
  ASSERT_EQ(top.invalidations.size(), 2u);
  // One pixel grows by 6 on each side to (14, 14, 13, 13) and then moves by 5. The second request
  // comes through the plain wrapper and stays as it was.
  EXPECT_EQ(top.invalidations[0].first, LuRect(19, 19, 13, 13))
      << "grown by twice the shadow margin, moved by the offset";
  EXPECT_EQ(top.invalidations[1].first, LuRect(20, 20, 1, 1));
}

TEST(ShadowNode, ReliefFactoriesLayerBothColours) {
  LuTypedNode<LuGroupNode> relief(LuShadowNode::CreateVignet(2, 3, new PixelNode(LuRect(0, 0, 4, 4), 0)));
  ASSERT_EQ(relief->ChildCount(), 3);
  // Gives the offset and the shadow of one slot, or a null shadow if the slot is built
  // differently. The assertion on both pointers has to come before they are used.
  auto shadowAt = [&](int slot) {
    LuOffsetNode* o = dynamic_cast<LuOffsetNode*>(relief->ChildAt(slot));
    return std::make_pair(o ? LuPoint(o->X(), o->Y()) : LuPoint(),
                          o ? dynamic_cast<LuShadowNode*>(o->GetChild()) : nullptr);
  };
  auto lower = shadowAt(0), upper = shadowAt(1);
  ASSERT_TRUE(lower.second && upper.second);
  EXPECT_EQ(lower.first, LuPoint(2, 3));
  EXPECT_EQ(upper.first, LuPoint(-2, -3));
  EXPECT_EQ(lower.second->Colour(), LuColor(255, 255, 255, 255));
  EXPECT_EQ(upper.second->Colour(), LuColor(0, 0, 0, 255));
  EXPECT_NE(dynamic_cast<LuWrapperNode*>(relief->ChildAt(2)), nullptr);

  // The second colour and opacity go to slot 0, moved by the offset, and the first pair goes to
  // slot 1, moved the opposite way. The plain node lies on top of both.
  LuTypedNode<LuGroupNode> vignets(LuVignetNode::CreateVignet(LuColor(1, 1, 1), 96, LuColor(2, 2, 2), 192, 0, 1,
                                                              new PixelNode(LuRect(0, 0, 4, 4), 0)));
  LuOffsetNode* o0 = dynamic_cast<LuOffsetNode*>(vignets->ChildAt(0));
  LuOffsetNode* o1 = dynamic_cast<LuOffsetNode*>(vignets->ChildAt(1));
  ASSERT_TRUE(o0 && o1);
  LuVignetNode* v0 = dynamic_cast<LuVignetNode*>(o0->GetChild());
  LuVignetNode* v1 = dynamic_cast<LuVignetNode*>(o1->GetChild());
  ASSERT_TRUE(v0 && v1);
  EXPECT_EQ(o0->Y(), 1);
  EXPECT_EQ(o1->Y(), -1);
  EXPECT_EQ(v0->Opacity(), 192);
  EXPECT_EQ(v0->Colour(), LuColor(2, 2, 2));
  EXPECT_EQ(v1->Opacity(), 96);

  LuTypedNode<LuGroupNode> masks(LuMaskNode::CreateVignet(LuColor(1, 1, 1), 96, LuColor(2, 2, 2), 192, 0, 1,
                                                          new PixelNode(LuRect(0, 0, 4, 4), 0)));
  LuOffsetNode* m0 = dynamic_cast<LuOffsetNode*>(masks->ChildAt(0));
  ASSERT_NE(m0, nullptr);
  EXPECT_NE(dynamic_cast<LuMaskNode*>(m0->GetChild()), nullptr);
}

TEST(VignetNode, CornersOfASquareAreDarkenedLeast) {
  struct Case {
    unsigned opacity;
    int x, y;
    // Destination (0, 0) shows node point (9, 9), which touches the square only at (10, 10) with
    // weight 1. On the square's own corner, (1, 1), the sum is 4 + 2 + 2 + 1 = 9, and from (2, 2)
    // on it is the full 16.
    unsigned k3Sum;  // K3 weights over the square's pixels
  } cases[] = {
      {255, 0, 0, 1},  {255, 0, 2, 4}, {255, 1, 1, 9}, {255, 1, 2, 12},
      {255, 2, 2, 16}, {96, 0, 0, 1},  {96, 1, 1, 9},  {96, 2, 2, 16},
  };
  for (const Case& c : cases) {
    PixelNode* square = new PixelNode(LuRect(10, 10, 4, 4), Rgba(255, 255, 255, 255));
    LuTypedNode<LuVignetNode> vignet(
        new LuVignetNode(LuColor(7, 8, 9, 0), static_cast<unsigned char>(c.opacity), square, true));
    ASSERT_EQ(vignet->GetBounds(), LuRect(9, 9, 6, 6));
    DrawOnce(vignet);
    // The sum is first scaled to 0..255 and then by the opacity, rounding down each time. For a
    // sum of 9 at opacity 96: 143, then (144 * 97 - 1) >> 8 = 54.
    unsigned s = c.k3Sum * 255 / 16;
    unsigned alpha = ((s + 1) * (c.opacity + 1) - 1) >> 8;
    EXPECT_EQ(Px(vignet->DestinationSurface(), c.x, c.y), Rgba(7, 8, 9, alpha))
        << "opacity " << c.opacity << " at " << c.x << "," << c.y;
  }
}

TEST(MaskNode, AlphaScaledColourReplaced) {
  PixelNode* child = new PixelNode(LuRect(0, 0, 4, 1), 0);
  child->Set(0, 0, Rgba(1, 2, 3, 255));
  child->Set(1, 0, Rgba(1, 2, 3, 128));
  child->Set(2, 0, Rgba(1, 2, 3, 1));
  LuTypedNode<LuMaskNode> mask(new LuMaskNode(LuColor(50, 60, 70, 0), 128, child, true));
  // A mask treats each pixel by itself, so it has no margin and keeps no work surface.
  EXPECT_EQ(mask->WorkSurface(), nullptr);
  EXPECT_EQ(mask->GetBounds(), LuRect(0, 0, 4, 1));
  DrawOnce(mask);
  SDL_Surface* d = mask->DestinationSurface();
  EXPECT_EQ(Px(d, 0, 0), Rgba(50, 60, 70, 128));
  // Alpha 128 at opacity 128 gives (129 * 129 - 1) >> 8 = 65. Alpha 1 still gives (2 * 129 - 1) >>
  // 8 = 1, so faint pixels do not vanish at this opacity.
  EXPECT_EQ(Px(d, 1, 0), Rgba(50, 60, 70, 65));
  EXPECT_EQ(Px(d, 2, 0), Rgba(50, 60, 70, 1));
  EXPECT_EQ(Px(d, 3, 0), Rgba(50, 60, 70, 0));
}

TEST(OpacityNode, ScalesAlphaOnlyAndFullOpacityKeepsTheChild) {
  struct Case {
    // Adding one to both factors makes 255 neutral: alpha 100 gives (101 * 256 - 1) >> 8 = 100. At
    // opacity 0 the child's colour is still written, with alpha 0.
    unsigned opacity, alpha, expected;
  } cases[] = {{255, 255, 255}, {255, 100, 100}, {128, 255, 128}, {128, 128, 65}, {1, 255, 1}, {0, 255, 0}};
  for (const Case& c : cases) {
    PixelNode* child = new PixelNode(LuRect(3, 4, 2, 2), Rgba(11, 22, 33, c.alpha));
    LuTypedNode<LuOpacityNode> node(new LuOpacityNode(static_cast<unsigned char>(c.opacity), child, true));
    DrawOnce(node);
    EXPECT_EQ(Px(node->DestinationSurface(), 1, 1), Rgba(11, 22, 33, c.expected)) << c.opacity << " " << c.alpha;
  }
}

TEST(OpacityNode, BoundsAndMouseFollowTheOpacity) {
  nodetest::Log log;
  nodetest::TestNode* child = new nodetest::TestNode("c", LuRect(0, 0, 10, 10), &log);
  LuTypedNode<LuOpacityNode> node(new LuOpacityNode(0, child, true));
  FakeTop top(node);
  EXPECT_EQ(node->GetBounds(), LuRect());
  node->SetOpacity(64);
  // Opacity 64 is enough for the node to have bounds and be drawn, but not to be hit. The mouse
  // needs at least 65.
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 10, 10));
  EXPECT_FALSE(node->SetMousePath(5, 5));
  EXPECT_FALSE(node->isMousePath);
  node->SetOpacity(65);
  EXPECT_TRUE(node->SetMousePath(5, 5));
  EXPECT_TRUE(node->isMousePath);

  top.invalidations.clear();
  node->SetOpacity(65);
  EXPECT_TRUE(top.invalidations.empty());
  node->SetOpacity(0);
  // The old bounds come first, so the visible picture is cleared, followed by the new, empty ones.
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(0, 0, 10, 10));
  EXPECT_EQ(top.invalidations[1].first, LuRect());
}

TEST(DarkenNode, ScalesColourKeepsAlpha) {
  PixelNode* child = new PixelNode(LuRect(0, 0, 1, 1), Rgba(200, 100, 51, 77));
  LuTypedNode<LuDarkenNode> node(new LuDarkenNode(128, child, true));
  DrawOnce(node);
  // Colours are halved and rounded down, so 51 becomes 25. The rule used for alpha would turn 200
  // into 101, not 100.
  EXPECT_EQ(Px(node->DestinationSurface(), 0, 0), Rgba(100, 50, 25, 77));
}

TEST(FilterNode, ChildLargerThan2048StaysDisabledAndDrawsDirectly) {
  PixelNode* wide = new PixelNode(LuRect(0, 0, 2049, 1), Rgba(1, 1, 1, 255));
  LuTypedNode<LuBlurNode> tooWide(new LuBlurNode(wide, true));
  EXPECT_FALSE(tooWide->IsEnabled());
  EXPECT_EQ(tooWide->DestinationSurface(), nullptr);
  EXPECT_EQ(tooWide->GetBounds(), LuRect(0, 0, 2049, 1));
  // No picture is passed on, because the child draws straight into the canvas and is counted
  // there.
  EXPECT_TRUE(DrawOnce(tooWide).empty());
  EXPECT_EQ(wide->draws, 1);

  LuTypedNode<LuBlurNode> fits(new LuBlurNode(new PixelNode(LuRect(0, 0, 2048, 1), 0), true));
  EXPECT_TRUE(fits->IsEnabled());
  // The destination has the margin of 2 on each side, 2048 + 4. The work surface has it twice,
  // 2048 + 8, since filtering the outermost destination pixels reads two more beyond them.
  EXPECT_EQ(fits->DestinationSurface()->w, 2052);
  EXPECT_EQ(fits->WorkSurface()->w, 2056);
}

TEST(FilterNode, InvalidationsGrowIntoTheDirtyRectangleAndOnlyThatIsRedone) {
  PixelNode* child = new PixelNode(LuRect(0, 0, 20, 20), Rgba(0, 0, 0, 255));
  LuTypedNode<LuBlurNode> blur(new LuBlurNode(child, true));
  FakeTop top(blur);
  EXPECT_EQ(blur->DirtyRect(), LuRect(-4, -4, 28, 28)) << "enabling makes everything dirty";
  DrawOnce(blur);
  EXPECT_EQ(blur->DirtyRect(), LuRect());

  top.invalidations.clear();
  child->Invalidate(LuRect(), 0);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect()) << "an empty rectangle passes up unchanged";
  EXPECT_EQ(blur->DirtyRect(), LuRect());

  // The child turns white everywhere, but only one pixel is reported.
  std::fill(child->pixels.begin(), child->pixels.end(), Rgba(255, 255, 255, 255));
  child->Invalidate(LuRect(10, 10, 1, 1), 2);
  ASSERT_EQ(top.invalidations.size(), 2u);
  // The pixel can change results up to 2 away, and working those out reads sources up to 4 away.
  // Growing by 4 turns (10, 10, 1, 1) into (6, 6, 9, 9).
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(6, 6, 9, 9), 2));
  EXPECT_EQ(blur->DirtyRect(), LuRect(6, 6, 9, 9));
  // Destination x is node x plus 2, so this pixel shows node point (7, 10), one step outside the
  // range 8 to 12 that is filtered again. The child was evenly black, so the same value also
  // serves for the pixels compared below.
  uint32_t before = Px(blur->DestinationSurface(), 9, 12);
  DrawOnce(blur);
  SDL_Surface* d = blur->DestinationSurface();
  // Destination (12, 12) shows node point (10, 10): its whole neighbourhood
  // was drawn again. Destination pixels beyond the pixel grown by the
  // margin were not filtered again.
  EXPECT_EQ(Px(d, 12, 12), Rgba(255, 255, 255, 255));
  EXPECT_EQ(Px(d, 9, 12), before);
  EXPECT_EQ(Px(d, 15, 12), before);
  EXPECT_NE(Px(d, 10, 12), before);
}

TEST(FilterNode, ChildMovingOutMakesNewSurfacesAndRedrawsAll) {
  PixelNode* child = new PixelNode(LuRect(10, 10, 5, 5), Rgba(255, 255, 255, 255));
  LuTypedNode<LuShadowNode> shadow(new LuShadowNode(child, true));
  FakeTop top(shadow);
  DrawOnce(shadow);
  top.invalidations.clear();

  // The filter finds the move only when the next request arrives and it compares the child's
  // bounds with its surfaces.
  child->mRect = LuRect(9, 10, 5, 5);  // one pixel to the left, unannounced
  child->Invalidate(LuRect(9, 10, 5, 5), 0);
  EXPECT_TRUE(shadow->IsEnabled());
  EXPECT_EQ(shadow->GetBounds(), LuRect(6, 7, 11, 11));
  // The new child bounds grown by twice the margin of 3, so all of the fresh surfaces are filled
  // at the next draw.
  EXPECT_EQ(shadow->DirtyRect(), LuRect(3, 4, 17, 17));
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(7, 7, 11, 11)) << "the old area, shadow included";
  EXPECT_EQ(top.invalidations[1].first, LuRect(3, 4, 17, 17));

  // Shrinking keeps the surfaces.
  SDL_Surface* destination = shadow->DestinationSurface();
  child->mRect = LuRect(10, 11, 2, 2);
  child->Invalidate(LuRect(9, 10, 5, 5), 0);
  EXPECT_EQ(shadow->DestinationSurface(), destination);
  // The bounds follow the surfaces, not the smaller child. A child that still fits inside leaves
  // them as they are.
  EXPECT_EQ(shadow->GetBounds(), LuRect(6, 7, 11, 11));
}

TEST(FilterNode, EnableOffAndOnRedrawsEverythingAndObserversSwitchIt) {
  PixelNode* child = new PixelNode(LuRect(0, 0, 4, 4), Rgba(255, 255, 255, 255));
  LuTypedNode<LuVignetNode> vignet(new LuVignetNode(LuColor(), 255, child, false));
  EXPECT_FALSE(vignet->IsEnabled());
  EXPECT_EQ(vignet->GetBounds(), LuRect(0, 0, 4, 4));
  FakeTop top(vignet);

  LuEventOutlet on, off;
  ConnectionManager::_Connect(on, vignet->mEnableObserver);
  ConnectionManager::_Connect(off, vignet->mDisableObserver);
  bool yes = true, no = false;
  on.Notify(&yes, nullptr);
  EXPECT_TRUE(vignet->IsEnabled());
  EXPECT_EQ(vignet->GetBounds(), LuRect(-1, -1, 6, 6));
  // Drawing clears the dirty rectangle, so the one found after switching back on can only come
  // from the enabling.
  DrawOnce(vignet);
  off.Notify(&yes, nullptr);
  EXPECT_FALSE(vignet->IsEnabled());
  EXPECT_EQ(vignet->DestinationSurface(), nullptr);
  ASSERT_FALSE(top.invalidations.empty());
  EXPECT_EQ(top.invalidations.back().first, LuRect(-1, -1, 6, 6)) << "the spill leaves the screen too";
  // The disable observer takes the value the other way round: false switches the filter on.
  off.Notify(&no, nullptr);
  EXPECT_TRUE(vignet->IsEnabled());
  EXPECT_EQ(vignet->DirtyRect(), LuRect(-2, -2, 8, 8));
  DrawOnce(vignet);
  // A corner weight of 1 gives 255 / 16 = 15. Pixel (3, 3) shows node point (2, 2), whose
  // neighbours are all inside the square, hence 255.
  EXPECT_EQ(Px(vignet->DestinationSurface(), 0, 0), Rgba(0, 0, 0, 15));
  EXPECT_EQ(Px(vignet->DestinationSurface(), 3, 3), Rgba(0, 0, 0, 255));
}

TEST(FilterNode, DisabledNodePassesRectanglesUpUnchanged) {
  PixelNode* child = new PixelNode(LuRect(0, 0, 4, 4), 0);
  LuTypedNode<LuBlurNode> blur(new LuBlurNode(child, false));
  FakeTop top(blur);
  // Without filtering nothing spills over, so the rectangle does not grow and no dirty area is
  // kept. Enabling marks everything dirty anyway.
  child->Invalidate(LuRect(1, 1, 1, 1), 0);
  ASSERT_EQ(top.invalidations.size(), 1u);
  EXPECT_EQ(top.invalidations[0].first, LuRect(1, 1, 1, 1));
  EXPECT_EQ(blur->DirtyRect(), LuRect());
}
