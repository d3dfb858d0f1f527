#include "graphics/font.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "graphics/canvas3d.h"
#include "graphics/gl_check.h"
#include "graphics/opengl_canvas3d.h"
#include "graphics/texture_cache.h"

// ---------------------------------------------------------------------------
// LuFont: the defaults of the interface.

void LuFont::Draw(LuCanvas&, int, int, const LuFill&, const char*, bool, unsigned int, unsigned int, bool) {}

short LuFont::TextAdvance(const char* text, unsigned int start, unsigned int length) {
  return TextWidth(text, start, length);
}

short LuFont::MaxFit(int maxWidth, const char* text, unsigned int start, unsigned int length) {
  // Past the end of the text (NUL) every longer span measures the same, so
  // once the whole text fits all of length does: the answer is known there,
  // without measuring up to 2^31 - 1 spans of a text given with the whole
  // length.
  if (!text) return static_cast<short>(maxWidth >= 0 ? length : 0);
  unsigned int n = 0;
  while (n < length && TextWidth(text, start, n + 1) <= maxWidth) {
    ++n;
    if (text[start + n - 1] == 0) return static_cast<short>(length);
  }
  return static_cast<short>(n);
}

int LuFont::GetNHeight() { return ascent; }
int LuFont::GetnHeight() { return ascent; }
int LuFont::GetLeftBearing(unsigned short) { return 0; }
unsigned int LuFont::GetMemoryUsage() { return 0; }

void LuFont::DrawWithEllipses(short maxWidth, LuCanvas& canvas, int x, int y, const LuColor& colour, const char* text,
                              bool knockOut, unsigned int start, unsigned int length, bool rightToLeft) {
  LuFill fill(colour);
  if (TextWidth(text, start, length) > maxWidth) {
    short n = MaxFit(maxWidth - TextWidth("...", 0, kAllText), text, start, length);
    if (n < 0) n = 0;
    Draw(canvas, x, y, fill, text, knockOut, start, static_cast<unsigned int>(n), rightToLeft);
    Draw(canvas, x + TextWidth(text, start, static_cast<unsigned int>(n)), y, fill, "...", knockOut, 0, kAllText,
         false);
  } else {
    Draw(canvas, x, y, fill, text, knockOut, start, length, rightToLeft);
  }
}

// ---------------------------------------------------------------------------
// LuBitmapFont: lookup and measuring.

LuBitmapFont::LuBitmapFont() : border(0), rangeCount(0), variantCount(0), version(4) {
  for (auto& table : ranges) table = nullptr;
}

LuBitmapFont::LuBitmapFont(SDL_RWops* rw, bool closeStream) : LuBitmapFont() {
  if (!rw) return;
  Read(rw);
  if (closeStream) SDL_RWclose(rw);
}

LuBitmapFont::~LuBitmapFont() { Clear(); }

void LuBitmapFont::Clear() {
  for (auto& table : ranges) {
    if (!table) continue;
    for (uint32_t i = 0; i < rangeCount; ++i) delete table[i];
    delete[] table;
    table = nullptr;
  }
  rangeCount = 0;
  variantCount = 0;
  atlas.Release();
}

void LuBitmapFont::SetLayout(unsigned int variants, unsigned int rangesPerVariant) {
  Clear();
  if (variants > kMaxVariants) variants = kMaxVariants;
  rangeCount = rangesPerVariant;
  variantCount = static_cast<uint16_t>(variants);
  for (unsigned int v = 0; v < variants; ++v) ranges[v] = new LuFontGlyphRange*[rangeCount]();
}

void LuBitmapFont::SetRange(unsigned int variant, unsigned int index, LuFontGlyphRange* range) {
  if (variant >= variantCount || index >= rangeCount) {
    delete range;
    return;
  }
  delete ranges[variant][index];
  ranges[variant][index] = range;
}

LuFontGlyph* LuBitmapFont::GetGlyph(unsigned short code, unsigned short variant) {
  if (variant >= variantCount || !ranges[variant]) return nullptr;
  LuFontGlyphRange** table = ranges[variant];
  for (uint32_t i = 0; i < rangeCount; ++i) {
    if (!table[i]) continue;
    LuFontGlyph* g = table[i]->Get(code);
    if (g) return g;
  }
  return nullptr;
}

LuFontGlyph* LuBitmapFont::GetGlyphOrSquare(unsigned short code, unsigned short variant) {
  LuFontGlyph* g = GetGlyph(code, variant);
  if (!g && code >= 33) g = GetGlyph(128, variant);
  return g;
}

LuFontGlyph* LuBitmapFont::GetGlyphOrSquare(const char* text, unsigned int, unsigned int& index,
                                            unsigned short variant) {
  unsigned char code = static_cast<unsigned char>(text[index]);
  ++index;
  return GetGlyphOrSquare(code, variant);
}

int LuBitmapFont::GetNegativeLeftBearing(const char* text, unsigned int start) {
  if (!text || text[start] == 0) return 0;
  LuFontGlyph* g = GetGlyphOrSquare(static_cast<unsigned char>(text[start]), 0);
  if (g && g->leftBearing < 0) return -g->leftBearing * 64;
  return 0;
}

int LuBitmapFont::Advance(const LuFontGlyph* glyph) const {
  return variantCount == 1 ? (glyph->advance26 & ~63) : glyph->advance26;
}

int LuBitmapFont::TrackingStep() const {
  if (tracking == 0) return 0;
  return static_cast<int>(static_cast<int64_t>(tracking) * (height - 2 * border) * 64 / 1000);
}

template <class Visit>
int LuBitmapFont::WalkGlyphs(const char* text, unsigned int start, unsigned int length, int pen, Visit visit,
                             bool drawn, bool rightToLeft) {
  const int step = TrackingStep();
  for (unsigned int n = 0; n < length; ++n) {
    unsigned int index = start + n;
    if (text[index] == 0) break;
    // Drawing picks the rendering made for the pen's fraction of a pixel.
    const unsigned short variant = drawn ? static_cast<unsigned short>((variantCount * (pen & 63)) >> 6) : 0;
    LuFontGlyph* g = GetGlyphOrSquare(text, length, index, variant);
    if (!g) break;
    if (n > 0) pen += step;
    if (rightToLeft) pen -= Advance(g);
    if (!visit(n, g, pen)) return pen;
    if (!rightToLeft) pen += Advance(g);
  }
  return pen;
}

short LuBitmapFont::TextWidth(const char* text, unsigned int start, unsigned int length) {
  if (!text || length == 0) return 0;
  int right = 0;
  int pen =
      WalkGlyphs(text, start, length, GetNegativeLeftBearing(text, start), [&](unsigned int, LuFontGlyph* g, int at) {
        right = std::max(right, at + (g->leftBearing + g->advance) * 64);
        return true;
      });
  return static_cast<short>((std::max(pen, right) + 63) >> 6);
}

short LuBitmapFont::TextAdvance(const char* text, unsigned int start, unsigned int length) {
  if (!text) return 0;
  int pen = WalkGlyphs(text, start, length, 0, [](unsigned int, LuFontGlyph*, int) { return true; });
  return static_cast<short>((pen + 63) >> 6);
}

short LuBitmapFont::MaxFit(int maxWidth, const char* text, unsigned int start, unsigned int length) {
  if (!text) return static_cast<short>(length);
  const int limit = maxWidth * 64;
  int right = 0;
  long long fit = -1;  // the first glyph that does not fit, if any
  WalkGlyphs(text, start, length, 0, [&](unsigned int n, LuFontGlyph* g, int at) {
    right = std::max(right, at + (g->leftBearing + g->advance) * 64);
    if (right > limit || at + Advance(g) > limit) {
      fit = n;
      return false;
    }
    return true;
  });
  return static_cast<short>(fit >= 0 ? fit : static_cast<long long>(length));
}

int LuBitmapFont::GetNHeight() {
  LuFontGlyph* g = GetGlyphOrSquare('N', 0);
  return g ? ascent - g->top : ascent;
}

int LuBitmapFont::GetnHeight() {
  LuFontGlyph* g = GetGlyphOrSquare('n', 0);
  return g ? ascent - g->top : ascent;
}

int LuBitmapFont::GetLeftBearing(unsigned short code) {
  LuFontGlyph* g = GetGlyph(code, 0);
  return g ? g->leftBearing : 0;
}

unsigned int LuBitmapFont::GetMemoryUsage() {
  unsigned int total = 0;
  for (unsigned int v = 0; v < variantCount; ++v) {
    if (!ranges[v]) continue;
    for (uint32_t i = 0; i < rangeCount; ++i) {
      LuFontGlyphRange* r = ranges[v][i];
      if (!r) continue;
      for (unsigned int k = 0; k < r->Count(); ++k) {
        const LuFontGlyph* g = r->glyphs[k];
        if (g) total += static_cast<unsigned int>(g->BitmapWidth() * g->BitmapHeight());
      }
    }
  }
  if (atlas) total += static_cast<unsigned int>(atlas->w * atlas->h);
  return total;
}

// ---------------------------------------------------------------------------
// The OpenGL atlas.

namespace {

// Calls f(glyph) for every glyph with a bitmap, in the order variant,
// range, code.
template <class F>
void ForEachBitmapGlyph(LuBitmapFont& font, F f) {
  for (unsigned int v = 0; v < font.variantCount; ++v) {
    if (!font.ranges[v]) continue;
    for (uint32_t i = 0; i < font.rangeCount; ++i) {
      LuFontGlyphRange* r = font.ranges[v][i];
      if (!r) continue;
      for (unsigned int k = 0; k < r->Count(); ++k) {
        LuFontGlyph* g = r->glyphs[k];
        if (g && g->bitmap) f(g);
      }
    }
  }
}

unsigned int CeilDiv(unsigned long long a, unsigned long long b) { return static_cast<unsigned int>((a + b - 1) / b); }

}  // namespace

void LuBitmapFont::CreateTexture() {
  if (atlas) return;
  unsigned long long total = 0;
  int maxW = 0;
  ForEachBitmapGlyph(*this, [&](LuFontGlyph* g) {
    total += static_cast<unsigned long long>(g->bitmap->w) + 2;
    maxW = std::max(maxW, g->bitmap->w);
  });
  if (total == 0) return;
  const int cellH = std::max(ascent + descent + 2, 1);
  const int rowStep = cellH + 2;

  // Wide enough for the widest glyph, and about square: the row estimate
  // allows up to maxW wasted pixels at the end of every row.
  unsigned int W = 32;
  for (;;) {
    unsigned int r1 = CeilDiv(total, W);
    unsigned int r2 = CeilDiv(static_cast<unsigned long long>(r1) * maxW + total, W);
    unsigned int rows = CeilDiv(static_cast<unsigned long long>(r2) * maxW + total, W);
    if (W >= static_cast<unsigned int>(maxW) && static_cast<unsigned long long>(cellH) * rows <= W) break;
    if (W >= (1u << 15)) return;  // far beyond any texture
    W *= 2;
  }

  // Place every glyph first to learn the height the rows take.
  int x = 0, y = 0;
  ForEachBitmapGlyph(*this, [&](LuFontGlyph* g) {
    if (x + g->bitmap->w > static_cast<int>(W)) {
      x = 0;
      y += rowStep;
    }
    g->cell = LuRect{x, y, static_cast<uint32_t>(g->bitmap->w), static_cast<uint32_t>(cellH)};
    x += g->bitmap->w + 2;
  });
  const int atlasH = y + rowStep;
  SDL_Surface* s = CreateSurface(static_cast<int>(W), atlasH, kSurface8Bit);
  if (!s) return;
  atlas = LuSurfacePtr(s);

  // Copy the coverage: row r of the bitmap goes to row cell.y + top + r
  // (cell.y - 2 + r for glyphs reaching more than two rows above the line
  // box), clipped to the atlas.
  ForEachBitmapGlyph(*this, [&](LuFontGlyph* g) {
    SDL_Surface* b = g->bitmap;
    int y0 = g->top < -2 ? g->cell.y - 2 : g->cell.y + g->top;
    for (int r = 0; r < b->h; ++r) {
      int ay = y0 + r;
      if (ay < 0 || ay >= s->h) continue;
      std::memcpy(static_cast<unsigned char*>(s->pixels) + static_cast<ptrdiff_t>(ay) * s->pitch + g->cell.x,
                  static_cast<unsigned char*>(b->pixels) + static_cast<ptrdiff_t>(r) * b->pitch,
                  static_cast<size_t>(b->w));
    }
  });
}

// ---------------------------------------------------------------------------
// Drawing.
//
// Both paths take the same walk (WalkGlyphs with the drawn variants and the
// direction); only what is done with each glyph differs: a cell of the
// atlas drawn through the canvas, or the coverage composed into the text
// buffer by one of the painters below.

namespace {

// Painters of the software text buffer: the buffer pixel that coverage k
// makes of the pixel old at buffer column bc, row br.

// The colour word with alpha k (combined with what is there).
struct ColourPaint {
  static constexpr bool kBox = false;
  Uint32 colour;
  Uint32 operator()(Uint32 old, Uint32 k, int, int) const { return old | k | colour; }
};

// The pattern's colour, tiled from (bx, by), with alpha k.
struct PatternPaint {
  static constexpr bool kBox = false;
  SDL_Surface* pattern;
  int bx, by;
  Uint32 alphaMask;
  Uint32 operator()(Uint32 old, Uint32 k, int bc, int br) const {
    const int pc = (bx + bc) % pattern->w;
    const int pr = (by + br) % pattern->h;
    const Uint32 p = *reinterpret_cast<Uint32*>(PPointer(pattern, pr, pc));
    return old | k | (p & ~alphaMask);
  }
};

// Knocked out of a box of the colour: alpha 255 - k, and the glyph's
// columns above and below its bitmap are the box too.
struct KnockOutPaint {
  static constexpr bool kBox = true;
  Uint32 colour;
  Uint32 operator()(Uint32, Uint32 k, int, int) const { return (255 - k) | colour; }
  Uint32 Box() const { return colour | 255; }
};

// Composes glyph g with its first column at buffer column px into the w x
// bufH buffer: rows from the glyph's top, cut to the buffer; columns cut to
// w; negative rows and columns skipped.
template <class Paint>
void ComposeGlyph(SDL_Surface* buf, int w, int bufH, LuFontGlyph const& g, int px, Paint const& paint) {
  SDL_Surface* b = g.bitmap;
  const int rows = std::min(b->h, bufH - g.top);
  const int cols = std::min(b->w, w - px);
  for (int r = 0; r < rows; ++r) {
    const int br = g.top + r;
    if (br < 0) continue;
    const unsigned char* src = static_cast<unsigned char*>(b->pixels) + static_cast<ptrdiff_t>(r) * b->pitch;
    Uint32* dst = reinterpret_cast<Uint32*>(PPointer(buf, br, 0));
    for (int c = 0; c < cols; ++c) {
      const int bc = px + c;
      if (bc < 0) continue;
      dst[bc] = paint(dst[bc], src[c], bc, br);
    }
  }
  if constexpr (Paint::kBox) {
    for (int c = 0; c < cols; ++c) {
      const int bc = px + c;
      if (bc < 0) continue;
      for (int br = 0; br < bufH; ++br) {
        if (br >= g.top && br < g.top + b->h) continue;
        *reinterpret_cast<Uint32*>(PPointer(buf, br, bc)) = paint.Box();
      }
    }
  }
}

}  // namespace

void LuBitmapFont::DrawOpenGL(LuCanvas& canvas, int x, int y, const LuFill& fill, const char* text, unsigned int start,
                              unsigned int length, bool rightToLeft) {
  LU_GL_CHECK(glColor3ub(fill.colour.r, fill.colour.g, fill.colour.b));
  const LuRect visible = canvas.GetClipRect();
  WalkGlyphs(
      text, start, length, 0,
      [&](unsigned int, LuFontGlyph* g, int pen) {
        if (!g->bitmap) return true;
        LuRect dest{x + (pen >> 6) + g->leftBearing, y - ascent, g->cell.w, g->cell.h};
        LuRect meet;
        if (LuCanvas::IntersectRect(&dest, &visible, &meet)) canvas.DrawRect(atlas, g->cell, dest);
        return true;
      },
      true, rightToLeft);
  LU_GL_CHECK(glColor3ub(255, 255, 255));
}

void LuBitmapFont::Draw(LuCanvas& canvas, int x, int y, const LuFill& fill, const char* text, bool knockOut,
                        unsigned int start, unsigned int length, bool rightToLeft) {
  const bool openGL = Lu3DCanvas::UseOpenGL() && canvas.IsOpenGL();
  if (openGL) {
    if (!atlas) CreateTexture();
    if (atlas && !LuSurfaceInfo::IsTexture(atlas)) {
      unsigned int tw = 16, th = 16;
      unsigned int id = Lu3DOpenGLCanvas::CreateTexture(atlas, tw, th);
      if (id != kNoTexture) LuSurfaceInfo::SetTexture(atlas, id);
    }
  }
  if (!text) return;
  if (openGL) {
    if (atlas) DrawOpenGL(canvas, x, y, fill, text, start, length, rightToLeft);
    return;
  }

  // Software: compose the text in the buffer, then draw the buffer.
  int w = TextWidth(text, start, length);
  const int nlb = GetNegativeLeftBearing(text, start);
  int pen = rightToLeft ? w * 64 : 0;
  const int left = rightToLeft ? x - w : x - (nlb >> 6);
  if (!rightToLeft) {
    pen = nlb;
    const LuRect visible = canvas.GetClipRect();
    const int room = visible.x + static_cast<int>(visible.w) - left;
    if (room < w) w = room;
  }
  if (w < 1) return;

  const int bufH = ascent + descent + 2;
  if (bufH < 1) return;
  const Uint32 colourWord = static_cast<Uint32>(fill.colour.r) << 24 | static_cast<Uint32>(fill.colour.g) << 16 |
                            static_cast<Uint32>(fill.colour.b) << 8;
  int cleared;  // columns cleared (and filled for knock-out)
  if (textBuffer && textBuffer->w >= w && textBuffer->h == bufH) {
    // Columns 0 to w + 2, within the buffer.
    cleared = std::min(w + 3, textBuffer->w);
    for (int r = 0; r < bufH; ++r) std::memset(PPointer(textBuffer, r, 0), 0, static_cast<size_t>(cleared) * 4);
  } else {
    SDL_Surface* s = CreateSurface(w, bufH, kSurfaceRGBA);
    if (!s) return;
    textBuffer = LuSurfacePtr(s);
    cleared = w;
    for (int r = 0; r < bufH; ++r) std::memset(PPointer(s, r, 0), 0, static_cast<size_t>(w) * 4);
  }
  SDL_Surface* buf = textBuffer;
  if (knockOut) {
    for (int r = 0; r < bufH; ++r) {
      Uint32* row = reinterpret_cast<Uint32*>(PPointer(buf, r, 0));
      for (int c = 0; c < cleared; ++c) row[c] = colourWord | 255;
    }
  }

  // The pattern, when there is a usable one (a 32-bit surface with pixels).
  SDL_Surface* pattern = nullptr;
  int bx = 0, by = 0;
  Uint32 patternAlpha = 0;
  if (fill.pattern && fill.surface && fill.surface->w > 0 && fill.surface->h > 0 &&
      fill.surface->format->BytesPerPixel == 4 && fill.surface->pixels) {
    pattern = fill.surface;
    patternAlpha = pattern->format->Amask;
    bx = (left - fill.patternX) % pattern->w;
    if (bx < 0) bx += pattern->w;
    by = (y - ascent - fill.patternY) % pattern->h;
    if (by < 0) by += pattern->h;
  }

  auto compose = [&](auto const& paint) {
    WalkGlyphs(
        text, start, length, pen,
        [&](unsigned int, LuFontGlyph* g, int at) {
          if (g->bitmap) ComposeGlyph(buf, w, bufH, *g, (at >> 6) + g->leftBearing, paint);
          return true;
        },
        true, rightToLeft);
  };
  if (knockOut)
    compose(KnockOutPaint{colourWord});
  else if (pattern)
    compose(PatternPaint{pattern, bx, by, patternAlpha});
  else
    compose(ColourPaint{colourWord});

  Lu3DCanvas::RefreshTexture(buf, false);
  LuRect source{0, 0, static_cast<uint32_t>(w), static_cast<uint32_t>(bufH)};
  LuRect dest{left, y - ascent, static_cast<uint32_t>(w), static_cast<uint32_t>(bufH)};
  canvas.DrawRect(buf, source, dest);
}
