// Progress file bytes from outside must never fault; a document the reader
// accepts must name a legal layout, give only cells of it, each a rotation,
// and read back from its own written text to the same text.
#include <SDL/SDL_rwops.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "puzzle/progress_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kMaxProgressBytes) + 1) return 0;
  LuPuzzleProgress progress;
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (ReadPuzzleProgress(rw, progress) != kProgressRead) {
    if (progress.pieces != 0) abort();
    return 0;
  }
  if (!LuRingLayout::IsLegalTotal(progress.pieces)) abort();
  LuRingLayout layout(progress.pieces);
  for (int r = 0; r < kMaxRings; ++r)
    for (int c = 0; c < kMaxColumns; ++c) {
      if (!progress.present[r][c]) continue;
      if (r >= layout.Rings() || c >= layout.GetPieceCount(r)) abort();
      const Lu3DTransformation& t = progress.orientation[r][c];
      if (!std::isfinite(t.m00 + t.m11 + t.m22) || t.tx != 0 || t.ty != 0 || t.tz != 0) abort();
    }
  Lustring text = PuzzleProgressText(progress, "puzzles/f.rxp", "f", 0);
  LuPuzzleProgress again;
  if (ReadPuzzleProgress(SDL_RWFromConstMem(text.c_str(), static_cast<int>(text.length())), again) != kProgressRead)
    abort();
  if (PuzzleProgressText(again, "puzzles/f.rxp", "f", 0) != text) abort();
  return 0;
}
