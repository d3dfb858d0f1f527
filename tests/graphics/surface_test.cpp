/*
 * Pins down how surfaces are made, counted and released. CreateSurface turns a format code or a
 * pixel format into a surface and adds its pixel bytes to LuSurfacePtr::sBytesUsed; LuSurfacePtr
 * shares the surface through SDL's own refcount, and the last release takes the bytes off again.
 * Further tests cover the records LuSurfaceInfo keeps for surfaces, the pixel address helpers and
 * the hook that hears of making and freeing.
 */
#include "graphics/surface.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "graphics/canvas3d.h"
#include "graphics/texture_cache.h"

namespace {

// What the one surface hook heard, in order.
struct HookLog {
  // Hear gets nothing but the surface and the event, so the log has to be static. It outlives a
  // test, which must therefore clear it before counting events.
  static std::vector<std::pair<SDL_Surface*, LuSurfaceEvent>>& Events() {
    static std::vector<std::pair<SDL_Surface*, LuSurfaceEvent>> events;
    return events;
  }
  static void Hear(SDL_Surface* s, LuSurfaceEvent event) { Events().emplace_back(s, event); }
};

// The counter is shared by the whole process, so tests note it first and compare differences, not
// absolute values.
int32_t Bytes() { return LuSurfacePtr::sBytesUsed.load(); }

TEST(CreateSurfaceTest, DefaultLayoutIsAlphaBlueGreenRedInMemory) {
  // Unknown codes such as 99 and -1 do not fail but get the same layout as 0. The 400 bytes are 10
  // x 10 pixels of 4 bytes.
  for (int code : {0, 4, 1, 99, -1}) {
    int32_t before = Bytes();
    LuSurfacePtr s(CreateSurface(10, 10, code));
    ASSERT_TRUE(s);
    EXPECT_EQ(Bytes() - before, 400);
    EXPECT_EQ(s->format->BitsPerPixel, 32);
    EXPECT_EQ(s->format->Rmask, 0xFF000000u);
    EXPECT_EQ(s->format->Gmask, 0x00FF0000u);
    EXPECT_EQ(s->format->Bmask, 0x0000FF00u);
    EXPECT_EQ(s->format->Amask, 0x000000FFu);
    EXPECT_EQ(s->refcount, 1);
    *reinterpret_cast<Uint32*>(s->pixels) = SDL_MapRGBA(s->format, 1, 2, 3, 4);
    // Red sits in the top byte of the 32-bit value, so a little-endian machine stores alpha first
    // and red last.
    const unsigned char* p = static_cast<const unsigned char*>(s->pixels);
    EXPECT_EQ(p[0], 4);  // alpha
    EXPECT_EQ(p[1], 3);  // blue
    EXPECT_EQ(p[2], 2);  // green
    EXPECT_EQ(p[3], 1);  // red
  }
}

TEST(CreateSurfaceTest, FormatCodes) {
  struct Case {
    // `counted` is the bytes per pixel times the 8 x 16 = 128 pixels, so a 24-bit surface counts
    // 384 and not 512.
    int code, bits, bytesPerPixel, counted;
    Uint32 r, g, b, a;
  } cases[] = {
      {3, 32, 4, 4 * 128, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
      {5, 24, 3, 3 * 128, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
      {9, 32, 4, 4 * 128, 0x00FF0000, 0x0000FF00, 0x000000FF, 0},
      {11, 8, 1, 128, 0x60, 0x1C, 0x03, 0},
      {12, 8, 1, 128, 0x60, 0x1C, 0x03, 0},
  };
  for (const Case& c : cases) {
    int32_t before = Bytes();
    LuSurfacePtr s(CreateSurface(8, 16, c.code));
    ASSERT_TRUE(s) << c.code;
    EXPECT_EQ(Bytes() - before, c.counted) << c.code;
    EXPECT_EQ(s->format->BitsPerPixel, c.bits) << c.code;
    EXPECT_EQ(s->format->BytesPerPixel, c.bytesPerPixel) << c.code;
    EXPECT_EQ(s->format->Rmask, c.r) << c.code;
    EXPECT_EQ(s->format->Gmask, c.g) << c.code;
    EXPECT_EQ(s->format->Bmask, c.b) << c.code;
    EXPECT_EQ(s->format->Amask, c.a) << c.code;
    s.Release();
    EXPECT_EQ(Bytes(), before) << c.code;
  }
}

TEST(CreateSurfaceTest, CopiesAnotherSurfacesFormat) {
  LuSurfacePtr model(CreateSurface(2, 2, 3));
  int32_t before = Bytes();
  LuSurfacePtr s(CreateSurface(5, 3, model->format));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 5);
  EXPECT_EQ(s->h, 3);
  EXPECT_EQ(s->format->Amask, 0xFF000000u);
  EXPECT_EQ(Bytes() - before, 60);
  // The cast selects the overload that takes a pointer; a null format gives a null surface.
  EXPECT_EQ(CreateSurface(5, 3, static_cast<SDL_PixelFormat*>(nullptr)), nullptr);
}

TEST(CreateSurfaceTest, FailureCountsNothing) {
  int32_t before = Bytes();
  EXPECT_EQ(CreateSurface(-1, 10, 0), nullptr);
  EXPECT_EQ(Bytes(), before);
}

// Constructing from a raw pointer adopts the existing reference, while assigning a raw pointer
// adds one. A fresh surface assigned straight from CreateSurface would stand at 2 with a single
// owner, whose release would not free it.
TEST(LuSurfacePtrTest, SharesThroughTheSurfacesOwnCount) {
  int32_t before = Bytes();
  SDL_Surface* raw = CreateSurface(10, 10, 0);
  LuSurfacePtr first(raw);  // adopts the creation reference
  EXPECT_EQ(raw->refcount, 1);
  {
    LuSurfacePtr second(first);
    EXPECT_EQ(raw->refcount, 2);
    LuSurfacePtr third;
    third = raw;  // storing a surface counts
    EXPECT_EQ(raw->refcount, 3);
    third = first;  // same surface again: unchanged
    EXPECT_EQ(raw->refcount, 3);
    third = third;
    EXPECT_EQ(raw->refcount, 3);
  }
  // Leaving the block dropped the references of `second` and `third`, taking the count from 3 to
  // 1.
  EXPECT_EQ(raw->refcount, 1);
  EXPECT_EQ(Bytes() - before, 400);
  LuSurfacePtr moved(std::move(first));
  // Reading `first` after the move is deliberate: a move hands the reference over, leaving null
  // behind and the count unchanged.
  EXPECT_EQ(first.Get(), nullptr);
  EXPECT_EQ(raw->refcount, 1);
  moved.Release();
  EXPECT_EQ(moved.Get(), nullptr);
  EXPECT_EQ(Bytes(), before);
  moved.Release();  // null: nothing
}

TEST(LuSurfacePtrTest, FirstOfTwoReleasesOnlyLowersTheCount) {
  int32_t before = Bytes();
  LuSurfacePtr a(CreateSurface(4, 4, 0));
  LuSurfacePtr b(a);
  // This creates a record for the surface, so the test can show that it outlasts a release that is
  // not the last.
  LuSurfaceInfo::SetOpaque(a, true, LuPoint(), 255);
  a.Release();
  EXPECT_EQ(b->refcount, 1);
  EXPECT_EQ(Bytes() - before, 64);
  EXPECT_NE(LuSurfaceInfo::FindInfo(b), nullptr);
  SDL_Surface* raw = b.Get();
  b.Release();
  EXPECT_EQ(Bytes(), before);
  (void)raw;  // freed: only the count is checked from here on
}

TEST(LuSurfacePtrTest, AssetHandedOutAtCountZeroIsOwnedByTheFirstPointer) {
  SDL_Surface* raw = CreateSurface(4, 4, 0);
  --raw->refcount;  // as the asset manager does with keep false
  LuSurfacePtr p;
  // Assignment adds a reference, so 0 becomes 1 and this pointer is the sole owner. Adopting
  // through the constructor would leave the count at 0.
  p = raw;
  EXPECT_EQ(raw->refcount, 1);
}

TEST(LuSurfacePtrTest, NewSurfaceDoesNotInheritARecordAtTheSameAddress) {
  SDL_Surface* raw = CreateSurface(4, 4, 0);
  LuSurfaceInfo::SetOpaque(raw, true, LuPoint(), 255);
  // Freeing through SDL bypasses LuSurfacePtr. If the allocator then reuses the address, the old
  // record would seem to describe the new surface and call it opaque.
  SDL_FreeSurface(raw);  // freed behind the cache's back
  LuSurfacePtr s(CreateSurface(4, 4, 0));
  EXPECT_FALSE(LuSurfaceInfo::GetInfo(s)->opaque);
}

TEST(PixelAddressTest, RowComesFirst) {
  LuSurfacePtr s(CreateSurface(10, 4, 0));
  ASSERT_EQ(s->pitch, 40);
  unsigned char* base = static_cast<unsigned char*>(s->pixels);
  // Row 2 is 2 * 40 = 80 bytes in, column 3 of a 4-byte pixel adds 12, and the last argument picks
  // a byte within the pixel.
  EXPECT_EQ(PCPointer(s, 2, 3, 1), base + 80 + 12 + 1);
  EXPECT_EQ(PPointer(s, 2, 3), base + 80 + 12);
  LuSurfacePtr g(CreateSurface(8, 2, 12));
  // At one byte per pixel the column is added as it is, and the row step is the pitch, which may
  // exceed the width.
  EXPECT_EQ(PCPointer(g, 1, 5, 0), static_cast<unsigned char*>(g->pixels) + g->pitch + 5);
}

// The layer that keeps records beside surfaces hears of each surface made
// by CreateSurface and of its last release, before it is freed, once each.
TEST(SurfaceHookTest, HearsTheMakingAndTheLastReleaseOnce) {
  HookLog::Events().clear();
  // Only one hook is set at a time, and setting one returns the one before; it is put back at the
  // end so that later tests are not logged here.
  LuSurfaceHook previous = LuSetSurfaceHook(HookLog::Hear);
  SDL_Surface* made = nullptr;
  {
    LuSurfacePtr s(CreateSurface(4, 4, kSurfaceRGBA));
    ASSERT_TRUE(s);
    // The address is kept only for comparison with the log, since the surface is gone once the
    // block ends.
    made = s.Get();
    LuSurfacePtr copy(s);
    copy.Release();  // not the last reference
    ASSERT_EQ(HookLog::Events().size(), 1u);
    EXPECT_EQ(HookLog::Events()[0], std::make_pair(made, LuSurfaceEvent::kMade));
    EXPECT_EQ(s->refcount, 1) << "still held";
  }
  ASSERT_EQ(HookLog::Events().size(), 2u);
  EXPECT_EQ(HookLog::Events()[1], std::make_pair(made, LuSurfaceEvent::kFreeing));
  EXPECT_EQ(CreateSurface(-1, 4, kSurfaceRGBA), nullptr);
  EXPECT_EQ(HookLog::Events().size(), 2u) << "no surface, nothing heard";
  EXPECT_EQ(LuSetSurfaceHook(previous), HookLog::Hear);
}

}  // namespace
