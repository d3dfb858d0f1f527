/*
 * Renders a child into an offscreen surface, warps the changed part into a second one and draws
 * that. Invalidations gather in mDirty in the node's frame; Draw maps that rectangle back to the
 * child, redraws the part, lets Filter resample it and then empties mDirty. The point mappings
 * serve bounds and mouse input, while Filter evaluates the same inverse formulas in fixed point
 * for each pixel. Enable must run before drawing, since it measures the areas and makes the
 * surfaces.
 */
#include "nodes/perspective_node.h"

#include <cmath>
#include <cstdint>

#include "graphics/canvas.h"
#include "graphics/pixel_access.h"
#include "graphics/raster_bounds.h"
#include "graphics/sdl_canvas.h"

namespace {

// Products are formed in 64 bits and results saturate to int, so extreme
// coordinates or parameters cannot overflow.
int Sat(int64_t v) { return static_cast<int>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }
// Converting an out-of-range double to int is undefined, so the limits are tested first. NaN is
// the one value unequal to itself and becomes 0.
int Trunc(double v) {
  if (!(v == v)) return 0;
  return v <= INT32_MIN ? INT32_MIN : v >= INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// The angle form along one axis: u is the coordinate that the warp scales
// by, v the other one.
void AngleToDestination(double angle, int d, int u, int v, int& outU, int& outV) {
  // Here k is the depth of the turned point, and both coordinates shrink by d / k. With sin = 0.5,
  // d = 100, u = 50 and v = 20, k is 125 and the factor 0.8, giving (34, 16). A depth of 0 or less
  // has no usable projection, so the point is returned unchanged.
  const double k = std::sin(angle) * u + d;
  if (k <= 0) {
    outU = u;
    outV = v;
    return;
  }
  const double f = d / k;
  outU = Trunc(std::cos(angle) * u * f);
  outV = Trunc(f * v);
}

void AngleToSource(double angle, int d, int u, int v, int& outU, int& outV) {
  // Undoes AngleToDestination: theta is the direction of the projected point as seen from distance
  // d, and s is where that ray meets the turned plane. The v coordinate is then scaled back by
  // depth over d, which is why d == 0 needs its own case.
  const double theta = std::atan2(static_cast<double>(u), static_cast<double>(d));
  const double s = std::cos(theta) * u / std::cos(theta + angle);
  outU = Trunc(s);
  outV = d == 0 ? 0 : Trunc(((s * std::sin(angle) + d) / d) * v);
}

// The integer form along one axis: u' = m * u / q, v' = n * v / q, or the
// plain products when q < 1.
void IntegerMap(int64_t m, int64_t n, int64_t q, int u, int v, int& outU, int& outV) {
  // Two int factors cannot overflow the 64-bit product. Testing for q < 1 also keeps the division
  // away from zero and from negative divisors.
  if (q < 1) {
    outU = Sat(m * u);
    outV = Sat(n * v);
  } else {
    outU = Sat(m * u / q);
    outV = Sat(n * v / q);
  }
}

// The caller must rule out den == 0. A ratio of 3 / 2 becomes the raw value 3 * 2^31.
LuFixed FixedRatio(int64_t num, int64_t den) {
  // num * 2^32 / den in 128 bits, saturated to the fixed-point range.
  __int128 r = (static_cast<__int128>(num) << 32) / den;
  if (r > INT64_MAX) r = INT64_MAX;
  if (r < INT64_MIN) r = INT64_MIN;
  return LuFixed::FromRaw(static_cast<int64_t>(r));
}

}  // namespace

LuPerspectiveNode::LuPerspectiveNode(double angle, int d, LuNode* child, bool horizontal)
    : LuWrapperNode(child), mD(d), mAngle(angle), mHorizontal(horizontal), mAngleForm(true) {
  // mEnabled starts as false, so this call does the full set-up. The form, direction and
  // parameters are already initialised by then, as the bounds computed inside depend on them.
  Enable(true);
}

LuPerspectiveNode::LuPerspectiveNode(int a, int d, LuNode* child, bool horizontal)
    : LuWrapperNode(child), mA(a), mD(d), mHorizontal(horizontal), mAngleForm(false) {
  Enable(true);
}

LuPerspectiveNode::~LuPerspectiveNode() {
  mDestination.Release();
  mSource.Release();
}

void LuPerspectiveNode::Enable(bool on) {
  // An enabled node is not measured again by a second Enable(true); a new measurement needs
  // Enable(false) first, as the integer SetParameters does.
  if (on == mEnabled) return;
  mEnabled = on;
  if (on) {
    LuRect child = LuWrapperNode::GetBounds();
    mDestinationArea = child;
    mSourceArea = child;
    if (!mDestination) {
      if (!mSource) mSource = LuSurfacePtr(CreateSurface(static_cast<int>(child.w), static_cast<int>(child.h), 0));
      mDestination =
          LuSurfacePtr(CreateSurface(static_cast<int>(mDestinationArea.w), static_cast<int>(mDestinationArea.h), 0));
    }
  } else {
    mDestination.Release();
    mSource.Release();
  }
  // mEnabled is already updated here, so switching on puts the whole bounds into mDirty and the
  // next Draw renders everything, while switching off only passes the request upwards.
  Invalidate(GetBounds(), 0);
}

void LuPerspectiveNode::SetParameters(double angle, int d) {
  // The old area is taken before the fields change because GetBounds computes from mAngle and mD.
  // Both requests end up in mDirty.
  LuRect b = GetBounds();
  Invalidate(LuRect(b.x - 1, b.y - 1, b.w + 2, b.h + 2), 0);
  mAngle = angle;
  mD = d;
  b = GetBounds();
  Invalidate(LuRect(b.x - 1, b.y - 1, b.w + 2, b.h + 2), 0);
}

// Overload choice rests on the type of the first argument: an int literal lands here, a double in
// the angle version. Neither changes mAngleForm, which the constructor fixed. The node is enabled
// afterwards even if it was disabled before.
void LuPerspectiveNode::SetParameters(int a, int d) {
  Enable(false);
  mA = a;
  mD = d;
  Enable(true);
}

// The vertical angle form is the horizontal one with the axes exchanged,
// so every combination of form and direction has a mapping.
LuPoint LuPerspectiveNode::DestinationPoint(const LuPoint& p) const {
  LuPoint out;
  if (mAngleForm) {
    if (mHorizontal)
      AngleToDestination(mAngle, mD, p.x, p.y, out.x, out.y);
    else
      AngleToDestination(mAngle, mD, p.y, p.x, out.y, out.x);
  } else if (mHorizontal) {
    // The divisor is d - x, so points at x = d or beyond fall into the plain-product case. With a
    // = 100 and d = 200, the point (50, 30) has the divisor 150 and maps to (33, 40).
    IntegerMap(mA, mD, static_cast<int64_t>(mD) - p.x, p.x, p.y, out.x, out.y);
  } else {
    IntegerMap(mA, mD, static_cast<int64_t>(mD) - p.y, p.y, p.x, out.y, out.x);
  }
  return out;
}

LuPoint LuPerspectiveNode::SourcePoint(const LuPoint& p) const {
  LuPoint out;
  if (mAngleForm) {
    if (mHorizontal)
      AngleToSource(mAngle, mD, p.x, p.y, out.x, out.y);
    else
      AngleToSource(mAngle, mD, p.y, p.x, out.y, out.x);
  } else if (mHorizontal) {
    // The inverse swaps the roles of a and d and divides by X + a. Continuing with a = 100 and d =
    // 200, (33, 40) has the divisor 133 and returns (49, 30): truncation can cost a pixel on the
    // way back.
    IntegerMap(mD, mA, static_cast<int64_t>(p.x) + mA, p.x, p.y, out.x, out.y);
  } else {
    IntegerMap(mD, mA, static_cast<int64_t>(p.y) + mA, p.y, p.x, out.y, out.x);
  }
  return out;
}

namespace {

// The box of the four corners of r grown by one pixel, each mapped.
template <class Map>
LuRect MappedBounds(const LuRect& r, Map map) {
  // The extra pixel on each side leaves room for the truncation in the point mappings.
  const int x0 = r.x - 1, y0 = r.y - 1, x1 = r.Right() + 1, y1 = r.Bottom() + 1;
  return LuRect(map(LuPoint(x0, y0)), map(LuPoint(x1, y0)), map(LuPoint(x0, y1)), map(LuPoint(x1, y1)));
}

}  // namespace

LuRect LuPerspectiveNode::DestinationBounds(const LuRect& r) const {
  return MappedBounds(r, [this](const LuPoint& p) { return DestinationPoint(p); });
}

LuRect LuPerspectiveNode::SourceBounds(const LuRect& r) const {
  return MappedBounds(r, [this](const LuPoint& p) { return SourcePoint(p); });
}

LuRect LuPerspectiveNode::GetBounds() { return mChild ? DestinationBounds(mChild->GetBounds()) : LuRect(); }

void LuPerspectiveNode::Invalidate(const LuRect& rect, int pass) {
  // Nothing is collected while disabled; Enable(true) marks the whole bounds anyway.
  if (mEnabled) mDirty += rect;
  LuNode::Invalidate(rect, pass);
}

void LuPerspectiveNode::InvalidateChild(const LuRect& rect, LuNode*, int pass) {
  // Calls this class's Invalidate, so the mapped area is both remembered for the next warp and
  // reported upwards.
  Invalidate(DestinationBounds(rect), pass);
}

bool LuPerspectiveNode::SetMousePath(int x, int y) {
  isMousePath = mChild ? mChild->SetMousePath(SourcePoint(LuPoint(x, y)).x, SourcePoint(LuPoint(x, y)).y) : false;
  return isMousePath;
}

bool LuPerspectiveNode::HandleMouseMove(LuNodeView& view, int x, int y) {
  LuNodePtr child = mChild;
  if (!child) return false;
  LuPoint p = SourcePoint(LuPoint(x, y));
  return child->HandleMouseMove(view, p.x, p.y);
}

void LuPerspectiveNode::Draw(LuCanvas& canvas) {
  // Disabled, or without surfaces, there is no picture to show.
  if (!mEnabled || !mSource || !mDestination) return;
  if (!mDirty.IsEmpty()) {
    // mDirty is in the node's frame, whereas the child must be redrawn in its own, so the area is
    // mapped back first.
    LuRect s = SourceBounds(mDirty);
    {
      LuSDLCanvas offscreen(mSource.Get(), LuRect(0, 0, mSourceArea.w, mSourceArea.h));
      // Puts the top left corner of the child's bounds on surface pixel (0, 0); a child starting
      // at x = -20 is shifted by 20.
      LuCanvasTranslator shift(offscreen, -mSourceArea.x, -mSourceArea.y);
      offscreen.PushClipRect(s);
      // Without clearing, transparent parts of the child would let its previous picture show
      // through.
      offscreen.Clear(s);
      LuNodePtr child = mChild;
      if (child) child->Draw(offscreen);
      offscreen.PopClipRect();
    }
    // Filter expects destination surface pixels, so the origin of the area is subtracted.
    Filter(LuRect(mDirty.x - mDestinationArea.x, mDirty.y - mDestinationArea.y, mDirty.w, mDirty.h), mSource.Get(),
           mDestination.Get());
    mDirty = LuRect();
  }
  canvas.DrawRect(mDestination.Get(), LuRect(0, 0, mDestinationArea.w, mDestinationArea.h), mDestinationArea);
}

void LuPerspectiveNode::Filter(const LuRect& rect, SDL_Surface* source, SDL_Surface* destination) {
  if (!source || !destination) return;
  LuRect r = rect;
  // Clipping keeps every putpixel below inside the destination surface.
  r.Clip(LuRect(0, 0, static_cast<uint32_t>(destination->w), static_cast<uint32_t>(destination->h)));
  if (r.IsEmpty()) return;
  const LuFixed originX(mSourceArea.x), originY(mSourceArea.y);
  // u runs along the warped axis (outer loop), v across it.
  const bool alongX = mHorizontal;
  const int uFirst = alongX ? r.x : r.y, uCount = static_cast<int>(alongX ? r.w : r.h);
  const int vFirst = alongX ? r.y : r.x, vCount = static_cast<int>(alongX ? r.h : r.w);
  const int uOrigin = alongX ? mDestinationArea.x : mDestinationArea.y;
  const int vOrigin = alongX ? mDestinationArea.y : mDestinationArea.x;
  for (int iu = uFirst; iu < uFirst + uCount; ++iu) {
    // Turns the surface index back into a node-frame coordinate, the one the mapping formulas
    // take.
    const int64_t U = static_cast<int64_t>(iu) + uOrigin;
    LuFixed su, k;
    bool valid = true;
    if (!mAngleForm) {
      const int64_t den = U + mA;
      // A column with no source position (X + a = 0) is left transparent.
      if (den == 0) {
        valid = false;
      } else {
        // su and k depend on U alone, so they are computed once per outer step and the inner loop
        // needs one multiplication for v. With a = 100, d = 200 and U = 50, su is about 66.7 and k
        // about 0.667; V = 30 then samples source row 20.
        su = FixedRatio(mD, den) * LuFixed(static_cast<int>(U));
        k = FixedRatio(mA, den);
      }
    } else {
      // This is AngleToSource with the arctangent worked out: s = d * U / (d * cos - U * sin). A
      // zero divisor has no source position, and d == 0 would break the division for kk.
      const double den = std::cos(mAngle) * mD - static_cast<double>(U) * std::sin(mAngle);
      if (den == 0 || mD == 0) {
        valid = false;
      } else {
        const double s = static_cast<double>(static_cast<int32_t>(static_cast<int64_t>(mD) * U)) / den;
        const double kk = (std::sin(mAngle) * s + mD) / mD;
        su = LuFixed::FromDouble(static_cast<float>(s));
        k = LuFixed::FromDouble(static_cast<float>(kk));
      }
    }
    for (int iv = vFirst; iv < vFirst + vCount; ++iv) {
      const int i = alongX ? iu : iv, j = alongX ? iv : iu;
      if (!valid) {
        putpixel(destination, i, j, 0);
        continue;
      }
      const LuFixed sv = LuFixed(iv + vOrigin) * k;
      const LuFixed sx = alongX ? su : sv, sy = alongX ? sv : su;
      // The source position stays in fixed point, so the fraction between pixels reaches getpixel.
      putpixel(destination, i, j, getpixel(source, sx - originX, sy - originY));
    }
  }
}
