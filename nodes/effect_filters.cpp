/*
 * Each filter reads a rendered picture of its child and writes the result to a destination
 * surface, one clipped rectangle at a time. The blurs average whole pixels with a weighted kernel;
 * the shadow and vignet filters run a kernel over alpha alone and paint a single colour with the
 * outcome; the mask, opacity and darken filters change pixels one by one. The static Create
 * functions build groups in which one shared node appears both under its effects and plainly on
 * top.
 */
#include "nodes/effect_filters.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/raster_bounds.h"
#include "nodes/group_node.h"
#include "nodes/offset_nodes.h"
#include "nodes/share_node.h"

namespace {

// These weights sum to 16, not 256 as in the two larger kernels, so its sums are divided by
// shifting 4 bits instead of 8.
const uint8_t kK3[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
// The sum of 256 must survive any edit: more would overflow the 16-bit sums at full brightness,
// less would darken the picture.
const uint8_t kK5[5][5] = {
    {0, 4, 8, 4, 0}, {4, 16, 16, 16, 4}, {8, 16, 64, 16, 8}, {4, 16, 16, 16, 4}, {0, 4, 8, 4, 0}};
const uint8_t kK7[7][7] = {{0, 2, 2, 4, 2, 2, 0},    {2, 4, 4, 8, 4, 4, 2},  {2, 4, 8, 16, 8, 4, 2},
                           {4, 8, 16, 32, 16, 8, 4}, {2, 4, 8, 16, 8, 4, 2}, {2, 4, 4, 8, 4, 4, 2},
                           {0, 2, 2, 4, 2, 2, 0}};

// Byte of a 4-byte pixel in memory that holds the channel at `shift`.
int ByteOf(Uint8 shift) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  // A channel at shift 24 is byte 3 on a little-endian machine and byte 0 on a big-endian one.
  // This needs channels of 8 bits that start on byte borders.
  return shift / 8;
#else
  return 3 - shift / 8;
#endif
}

// The pitch is in bytes and may include padding after the last pixel, so rows are never stepped by
// the width.
uint8_t* Row(SDL_Surface* s, int row) { return static_cast<uint8_t*>(s->pixels) + row * s->pitch; }

Uint32* PixelRow(SDL_Surface* s, int row) { return reinterpret_cast<Uint32*>(Row(s, row)); }

// Red, green and blue of the colour in the surface's layout, alpha zero.
Uint32 ColourBits(const SDL_PixelFormat* f, const LuColor& c) {
  // The colour's own alpha is left out; callers put in an alpha they compute from the child's
  // picture.
  return (static_cast<Uint32>(c.r) << f->Rshift) | (static_cast<Uint32>(c.g) << f->Gshift) |
         (static_cast<Uint32>(c.b) << f->Bshift);
}

// acc[k] += weight * p[k] over a row. The two rows never overlap, which
// lets the compiler run the loop on whole vectors.
void AddWeighted(uint16_t* __restrict acc, const uint8_t* __restrict p, unsigned weight, int n) {
  const uint16_t w = static_cast<uint16_t>(weight);
  int k = 0;
#if defined(__SSE2__)
  // Eight bytes widened to 16-bit lanes per step; a lane never exceeds
  // 255 * 256, so 16-bit arithmetic is exact.
  const __m128i zero = _mm_setzero_si128();
  const __m128i weights = _mm_set1_epi16(static_cast<short>(w));
  // Stops at the last full group of eight, so nothing past n is read or written; the plain loop
  // below finishes the rest.
  for (; k + 8 <= n; k += 8) {
    __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k));
    __m128i wide = _mm_unpacklo_epi8(bytes, zero);
    __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + k));
    // The multiplication keeps the low 16 bits of each product, which is enough: the largest
    // weight is 64, and 255 * 64 = 16320.
    sum = _mm_add_epi16(sum, _mm_mullo_epi16(wide, weights));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(acc + k), sum);
  }
#endif
  for (; k < n; ++k) acc[k] = static_cast<uint16_t>(acc[k] + w * p[k]);
}

using raster::ScaleAlpha;

// Every byte of every pixel: the N x N kernel over the source square below
// each destination pixel, / 256. The weights sum to 256, so a sum fits 16
// bits. Kernel taps outside, pixels inside, so the inner loop runs along a
// row of bytes.
template <int N>
void KernelAllChannels(const LuRect& r, SDL_Surface* source, SDL_Surface* destination, const uint8_t (&kernel)[N][N]) {
  const int bytes = static_cast<int>(r.w) * 4;
  std::vector<uint16_t> acc(static_cast<size_t>(bytes));
  for (int j = r.y; j < r.y + static_cast<int>(r.h); ++j) {
    std::fill(acc.begin(), acc.end(), 0);
    uint16_t* a = acc.data();
    for (int ky = 0; ky < N; ++ky) {
      // The taps start at the pixel's own position and run right and down, so the kernel's centre
      // lies N / 2 pixels further on: destination (x, y) corresponds to source (x + 2, y + 2) when
      // N is 5. The source therefore has to extend N - 1 pixels beyond the rectangle on both axes.
      const uint8_t* row = Row(source, j + ky) + r.x * 4;
      for (int kx = 0; kx < N; ++kx) {
        const unsigned w = kernel[ky][kx];
        if (!w) continue;
        // A step of 4 * kx bytes is kx whole pixels, so each sum collects bytes of one channel
        // only.
        AddWeighted(a, row + 4 * kx, w, bytes);
      }
    }
    uint8_t* out = Row(destination, j) + r.x * 4;
    // An even area of value 200 sums to 200 * 256 = 51200 and comes back as 200; fractions are cut
    // off.
    for (int k = 0; k < bytes; ++k) out[k] = static_cast<uint8_t>(a[k] >> 8);
  }
}

// The alpha sums of the N x N kernel for one filter rectangle: calls
// write(row j, sums of row j) with one sum per destination pixel.
template <int N, class Write>
void KernelAlpha(const LuRect& r, SDL_Surface* source, const uint8_t (&kernel)[N][N], Write write) {
  const int w = static_cast<int>(r.w);
  const int planeW = w + N - 1;
  const int planeH = static_cast<int>(r.h) + N - 1;
  const int alpha = ByteOf(source->format->Ashift);
  // The alpha bytes are packed side by side first, so that AddWeighted handles eight pixels a step
  // instead of two. For a 10 x 4 rectangle and N = 7 the plane is 16 x 10, the extra 6 being the
  // kernel's reach.
  std::vector<uint8_t> plane(static_cast<size_t>(planeW) * planeH);
  for (int y = 0; y < planeH; ++y) {
    const uint8_t* row = Row(source, r.y + y) + r.x * 4 + alpha;
    uint8_t* to = plane.data() + static_cast<size_t>(y) * planeW;
    for (int x = 0; x < planeW; ++x) to[x] = row[4 * x];
  }
  std::vector<uint16_t> acc(static_cast<size_t>(w));
  for (int j = 0; j < static_cast<int>(r.h); ++j) {
    std::fill(acc.begin(), acc.end(), 0);
    uint16_t* a = acc.data();
    for (int ky = 0; ky < N; ++ky) {
      const uint8_t* row = plane.data() + static_cast<size_t>(j + ky) * planeW;
      for (int kx = 0; kx < N; ++kx) {
        const unsigned weight = kernel[ky][kx];
        if (!weight) continue;
        AddWeighted(a, row + kx, weight, w);
      }
    }
    // The sums are passed undivided, since the divisor depends on the kernel. The buffer is
    // cleared for the next row, so write must use them before it returns.
    write(r.y + j, a);
  }
}

// A relief group: `lower` moved by (dx, dy), `upper` moved by (-dx, -dy),
// then the shared node itself on top.
template <class Node>
LuGroupNode* Relief(Node* lower, Node* upper, LuShareNode* share, int dx, int dy) {
  LuGroupNode* group = new LuGroupNode();
  // The order of the children is the stacking order: upper covers lower where they overlap, and
  // the plain node hides the middle of both, leaving coloured edges.
  group->AddChild(new LuOffsetNode(dx, dy, lower));
  group->AddChild(new LuOffsetNode(-dx, -dy, upper));
  group->AddChild(new LuWrapperNode(share));
  return group;
}

}  // namespace

LuBlurNode::LuBlurNode(LuNode* child, bool enable) : LuFilterNode(child, 2, enable) { Enable(enable); }

void LuBlurNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  // The margin has to agree in three places: the constructor, this call and the kernel, whose N is
  // twice the margin plus 1. On failure nothing is written to the destination.
  if (!destination || !ClipFilterRect(rect, source, 2, r)) return;
  KernelAllChannels(r, source, destination, kK5);
}

LuBlurMoreNode::LuBlurMoreNode(LuNode* child, bool enable) : LuFilterNode(child, 3, enable) { Enable(enable); }

void LuBlurMoreNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 3, r)) return;
  KernelAllChannels(r, source, destination, kK7);
}

LuShadowNode::LuShadowNode(LuNode* child, bool enable) : LuFilterNode(child, 3, enable), mColour(0, 0, 0, 255) {
  Enable(enable);
}

LuShadowNode::LuShadowNode(const LuColor& colour, LuNode* child, bool enable)
    : LuFilterNode(child, 3, enable), mColour(colour) {
  Enable(enable);
}

// The child's colours play no part; its blurred alpha alone shapes the shadow. Where half of the
// kernel's weight falls on opaque pixels and the rest on clear ones, the sum is 255 * 128 = 32640
// and the alpha 127.
void LuShadowNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 3, r)) return;
  const SDL_PixelFormat* f = destination->format;
  const Uint32 colour = ColourBits(f, mColour);
  const Uint8 shift = f->Ashift;
  KernelAlpha(r, source, kK7, [&](int j, const uint16_t* sums) {
    Uint32* out = PixelRow(destination, j) + r.x;
    for (uint32_t i = 0; i < r.w; ++i) out[i] = colour | (static_cast<Uint32>(sums[i] >> 8) << shift);
  });
}

LuGroupNode* LuShadowNode::CreateShadow(const LuColor& colour, int dx, int dy, LuNode* node) {
  // Sharing lets one node serve as the shadow's source and as the visible picture, so a change to
  // it shows in both.
  LuShareNode* share = new LuShareNode(node);
  LuGroupNode* group = new LuGroupNode();
  group->AddChild(new LuOffsetNode(dx, dy, new LuShadowNode(colour, share, true)));
  group->AddChild(new LuWrapperNode(share));
  return group;
}

LuGroupNode* LuShadowNode::CreateShadow(int dx, int dy, LuNode* node) {
  return CreateShadow(LuColor(0, 0, 0, 255), dx, dy, node);
}

LuGroupNode* LuShadowNode::CreateVignet(const LuColor& colour1, const LuColor& colour2, int dx, int dy, LuNode* node) {
  LuShareNode* share = new LuShareNode(node);
  LuShadowNode* lower = new LuShadowNode(colour2, share, true);
  LuShadowNode* upper = new LuShadowNode(colour1, share, true);
  // The second colour goes to the lower copy, moved by (dx, dy), the first to the upper, moved the
  // other way. With positive distances the first colour shows at the top left edges and the second
  // at the bottom right.
  return Relief(lower, upper, share, dx, dy);
}

LuGroupNode* LuShadowNode::CreateVignet(int dx, int dy, LuNode* node) {
  return CreateVignet(LuColor(0, 0, 0, 255), LuColor(255, 255, 255, 255), dx, dy, node);
}

LuVignetNode::LuVignetNode(const LuColor& colour, unsigned char opacity, LuNode* child, bool enable)
    : LuFilterNode(child, 1, enable), mColour(colour), mOpacity(opacity) {
  Enable(enable);
}

void LuVignetNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 1, r)) return;
  const SDL_PixelFormat* f = destination->format;
  const Uint32 colour = ColourBits(f, mColour);
  const Uint8 shift = f->Ashift;
  const unsigned opacity = static_cast<unsigned>(mOpacity);
  KernelAlpha(r, source, kK3, [&](int j, const uint16_t* sums) {
    Uint32* out = PixelRow(destination, j) + r.x;
    for (uint32_t i = 0; i < r.w; ++i) {
      // Over fully opaque pixels the sum is 255 * 16 = 4080, which the shift turns back into 255
      // before the opacity is applied.
      out[i] = colour | (static_cast<Uint32>(ScaleAlpha(sums[i] >> 4, opacity)) << shift);
    }
  });
}

LuGroupNode* LuVignetNode::CreateVignet(const LuColor& colour1, unsigned char opacity1, const LuColor& colour2,
                                        unsigned char opacity2, int dx, int dy, LuNode* node) {
  LuShareNode* share = new LuShareNode(node);
  LuVignetNode* lower = new LuVignetNode(colour2, opacity2, share, true);
  LuVignetNode* upper = new LuVignetNode(colour1, opacity1, share, true);
  return Relief(lower, upper, share, dx, dy);
}

LuMaskNode::LuMaskNode(const LuColor& colour, unsigned char opacity, LuNode* child, bool enable)
    : LuFilterNode(child, 0, enable), mColour(colour), mOpacity(opacity) {
  Enable(enable);
}

// With no kernel the silhouette keeps its sharp edge, and source and destination pixels share the
// same coordinates.
void LuMaskNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 0, r)) return;
  const SDL_PixelFormat* f = destination->format;
  const Uint32 colour = ColourBits(f, mColour);
  const unsigned opacity = static_cast<unsigned>(mOpacity);
  for (int j = r.y; j < r.y + static_cast<int>(r.h); ++j) {
    const Uint32* in = PixelRow(source, j) + r.x;
    Uint32* out = PixelRow(destination, j) + r.x;
    for (uint32_t i = 0; i < r.w; ++i) {
      // The source is read with the destination's masks, so both surfaces must have the same pixel
      // layout.
      unsigned a = (in[i] & f->Amask) >> f->Ashift;
      out[i] = colour | (static_cast<Uint32>(ScaleAlpha(a, opacity)) << f->Ashift);
    }
  }
}

LuGroupNode* LuMaskNode::CreateVignet(const LuColor& colour1, unsigned char opacity1, const LuColor& colour2,
                                      unsigned char opacity2, int dx, int dy, LuNode* node) {
  LuShareNode* share = new LuShareNode(node);
  LuMaskNode* lower = new LuMaskNode(colour2, opacity2, share, true);
  LuMaskNode* upper = new LuMaskNode(colour1, opacity1, share, true);
  return Relief(lower, upper, share, dx, dy);
}

LuOpacityNode::LuOpacityNode(unsigned char opacity, LuNode* child, bool enable)
    : LuFilterNode(child, 0, enable), mOpacity(opacity) {
  Enable(enable);
}

void LuOpacityNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 0, r)) return;
  const SDL_PixelFormat* f = destination->format;
  const unsigned opacity = mOpacity;
  for (int j = r.y; j < r.y + static_cast<int>(r.h); ++j) {
    const Uint32* in = PixelRow(source, j) + r.x;
    Uint32* out = PixelRow(destination, j) + r.x;
    for (uint32_t i = 0; i < r.w; ++i) {
      unsigned a = (in[i] & f->Amask) >> f->Ashift;
      // Only the alpha bits are replaced; the colour bits pass through untouched.
      out[i] = (in[i] & ~f->Amask) | (static_cast<Uint32>(ScaleAlpha(a, opacity)) << f->Ashift);
    }
  }
}

// At opacity 0 the node takes up no room, which SetOpacity has to allow for.
LuRect LuOpacityNode::GetBounds() { return mOpacity == 0 ? LuRect() : LuFilterNode::GetBounds(); }

bool LuOpacityNode::SetMousePath(int x, int y) {
  // At 64 or less the mouse is refused without asking the child; 65 is the first opacity that lets
  // it in.
  isMousePath = mOpacity > 64 ? LuWrapperNode::SetMousePath(x, y) : false;
  return isMousePath;
}

void LuOpacityNode::SetOpacity(unsigned char value) {
  if (value == mOpacity) return;
  // Both invalidations are needed because the bounds depend on the opacity: going from 128 to 0
  // only this one has an area, going from 0 to 128 only the second.
  Invalidate(GetBounds(), 0);
  mOpacity = value;
  Invalidate(GetBounds(), 0);
}

LuDarkenNode::LuDarkenNode(unsigned char factor, LuNode* child, bool enable)
    : LuFilterNode(child, 0, enable), mFactor(factor) {
  Enable(enable);
}

void LuDarkenNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  LuRect r;
  if (!destination || !ClipFilterRect(rect, source, 0, r)) return;
  const SDL_PixelFormat* f = destination->format;
  const Uint32 factor = mFactor;
  const Uint32 masks[3] = {f->Rmask, f->Gmask, f->Bmask};
  const Uint8 shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
  for (int j = r.y; j < r.y + static_cast<int>(r.h); ++j) {
    const Uint32* in = PixelRow(source, j) + r.x;
    Uint32* out = PixelRow(destination, j) + r.x;
    for (uint32_t i = 0; i < r.w; ++i) {
      Uint32 p = in[i] & f->Amask;
      // Each channel is brought down to 0..255, scaled and put back, so no bits spill into a
      // neighbour. Factor 128 turns 200 into 100; factor 255 turns 255 into 254, so even the
      // highest factor darkens slightly. Alpha was copied beforehand and stays as it is.
      for (int c = 0; c < 3; ++c) p |= ((factor * ((in[i] & masks[c]) >> shifts[c])) >> 8) << shifts[c];
      out[i] = p;
    }
  }
}
