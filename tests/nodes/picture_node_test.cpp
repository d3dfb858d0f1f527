// Picture nodes: placing a window of a picture, drawing by pixels, the alpha
// hit test, replacing the picture with redraw requests, the counted surface
// and pictures decoded from JPEG assets.

#include "nodes/picture_node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/event_outlet.h"
#include "graphics/asset_archive.h"
#include "graphics/asset_manager.h"
#include "graphics/jpeg_codec.h"
#include "graphics/surface.h"
#include "node_test_support.h"
#include "visual_test_support.h"

namespace {

using nodetest::FakeTop;
using visualtest::MakeSurface;
using visualtest::Px;
using visualtest::Rgba;
using visualtest::SetPx;

// Every pixel distinct: red = x, green = y, blue 7, opaque.
LuSurfacePtr Gradient(int w, int h) {
  LuSurfacePtr s = MakeSurface(w, h, 0);
  // A pixel names its own position only while x and y fit into 8 bits, so sizes up to 256 keep the
  // pixels distinct.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPx(s, x, y, Rgba(x, y, 7));
  return s;
}

TEST(PictureNode, WholeSurfaceAtTheOriginOrEmptyWithoutOne) {
  LuSurfacePtr s = Gradient(30, 20);
  LuNodePtr node(new LuPictureNode(s));
  LuPictureNode* p = static_cast<LuPictureNode*>(node.get());
  EXPECT_EQ(p->mSource, LuRect(0, 0, 30, 20));
  EXPECT_EQ(p->GetBounds(), LuRect(0, 0, 30, 20));

  LuNodePtr empty(new LuPictureNode(nullptr));
  EXPECT_EQ(empty->GetBounds(), LuRect());
  EXPECT_FALSE(empty->SetMousePath(0, 0));
  nodetest::RecordingCanvas canvas(LuRect(0, 0, 50, 50));
  empty->Draw(canvas);
  EXPECT_TRUE(canvas.images.empty());

  // Without a picture the window's 50 x 50 must not turn into bounds.
  LuNodePtr emptyWindow(new LuPictureNode(nullptr, LuRect(10, 10, 50, 50), 0, 0));
  EXPECT_EQ(emptyWindow->GetBounds(), LuRect());
}

TEST(PictureNode, WindowConstructorShowsThePartOfThePlacedPictureInsideTheWindow) {
  LuSurfacePtr s = Gradient(100, 100);
  // The picture is placed at (x, y) and cut by the window. The source is the common part counted
  // from the picture's corner, the destination the same part counted from the window's corner. In
  // the second case the picture starts at column 20 and the window covers columns 10 to 59, so 40
  // columns remain: source x = 20 - 20 = 0, destination x = 20 - 10 = 10.
  struct Case {
    LuRect window;
    int x, y;
    LuRect source, destination;
  };
  for (const Case& c : {
           Case{LuRect(10, 10, 50, 50), 0, 0, LuRect(10, 10, 50, 50), LuRect(0, 0, 50, 50)},
           Case{LuRect(10, 10, 50, 50), 20, 0, LuRect(0, 10, 40, 50), LuRect(10, 0, 40, 50)},
           Case{LuRect(80, 90, 50, 50), 0, 0, LuRect(80, 90, 20, 10), LuRect(0, 0, 20, 10)},
           Case{LuRect(0, 0, 10, 10), 5, 5, LuRect(0, 0, 5, 5), LuRect(5, 5, 5, 5)},
       }) {
    SCOPED_TRACE(testing::Message() << c.window.x << "," << c.window.y << " at " << c.x << "," << c.y);
    LuNodePtr node(new LuPictureNode(s, c.window, c.x, c.y));
    LuPictureNode* p = static_cast<LuPictureNode*>(node.get());
    EXPECT_EQ(p->mSource, c.source);
    EXPECT_EQ(p->mDestination, c.destination);
  }
  // A window that misses the picture shows nothing.
  LuNodePtr miss(new LuPictureNode(s, LuRect(200, 0, 10, 10), 0, 0));
  // Only emptiness is required; the position of the empty rectangle is left open.
  EXPECT_TRUE(miss->GetBounds().IsEmpty());
}

TEST(PictureNode, DrawsTheSourceIntoTheDestinationPixelForPixel) {
  visualtest::SoftwareDrawing software;
  LuSurfacePtr s = Gradient(100, 100);
  LuNodePtr node(new LuPictureNode(s, LuRect(10, 10, 50, 50), 20, 0));  // (0, 10, 40, 50) at (10, 0)
  const uint32_t back = Rgba(0, 0, 200);
  LuSurfacePtr target = MakeSurface(60, 60, back);
  visualtest::DrawInto(target, node);
  // Exactly the destination is covered; rows map one to one (green = source
  // row) and blue comes from the picture.
  EXPECT_TRUE(visualtest::PixelsMatch(target, [&](int x, int y) {
    // The red byte is copied from the target itself, so this check says nothing about columns.
    // Green must be y + 10 because the source starts at row 10.
    if (x >= 10 && x < 50 && y < 50) return (Px(target, x, y) & 0xFF000000u) | Rgba(0, y + 10, 7);
    return back;
  }));
  // The columns are those of the canvas's own rectangle copy of the same
  // source and destination.
  LuSurfacePtr ref = MakeSurface(60, 60, back);
  {
    // A canvas of its own draws the reference, bypassing the node, so the node's choice of
    // rectangles is compared with literal ones.
    LuSDLCanvas canvas(ref, LuRect(0, 0, 60, 60));
    canvas.DrawRect(s, LuRect(0, 10, 40, 50), LuRect(10, 0, 40, 50));
  }
  EXPECT_TRUE(visualtest::PixelsMatch(target, [&](int x, int y) { return Px(ref, x, y); }));
  // Red is checked as a fixed value here, which the comparison with the reference alone would not
  // do.
  EXPECT_EQ(Px(target, 10, 0), Rgba(0, 10, 7)) << "the window's left edge shows the picture's first column";
}

TEST(PictureNode, AlphaAbove100HitsTheThresholdItselfDoesNot) {
  LuSurfacePtr s = MakeSurface(4, 1, 0);
  // Alpha 101 is the smallest value that hits; its neighbour with 100 is the largest that misses.
  SetPx(s, 0, 0, Rgba(1, 2, 3, 101));
  SetPx(s, 1, 0, Rgba(1, 2, 3, 100));
  SetPx(s, 2, 0, Rgba(1, 2, 3, 0));
  SetPx(s, 3, 0, Rgba(1, 2, 3, 255));
  LuNodePtr node(new LuPictureNode(s));
  EXPECT_TRUE(node->SetMousePath(0, 0));
  EXPECT_TRUE(node->isMousePath);
  EXPECT_FALSE(node->SetMousePath(1, 0));
  // The miss has to clear the flag that the hit at (0, 0) set.
  EXPECT_FALSE(node->isMousePath);
  EXPECT_FALSE(node->SetMousePath(2, 0));
  EXPECT_TRUE(node->SetMousePath(3, 0));
  // The bounds must be tested before the pixel is read, since x = 4, y = 1 and x = -1 have no
  // pixel in a 4 x 1 surface.
  EXPECT_FALSE(node->SetMousePath(4, 0)) << "outside the destination";
  EXPECT_FALSE(node->SetMousePath(0, 1));
  EXPECT_FALSE(node->SetMousePath(-1, 0));
}

TEST(PictureNode, HitTestReadsThePicturePointUnderTheMouse) {
  // Opaque only at picture pixel (3, 4). The picture placed at (15, 18) is
  // cut at the window's left and top: source (0, 0, 15, 12) at (5, 8).
  LuSurfacePtr s = MakeSurface(40, 40, Rgba(0, 0, 0, 0));
  SetPx(s, 3, 4, Rgba(0, 0, 0, 255));
  // This second opaque pixel serves the window further down, which starts at (10, 10) and
  // therefore shows it at (2, 5).
  SetPx(s, 12, 15, Rgba(0, 0, 0, 255));
  LuNodePtr node(new LuPictureNode(s, LuRect(10, 10, 20, 20), 15, 18));
  LuPictureNode* p = static_cast<LuPictureNode*>(node.get());
  ASSERT_EQ(p->mSource, LuRect(0, 0, 15, 12));
  ASSERT_EQ(p->mDestination, LuRect(5, 8, 15, 12));
  // The mouse point less the destination corner plus the source corner: (8, 12) - (5, 8) + (0, 0)
  // = (3, 4), the opaque pixel.
  EXPECT_TRUE(node->SetMousePath(8, 12));
  EXPECT_FALSE(node->SetMousePath(9, 12));
  EXPECT_FALSE(node->SetMousePath(8, 11));

  // A window into the middle of the picture: (10, 10) shown at (0, 0).
  LuNodePtr inner(new LuPictureNode(s, LuRect(10, 10, 20, 20), 0, 0));
  EXPECT_TRUE(inner->SetMousePath(2, 5));
  // This maps to picture pixel (22, 25), which is transparent. Forgetting to add the source corner
  // would read the opaque (12, 15) and hit.
  EXPECT_FALSE(inner->SetMousePath(12, 15));
}

TEST(PictureNode, SetPictureShowsTheWholeNewSurfaceAtTheOriginWithRedraws) {
  LuSurfacePtr first = Gradient(100, 100);
  LuSurfacePtr second = Gradient(8, 6);
  LuPictureNode* node = new LuPictureNode(first, LuRect(10, 10, 50, 50), 20, 0);
  FakeTop top(node);
  // The new picture drops the old window and placement, so source and bounds both become the full
  // 8 x 6.
  node->SetPicture(second);
  EXPECT_EQ(node->GetPicture(), second.Get());
  EXPECT_EQ(node->mSource, LuRect(0, 0, 8, 6));
  EXPECT_EQ(node->GetBounds(), LuRect(0, 0, 8, 6));
  // The old area is reported before the new one; without it the 40 x 50 left behind would stay on
  // screen.
  ASSERT_EQ(top.invalidations.size(), 2u);
  EXPECT_EQ(top.invalidations[0], std::make_pair(LuRect(10, 0, 40, 50), 0));
  EXPECT_EQ(top.invalidations[1], std::make_pair(LuRect(0, 0, 8, 6), 0));

  // Through the picture observer; null empties the node.
  LuEventOutlet outlet;
  ConnectionManager::_Connect(outlet, node->mPictureObserver);
  SDL_Surface* none = nullptr;
  // The event carries the address of a surface pointer, so clearing the picture means sending the
  // address of a null pointer rather than a null event.
  outlet.Notify(&none, nullptr);
  EXPECT_EQ(node->GetPicture(), nullptr);
  EXPECT_EQ(node->GetBounds(), LuRect());
  // Two more requests arrive although the new area is empty; the one that matters is the old 8 x
  // 6.
  EXPECT_EQ(top.invalidations.size(), 4u);
  EXPECT_EQ(top.invalidations[2].first, LuRect(0, 0, 8, 6));
}

TEST(PictureNode, HoldsItsOwnReferenceOnTheSurface) {
  LuSurfacePtr s(CreateSurface(4, 4, 0));
  ASSERT_EQ(s->refcount, 1);
  {
    LuNodePtr a(new LuPictureNode(s));
    LuNodePtr b(new LuPictureNode(s, LuRect(0, 0, 2, 2), 0, 0));
    // One reference belongs to s and one to each node.
    EXPECT_EQ(s->refcount, 3);
    static_cast<LuPictureNode*>(b.get())->SetPicture(s);
    EXPECT_EQ(s->refcount, 3) << "setting the picture it holds keeps one reference";
    static_cast<LuPictureNode*>(b.get())->SetPicture(nullptr);
    EXPECT_EQ(s->refcount, 2);
  }
  EXPECT_EQ(s->refcount, 1);
}

// ---------------------------------------------------------------------------
// JPEG assets

class OneAsset : public LuAssetImp {
 public:
  OneAsset(std::string name, std::vector<unsigned char> bytes) : mName(std::move(name)), mBytes(std::move(bytes)) {}
  // Counts requests before comparing the name, so that asking for an unknown asset is counted too.
  SDL_RWops* GetAsset(const char* name) override {
    ++opened;
    // The stream reads straight from mBytes without copying, so this object must outlive it. Each
    // request gets a new stream that starts at the first byte.
    return mName == name ? SDL_RWFromConstMem(mBytes.data(), static_cast<int>(mBytes.size())) : nullptr;
  }
  SDL_RWops* GetAsset(int, char*) override { return nullptr; }
  int GetType(int) override { return kAssetNone; }
  int opened = 0;

 private:
  std::string mName;
  std::vector<unsigned char> mBytes;
};

std::vector<unsigned char> JpegOf(SDL_Surface* s) {
  // The memory stream cannot grow, so the 65536 bytes have to be enough for the whole encoded
  // picture.
  std::vector<unsigned char> buffer(1 << 16);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  SDL_Rect all = {0, 0, static_cast<Uint16>(s->w), static_cast<Uint16>(s->h)};
  IMG_WriteJPG_RW(rw, s, all);
  // After writing, the stream position equals the number of bytes written, so it trims the unused
  // rest. It must be read before the stream is closed.
  buffer.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  return buffer;
}

class JpegPictureNodeTest : public ::testing::Test {
 protected:
  // The asset manager is global; resetting it here keeps one test's source from reaching the next,
  // even when an ASSERT ends a test early.
  void TearDown() override { LuAssetManager::GlobalAssetManager().SetAssetImp(nullptr); }
};

TEST_F(JpegPictureNodeTest, DecodesTheNamedAssetAndKeepsTheOnlyReference) {
  // JPEG loses detail, but an even grey survives almost unchanged, which allows the narrow
  // tolerance of 3 below.
  LuSurfacePtr grey = MakeSurface(16, 8, Rgba(128, 128, 128));
  std::vector<unsigned char> jpeg = JpegOf(grey);
  ASSERT_GT(jpeg.size(), 100u);
  LuAssetManager::GlobalAssetManager().SetAssetImp(new OneAsset("photo", jpeg));

  LuNodePtr node(new LuJpegPictureNode("photo"));
  LuJpegPictureNode* p = static_cast<LuJpegPictureNode*>(node.get());
  EXPECT_EQ(p->mName, "photo");
  EXPECT_EQ(p->GetBounds(), LuRect(0, 0, 16, 8));
  ASSERT_NE(p->GetPicture(), nullptr);
  // The node takes over the reference the decoder made instead of adding a second one, which would
  // keep the surface alive after the node.
  EXPECT_EQ(p->GetPicture()->refcount, 1);
  uint32_t px = Px(p->GetPicture(), 5, 5);
  EXPECT_NEAR(static_cast<int>(px >> 24), 128, 3);
  // JPEG stores no alpha, so the decoded picture has to come out opaque; otherwise the hit test
  // that follows would miss.
  EXPECT_EQ(px & 0xFF, 255u);
  EXPECT_TRUE(node->SetMousePath(15, 7));
}

TEST_F(JpegPictureNodeTest, MissingOrBrokenAssetLeavesAnEmptyPicture) {
  LuNodePtr none(new LuJpegPictureNode("photo"));  // no asset source at all
  EXPECT_EQ(none->GetBounds(), LuRect());

  // Eight bytes are no complete picture: this asset is found and opened, but decoding it fails.
  std::vector<unsigned char> broken = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F'};
  OneAsset* source = new OneAsset("photo", broken);
  LuAssetManager::GlobalAssetManager().SetAssetImp(source);
  LuNodePtr missing(new LuJpegPictureNode("other"));
  EXPECT_EQ(missing->GetBounds(), LuRect());
  LuNodePtr bad(new LuJpegPictureNode("photo"));
  EXPECT_EQ(bad->GetBounds(), LuRect());
  EXPECT_EQ(static_cast<LuPictureNode*>(bad.get())->GetPicture(), nullptr);
  // One request for "other" and one for "photo"; the first node was built before this source was
  // installed.
  EXPECT_EQ(source->opened, 2);
}

}  // namespace
