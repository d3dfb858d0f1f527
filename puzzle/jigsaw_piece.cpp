/*
 * Builds a closed tabbed outline and cuts a picture along it. A constructor fills mOutline,
 * through JigsawCurves or from a ready outline, and calls Render, which derives mBounds from it,
 * paints the shape in white with a black line, masks the source with that and shades the rim. Draw
 * and SetMousePath use only mRendered and mBounds, so the two must match. An orientation event
 * runs Render again on the stored outline and source.
 */
#include "puzzle/jigsaw_piece.h"

#include <cmath>
#include <cstring>

#include "foundation/pi_constants.h"
#include "graphics/canvas.h"
#include "graphics/pixel_access.h"
#include "graphics/sdl_canvas.h"

namespace {

// A tab's five points from the edge's start to its end: position along the
// edge in eighths, height across it, tangent direction in degrees (the
// middle one is the edge's tip angle).
const int sXFactor[5] = {0, 3, 4, 5, 8};
// In fifths of the tab height, so the middle point stands the full height off the edge.
const int sYFactor[5] = {0, 2, 5, 2, 0};
const int sAngleBase[5] = {10, 70, 0, -70, -10};

}  // namespace

void JigsawEdge(Luvector<FlashEdge>& edges, LuPoint P, LuPoint Q, int height, int dir, int angle) {
  const int dx = Q.x - P.x, dy = Q.y - P.y;
  if (dir == 0) {
    // A control point lying on the start makes the curve a straight line.
    SubDivideBezierCurve(edges, 20 * P.x, 20 * P.y, 20 * P.x, 20 * P.y, 20 * Q.x, 20 * Q.y, 1, 0, 0, 0);
    return;
  }
  const int s = dir == -1 ? 1 : -1;
  int sAngle[5];
  std::memcpy(sAngle, sAngleBase, sizeof sAngle);
  // The factor s is applied here and again below, so it cancels for the tip while the other
  // tangents flip with the side. An edge run from Q to P with the tab on its opposite side thus
  // keeps the same tip tangent, and neighbouring outlines fit.
  sAngle[2] = s * angle;
  // The added 1 keeps the divisions by L defined when P and Q coincide.
  const int L = static_cast<int>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy)) + 1;
  const int h = height;
  // The edge's local frame: u along it (4000 from P to Q), v across it.
  auto twipX = [&](long long u, long long v) { return static_cast<int>((4000LL * P.x + u * dx - v * dy) / 200); };
  auto twipY = [&](long long u, long long v) { return static_cast<int>((4000LL * P.y + u * dy + v * dx) / 200); };
  for (int j = 0; j < 4; ++j) {
    // Dividing by L makes the tab's size independent of the edge's length. From (0, 0) to (80, 0)
    // with height 20 and dir -1, L is 81 and the tip's v is -80000 / 81 = -987, which twipY turns
    // into -394 twips, nearly 20 pixels toward smaller y.
    const int ua = 500 * sXFactor[j], va = s * sYFactor[j] * h * -800 / L;
    const int ub = 500 * sXFactor[j + 1], vb = s * sYFactor[j + 1] * h * -800 / L;
    const double a = static_cast<float>(2 * s * kPiFiveDecimals * static_cast<float>(sAngle[j]) / 360);
    const double b = static_cast<float>(2 * s * kPiFiveDecimals * static_cast<float>(sAngle[j + 1]) / 360);
    // The control point is where the two end tangents cross, so successive curves join smoothly.
    // det is the sine of a - b, and parallel tangents have no crossing.
    const double det = std::cos(b) * std::sin(a) - std::cos(a) * std::sin(b);
    if (det == 0) continue;
    const double t = ((ua - ub) * std::sin(b) - (va - vb) * std::cos(b)) / det;
    const double cu = ua + t * std::cos(a), cv = va + t * std::sin(a);
    const double cx = (4000.0 * P.x + cu * dx - cv * dy) / 200;
    const double cy = (4000.0 * P.y + cu * dy + cv * dx) / 200;
    SubDivideBezierCurve(edges, twipX(ua, va), twipY(ua, va), static_cast<int>(cx), static_cast<int>(cy), twipX(ub, vb),
                         twipY(ub, vb), 1, 0, 0, 3);
  }
}

void JigsawCurves(Luvector<FlashEdge>& edges, const LuPoint* corners, const int* heights, const int* dirs,
                  const int* angles, int count) {
  // The modulo closes the outline; a count of 0 never reaches it.
  for (int k = 0; k < count; ++k)
    JigsawEdge(edges, corners[k], corners[(k + 1) % count], heights[k], dirs[k], angles[k]);
}

void ShapeNode::Draw(LuCanvas& canvas) {
  // The shape is in twips, so the translation is scaled by 20; the linear part has no unit.
  LuFloatTransformation t = canvas.Transformation();
  t.tx *= 20;
  t.ty *= 20;
  mShape.Transform(t);
  canvas.DrawFlashSubShape(&mShape);
}

LuRect ShapeNode::GetBounds() { return LuRect(mBounds.x - 1, mBounds.y - 1, mBounds.w + 2, mBounds.h + 2); }

JigsawPiece::JigsawPiece(const LuRect& bounds, const LuPoint* corners, const int* heights, const int* dirs,
                         const int* angles, const LuPoint& offset, SDL_Surface* source, int count, int mx, int my)
    : mOrientationObserver(OrientationStaticCallback, this), mBounds(bounds), mOffset(offset) {
  mCount = count < 0 ? 0 : (count > kJigsawMaxCorners ? kJigsawMaxCorners : count);
  for (int k = 0; k < kJigsawMaxCorners; ++k) {
    bool used = k < mCount;
    mCorners[k] = used ? corners[k] : LuPoint();
    mHeights[k] = used ? heights[k] : 0;
    mDirs[k] = used ? dirs[k] : 0;
    mAngles[k] = used ? angles[k] : 0;
  }
  mSource = source;
  JigsawCurves(mOutline, mCorners, mHeights, mDirs, mAngles, mCount);
  // Render replaces the bounds passed in with ones taken from the outline's hull.
  Render(0, mx, my);
}

JigsawPiece::JigsawPiece(const Luvector<FlashEdge>& outline, const LuPoint& offset, SDL_Surface* source, int mx, int my)
    : mOrientationObserver(OrientationStaticCallback, this), mOffset(offset), mOutline(outline), mCount(0) {
  for (int k = 0; k < kJigsawMaxCorners; ++k) {
    mHeights[k] = mDirs[k] = mAngles[k] = 0;
  }
  mSource = source;
  Render(0, mx, my);
}

JigsawPiece::~JigsawPiece() {
  mRendered.Release();
  mSource.Release();
}

// A successful render makes a new surface, so one fetched earlier from GetSurface keeps the old
// shading.
void JigsawPiece::OrientationCallback(const int& orientation, void*) { Render(orientation, 2, 3); }

void JigsawPiece::Render(int orientation, int mx, int my) {
  ShapeNode shape;
  FlashFillStyle fill;
  fill.type = 0;
  fill.color = LuColor(255, 255, 255, 255);
  fill.color2 = fill.color;
  shape.mShape.fillStyles.push_back(fill);
  FlashLineStyle line;
  line.width = line.width2 = 1;
  line.color = line.color2 = LuColor(0, 0, 0, 255);
  shape.mShape.lineStyles.push_back(line);
  shape.mShape.edges = mOutline;
  shape.mShape.changed = true;

  LuRect hull = shape.mShape.GetHull();
  mBounds = LuRect(hull.x - mx, hull.y - my, hull.w + 2 * mx, hull.h + 2 * my);
  if (!mSource) return;

  const int w = static_cast<int>(mBounds.w), h = static_cast<int>(mBounds.h);
  LuSurfacePtr picture(CreateSurface(w, h, kSurfaceRGBA));
  // The loops below handle each pixel as one Uint32.
  if (!picture || !picture->pixels || picture->format->BytesPerPixel != 4) return;
  for (int j = 0; j < h; ++j) std::memset(PPointer(picture, j, 0), 0, static_cast<size_t>(w) * 4);
  {
    LuSDLCanvas canvas(picture, LuRect(0, 0, mBounds.w, mBounds.h));
    // Puts the bounds' corner on pixel (0, 0): with mBounds.x at -12, the piece's x = 0 falls in
    // column 12.
    LuCanvasTranslator shift(canvas, -mBounds.x, -mBounds.y);
    shape.SetBounds(mBounds);
    shape.Draw(canvas);
  }

  // Mask: the source inside the outline. Outline parts that reach beyond
  // the source picture have nothing to show there and stay transparent.
  SDL_Surface* src = mSource.Get();
  const bool sameLayout = src->format->BytesPerPixel == 4 && src->format->Rmask == picture->format->Rmask &&
                          src->format->Gmask == picture->format->Gmask &&
                          src->format->Bmask == picture->format->Bmask && src->format->Amask == picture->format->Amask;
  for (int j = 0; j < h; ++j) {
    Uint32* row = reinterpret_cast<Uint32*>(PPointer(picture, j, 0));
    const long long sy = static_cast<long long>(mOffset.y) + mBounds.y + j;
    const long long sx0 = static_cast<long long>(mOffset.x) + mBounds.x;
    if (sy < 0 || sy >= src->h) {
      // Without this the row would show the white fill itself.
      std::memset(row, 0, static_cast<size_t>(w) * 4);
      continue;
    }
    // The columns of this row that lie on the source; a source of the
    // picture's own layout is read in place.
    const long long begin = sx0 < 0 ? -sx0 : 0;
    // With sx0 at -5, w at 100 and a source 60 wide, begin is 5 and end 65. Without overlap, end
    // is not above begin and no source pixel is read.
    const long long end = src->w - sx0 < w ? src->w - sx0 : w;
    const unsigned char* srow = static_cast<const unsigned char*>(src->pixels) + sy * src->pitch;
    for (int i = 0; i < w; ++i) {
      Uint32 value = 0;
      if (i >= begin && i < end) {
        const long long sx = sx0 + i;
        if (sameLayout) {
          std::memcpy(&value, srow + sx * 4, 4);
        } else {
          value = ColorSample(src->format, getpixel(src, static_cast<int>(sx), static_cast<int>(sy)));
        }
      }
      // The white fill passes the source's value whole, the opaque black line passes only its
      // alpha, and cleared pixels stay 0.
      row[i] &= value;
    }
  }

  // Bevel: edges facing the light are lightened by up to a half toward
  // white, edges facing away darkened to two thirds. Only neighbours'
  // alpha is read, and alpha never changes, so the pass order is free.
  int dx = 0, dy = 0;
  // Turns (mx, my) by quarters: (2, 3) becomes (-3, 2), (-2, -3), then (3, -2). For other values
  // both neighbours are the pixel itself, so opaque pixels stay unchanged.
  switch (orientation) {
    case 0:
      dx = mx, dy = my;
      break;
    case 1:
      dx = -my, dy = mx;
      break;
    case 2:
      dx = -mx, dy = -my;
      break;
    case 3:
      dx = my, dy = -mx;
      break;
    default:
      break;
  }
  const SDL_PixelFormat* f = picture->format;
  const unsigned shifts[3] = {f->Rshift, f->Gshift, f->Bshift};
  const unsigned ashift = f->Ashift;
  // The alpha of (x, y), 0 outside the picture.
  auto alphaAt = [&picture, w, h, ashift](int x, int y) -> unsigned {
    if (x < 0 || y < 0 || x >= w || y >= h) return 0;
    return (*reinterpret_cast<const Uint32*>(PPointer(picture, y, x)) >> ashift) & 0xFF;
  };
  for (int j = my; j < h - my; ++j) {
    for (int i = my; i < w - my; ++i) {
      Uint32* p = reinterpret_cast<Uint32*>(PPointer(picture, j, i));
      if (((*p >> ashift) & 0xFF) == 0) continue;
      const unsigned qa = alphaAt(i - dx, j - dy);
      const unsigned ra = alphaAt(i + dx, j + dy);
      // Between two opaque neighbours nothing changes.
      if (qa == 255 && ra == 255) continue;
      Uint32 v = *p;
      for (unsigned sh : shifts) {
        unsigned c = (v >> sh) & 0xFF;
        // A colour of 100 becomes 177 when only qa is 0, and 66 when only ra is 0 (fct is 170).
        // With both 0, as on a very thin part, 177 is then darkened to 118.
        if (qa < 255) c = c + (255 - c) * (255 - qa) / 512;
        unsigned fct = 255 - (255 - ra) / 3;
        if (fct < 255) c = c * fct / 255;
        v = (v & ~(0xFFu << sh)) | (c << sh);
      }
      *p = v;
    }
  }
  // Stored last, so the early returns above leave any previous picture in place.
  mRendered = picture;
}

void JigsawPiece::Draw(LuCanvas& canvas) {
  if (!mRendered) return;
  canvas.DrawRect(mRendered.Get(), LuRect(0, 0, mBounds.w, mBounds.h), mBounds);
}

// The point is in the piece's own coordinates; a miss also clears isMousePath.
bool JigsawPiece::SetMousePath(int x, int y) {
  bool hit = false;
  if (mRendered) {
    long long px = static_cast<long long>(x) - mBounds.x, py = static_cast<long long>(y) - mBounds.y;
    if (px >= 0 && py >= 0 && px < mRendered->w && py < mRendered->h) {
      unsigned a =
          (getpixel(mRendered.Get(), static_cast<int>(px), static_cast<int>(py)) >> mRendered->format->Ashift) & 0xFF;
      hit = a > kJigsawHitAlpha;
    }
  }
  isMousePath = hit;
  return hit;
}
