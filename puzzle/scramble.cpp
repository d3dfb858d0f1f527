#include "puzzle/scramble.h"

#include <cmath>
#include <random>

#include "foundation/pi_constants.h"
#include "puzzle/earth_board.h"

namespace {

// A uniform draw in [0, 1) from the generator's raw output (the standard
// distributions may differ between libraries; builds must not).
double Draw(std::mt19937& generator) { return static_cast<double>(generator()) / 4294967296.0; }

// The value a progress file gives back for v ("%.3f").
float Written(float v) {
  const float r = static_cast<float>(std::round(static_cast<double>(v) * 1000) / 1000);
  return r == 0 ? 0.0f : r;  // no negative zero
}

Lu3DTransformation RandomTurn(std::mt19937& generator) {
  const float a = static_cast<float>(2 * kPiDouble * Draw(generator));
  const float b = static_cast<float>(kPiDouble * Draw(generator));
  Lu3DTransformation t = Lu3DRotationZ(a) * Lu3DRotationX(-b);
  float* entries[9] = {&t.m00, &t.m01, &t.m02, &t.m10, &t.m11, &t.m12, &t.m20, &t.m21, &t.m22};
  for (float* e : entries) *e = Written(*e);
  t.tx = t.ty = t.tz = 0;
  return t;
}

}  // namespace

LuPuzzleProgress ScrambledPuzzleProgress(int pieces, uint32_t seed) {
  LuPuzzleProgress progress;
  if (!LuRingLayout::IsLegalTotal(pieces)) return progress;
  const LuRingLayout layout(pieces);
  progress.pieces = pieces;
  progress.rings = layout.Rings();
  std::mt19937 generator(seed);
  for (int r = 0; r < layout.Rings(); ++r) {
    for (int c = 0; c < layout.GetPieceCount(r); ++c) {
      Lu3DTransformation t;
      for (;;) {
        t = RandomTurn(generator);
        // Away from its place, and far from every piece it could touch.
        bool clear = !LuEarthBoard::Almost2Identity(t);
        for (int r2 = r - 1; r2 <= r && clear; ++r2) {
          if (r2 < 0) continue;
          for (int c2 = 0; c2 < layout.GetPieceCount(r2) && clear; ++c2) {
            if (r2 == r && c2 >= c) break;
            clear = !LuEarthBoard::Almost2Identity(t * progress.orientation[r2][c2].Inverse());
          }
        }
        if (clear) break;
      }
      progress.present[r][c] = true;
      progress.orientation[r][c] = t;
    }
  }
  return progress;
}

uint32_t PuzzleScrambleSeed(const Lustring& name) {
  uint32_t hash = 2166136261u;
  for (unsigned i = 0; i < name.length(); ++i) {
    hash ^= static_cast<unsigned char>(name.c_str()[i]);
    hash *= 16777619u;
  }
  return hash;
}
