/*
 * Keeps the transformation, clip and opacity state of nested drawing. A push combines the new
 * value with the present top, so the top entry alone describes the current state and a pop simply
 * falls back to the one below. The constructor seeds every stack with one entry that the pops
 * leave in place, which lets the accessors read the last element without a check for empty. Clip
 * changes are also handed to the implementation, through the virtual Clip.
 */
#include "graphics/canvas.h"

#include "graphics/raster_bounds.h"

LuCanvas::LuCanvas(const LuRect& canvasRect) : interlace(0), primitiveCount(0), blank(true), layer(0), highestLayer(0) {
  transformations.push_back(LuFloatTransformation());
  clipRects.push_back(canvasRect);
  opacities.push_back(255);
}

LuCanvas::~LuCanvas() {}

void LuCanvas::PushTransformation(const LuFloatTransformation& t) {
  LuFloatTransformation combined = Transformation() * t;
  transformations.push_back(combined);
}

void LuCanvas::PopTransformation() {
  if (transformations.size > 1) transformations.erase(transformations.size - 1);
}

bool LuCanvas::PushClipRect(const LuRect& r) {
  LuRect mapped = r;
  Transformation().Apply(mapped);
  LuRect clipped;
  LuRect top = ClipRect();
  bool visible = IntersectRect(&mapped, &top, &clipped);
  clipRects.push_back(clipped);
  Clip(clipped);
  return visible;
}

void LuCanvas::PopClipRect() {
  if (clipRects.size > 1) clipRects.erase(clipRects.size - 1);
  Clip(ClipRect());
}

bool LuCanvas::IsClipped(const LuRect& r) const {
  LuRect mapped = r;
  Transformation().Apply(mapped);
  LuRect out;
  return !IntersectRect(&mapped, &ClipRect(), &out);
}

LuRect LuCanvas::GetClipRect() const {
  LuRect r = ClipRect();
  GetInverseTransformation().Apply(r);
  return r;
}

LuFloatTransformation LuCanvas::GetInverseTransformation() const { return Transformation().Inverse(); }

bool LuCanvas::PushOpacity(unsigned char o) {
  // 128 under 128 gives (129 * 129 - 1) >> 8 = 65, while a top of 255 leaves o unchanged.
  unsigned char combined = static_cast<unsigned char>(raster::ScaleAlpha(o, Opacity()));
  opacities.push_back(combined);
  return combined != 0;
}

void LuCanvas::PopOpacity() {
  if (opacities.size > 1) opacities.erase(opacities.size - 1);
}

bool LuCanvas::IntersectRect(const LuRect* a, const LuRect* b, LuRect* out) {
  int64_t x0 = a->x > b->x ? a->x : b->x;
  int64_t y0 = a->y > b->y ? a->y : b->y;
  int64_t x1 = a->Right() < b->Right() ? a->Right() : b->Right();
  int64_t y1 = a->Bottom() < b->Bottom() ? a->Bottom() : b->Bottom();
  out->x = static_cast<int32_t>(x0);
  out->y = static_cast<int32_t>(y0);
  // The test comes before the cast because disjoint rectangles give a negative difference: spans 0
  // to 10 and 20 to 30 give x0 = 20, x1 = 10 and a width of 0, not a huge unsigned one.
  out->w = x1 > x0 ? static_cast<uint32_t>(x1 - x0) : 0;
  out->h = y1 > y0 ? static_cast<uint32_t>(y1 - y0) : 0;
  return out->w != 0 && out->h != 0;
}

LuCanvasTranslator::LuCanvasTranslator(LuCanvas& canvas, int dx, int dy) : mCanvas(canvas), mDx(dx), mDy(dy) {
  LuFloatTransformation& t = mCanvas.Transformation();
  t.tx += t.a * dx + t.b * dy;
  t.ty += t.c * dx + t.d * dy;
}

LuCanvasTranslator::~LuCanvasTranslator() {
  LuFloatTransformation& t = mCanvas.Transformation();
  t.tx -= t.a * mDx + t.b * mDy;
  t.ty -= t.c * mDx + t.d * mDy;
}
