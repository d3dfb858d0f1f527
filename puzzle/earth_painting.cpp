// The sphere puzzle's painting tools for ball pictures: pasting a flat
// picture onto the map, rendering a map of twelve panels, drawing a node
// onto one cell's texture. Nothing in the game calls them.
#include <cmath>

#include "foundation/file_writing.h"
#include "graphics/canvas.h"
#include "graphics/pixel_access.h"
#include "graphics/sdl_canvas.h"
#include "graphics/surface.h"
#include "graphics/tga_codec.h"
#include "puzzle/earth_node.h"

namespace {

// Map texels per radian.
const float kTexelsPerRadian = 1024 / kSphereQuarterTurn;
const int kMapWidth = 4096;
const int kMapHeight = 2048;

// The bilinear sample of picture at (x, y) as a colour sample (red in the
// top byte, alpha in the low one) whatever the picture's layout.
Uint32 Sample(SDL_Surface* picture, float x, float y) {
  Uint32 raw = getpixel(picture, LuFixed::FromDouble(x), LuFixed::FromDouble(y));
  // 32-bit pictures are filtered in their own layout; the others come back
  // as colour samples already.
  if (picture->format->BytesPerPixel == 4 && !IsColorSampleFormat(picture->format))
    return ColorSample(picture->format, raw);
  return raw;
}

}  // namespace

void LuEarthNode::CompilePuzzle(SDL_RWops* stream) {
  if (stream) SDL_RWclose(stream);
}

void LuEarthNode::PaintToSurface(SDL_Surface* picture, SDL_Surface* map, float latitude, float longitude, float angle,
                                 int cx, int cy) {
  if (!picture || !map || !std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(angle)) return;
  // Places far off the map paint nothing; the bound keeps the integer
  // conversion defined.
  const float u0 = latitude * kTexelsPerRadian, v0 = longitude * kTexelsPerRadian;
  if (std::fabs(u0) > 1e6f || std::fabs(v0) > 1e6f) return;
  const int U = static_cast<int>(u0), V = static_cast<int>(v0);
  // The place's own frame puts it on (0, 0, -1); the turn about that axis
  // comes after it, so the picture turns about its point (cx, cy).
  const float c = std::cos(angle), s = std::sin(angle);
  const Lu3DTransformation M =
      Lu3DTransformation::FromRows(c, s, 0, -s, c, 0, 0, 0, 1) * LuRingLayout::Transformation(V + 2048, U - 1024);
  const int firstRow = U - 500 < 0 ? 0 : U - 500, lastRow = U + 499 > kMapHeight - 1 ? kMapHeight - 1 : U + 499;
  const int firstColumn = V - 500 < 0 ? 0 : V - 500, lastColumn = V + 499 > kMapWidth - 1 ? kMapWidth - 1 : V + 499;
  for (int u = firstRow; u <= lastRow; ++u) {
    const float t = static_cast<float>(u) * kSphereUnit;
    for (int v = firstColumn; v <= lastColumn; ++v) {
      const float f = static_cast<float>(v) * kSphereUnit;
      const Lu3DPoint P = M * Lu3DPoint(std::sin(t) * std::cos(f), std::sin(t) * std::sin(f), std::cos(t));
      const float px = P.y * kTexelsPerRadian + static_cast<float>(cx);
      const float py = -P.x * kTexelsPerRadian + static_cast<float>(cy);
      if (!(px >= 0 && px < static_cast<float>(picture->w) && py >= 0 && py < static_cast<float>(picture->h))) continue;
      const Uint32 sample = Sample(picture, px, py);
      putpixelalpha(map, v, u, static_cast<unsigned char>(sample >> 24), static_cast<unsigned char>(sample >> 16),
                    static_cast<unsigned char>(sample >> 8), static_cast<unsigned char>(sample));
    }
  }
}

bool LuEarthNode::CreateTeamgeist(const LuRect& frame, SDL_Surface* picture, float fov, const Lustring& fileName) {
  if (!picture || frame.h == 0 || !std::isfinite(fov)) return false;
  LuSurfacePtr map(CreateSurface(kMapWidth, kMapHeight, kSurfaceRGBA));
  if (!map || !map->pixels) return false;
  const int f = static_cast<int>(static_cast<float>(frame.h) * std::tan(fov) / 2);
  const int r = static_cast<int>(static_cast<float>(f) * std::cos(fov));
  const float F = static_cast<float>(f), R = static_cast<float>(r);
  const float halfW = static_cast<float>(frame.w / 2), halfH = static_cast<float>(frame.h / 2);

  const double a = 0.03221360f;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  const Lu3DTransformation A = Lu3DTransformation::FromRows(1, 0, 0, 0, c, -s, 0, s, c);
  // A third of a turn about a tilted diagonal, and a mirror.
  const Lu3DTransformation B = Lu3DTransformation::FromRows(0, -s, c, c, -c * s, -s * s, s, c * c, s * c);
  const Lu3DTransformation C =
      Lu3DTransformation::FromRows(1, 0, 0, 0, s * s - c * c, -2 * s * c, 0, -2 * s * c, c * c - s * s);

  for (int u = 0; u < kMapHeight; ++u) {
    const float t = static_cast<float>(u) * kSphereUnit;
    for (int v = 0; v < kMapWidth; ++v) {
      const float g = static_cast<float>(v) * kSphereUnit;
      const Lu3DPoint q0 = A * Lu3DPoint(R * std::sin(t) * std::cos(g), R * std::sin(t) * std::sin(g), R * std::cos(t));
      bool found = false;
      float x = 0, y = 0;
      for (int pass = 0; pass < 2 && !found; ++pass) {
        Lu3DPoint q = q0;
        if (pass == 1) q.x = -q.x;
        for (int mirror = 0; mirror < 2 && !found; ++mirror) {
          if (mirror == 1) q = C * q;
          for (int turn = 0; turn < 3 && !found; ++turn) {
            const float ax = std::fabs(q.x), az = std::fabs(q.z);
            if (-q.y > ax && -q.y > az) {
              x = halfW - F * q.x / (F + q.y);
              y = halfH + F * q.z / (F + q.y);
              found = true;
            } else if (q.y > ax && q.y > az) {
              x = halfW - F * q.x / (F - q.y);
              y = halfH - F * q.z / (F - q.y);
              found = true;
            } else {
              q = B * q;
            }
          }
        }
      }
      if (found) putpixel(map, v, u, Sample(picture, x, y));
    }
  }
  // The whole map is written: it is what the tool renders.
  SDL_Rect whole = {0, 0, static_cast<Uint16>(kMapWidth), static_cast<Uint16>(kMapHeight)};
  return LuFileWriting::WriteFileThrough(fileName.c_str(),
                                         [&](SDL_RWops* out) { return IMG_WriteTGA_RW(out, map, whole) == 1; });
}

bool LuEarthNode::DrawAt(int x, int y, LuNode* node) {
  const int R = mBoard.Rings();
  if (!node || R <= 0 || y > 512 || y < -512 || x < 0 || x >= 2048) return false;
  int ring = (512 - y) * R / 1024;
  if (ring > R - 1) ring = R - 1;
  const int n = GetPieceCount(ring);
  if (n <= 0) return false;
  const int column = x * n / 2048;
  Lu3DSphereNode* patch = GetPatch(ring, column);
  if (!patch) return false;

  int lon = 0, lat = 0;
  mBoard.Layout().TextureCentre(ring, column, lon, lat);
  const int P = TextureRadius(ring);
  LuSurfacePtr texture = Surface(LuRect(-P, -P, 2 * P, 2 * P), lon, lat, mMap.Get(), n);
  if (!texture) return false;

  // The node's origin goes to the given place; its x axis points east and
  // its y axis toward ring 0's pole, as on the map picture, so it shows on
  // the ball as it would pasted into the map there. The turn follows the
  // parallel through the place, which leans away from the cell's own rows
  // toward the poles.
  const LuPoint place(2 * x, 2 * y);
  const LuPoint at = LuRingLayout::TransformPoint(place, lon, lat);
  const LuPoint east = LuRingLayout::TransformPoint(LuPoint(place.x + 16, place.y), lon, lat);
  double turn = 0;
  if (east.x != at.x || east.y != at.y) turn = std::atan2(static_cast<double>(east.y - at.y), east.x - at.x);
  const double ct = std::cos(turn), st = std::sin(turn);
  const LuFloatTransformation t(P + at.x, P + at.y, ct, -st, st, ct);
  {
    LuSDLCanvas canvas(texture, LuRect(0, 0, texture->w, texture->h));
    canvas.PushTransformation(t);
    node->Draw(canvas);
    canvas.PopTransformation();
  }

  LuNodePtr holder(CreateJigsawPiece(ring, GridColumn(ring, column), texture.Get()));
  JigsawPiece* piece = static_cast<JigsawPiece*>(holder.get());
  if (!piece || !piece->GetSurface()) return false;
  // The cell's picture is on its patch (a build makes no face node).
  patch->SetTexture(piece->GetSurface(), piece->GetBounds());
  return true;
}
