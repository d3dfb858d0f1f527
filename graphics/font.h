// Fonts: the measuring and drawing interface every text of the system goes
// through (LuFont), and its working implementation over bitmap font files
// (LuBitmapFont): pre-rendered 8-bit coverage glyphs kept in code ranges,
// optionally several times over (variants), each variant rendered at its
// own sub-pixel offset, so that with V variants text is placed in steps of
// 1/V pixel. Widths are measured in 26.6 fixed point (1/64 pixel) and
// returned in whole pixels.
//
// Software drawing composes the whole string in a buffer owned by the font
// and draws that once through the canvas (so the canvas's transformation
// and opacity apply to text as to an image); on an OpenGL canvas every
// glyph is drawn from one alpha texture atlas in the shared texture cache.
//
// Bitmap font file (little-endian), version 4:
//   version 4, ascent, descent, gap, range count R, variant count V (4 bytes
//   each; only the low 16 bits of V count), then V x R range records:
//   first code (2), last code (2), and last - first + 1 glyph records:
//   code (2), advance (4, low 16 bits signed), advance in 26.6 (4), left
//   bearing (4), top (4), height h (4), width w (4), w x h coverage bytes.
// Version 3 has a longer header, one variant, a glyph count per range and
// glyphs that may be run-length compressed (see font_file.cpp).
#ifndef LUMORA_GRAPHICS_FONT_H
#define LUMORA_GRAPHICS_FONT_H

#include <SDL/SDL.h>

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "graphics/canvas.h"
#include "graphics/fill.h"
#include "graphics/geometry.h"
#include "graphics/surface.h"

// The text length meaning "all of it" (2^31 - 1).
const unsigned int kAllText = 0x7FFFFFFFu;

class LuFont {
 public:
  int32_t height;    // line height
  int32_t ascent;    // top of the line box to the baseline
  int32_t descent;   // baseline to the bottom of the line box
  int32_t gap;       // extra line spacing
  int32_t tracking;  // extra space between characters, thousandths of the height
  Lustring name;

  LuFont() : height(0), ascent(0), descent(0), gap(0), tracking(0) {}
  virtual ~LuFont() {}

  // y is the baseline; x is where the text starts (or ends, right to left).
  virtual void Draw(LuCanvas& canvas, int x, int y, const LuFill& fill, const char* text, bool knockOut,
                    unsigned int start, unsigned int length, bool rightToLeft);
  virtual short TextAdvance(const char* text, unsigned int start, unsigned int length);
  virtual short TextWidth(const char* text, unsigned int start, unsigned int length) = 0;
  // The number of characters from start that fit in maxWidth pixels.
  virtual short MaxFit(int maxWidth, const char* text, unsigned int start, unsigned int length);
  virtual int GetNHeight();  // height of a capital
  virtual int GetnHeight();  // x-height
  virtual int GetLeftBearing(unsigned short code);
  virtual unsigned int GetMemoryUsage();

  // Draws the text with a plain colour, ending it in "..." (never split)
  // when it is wider than maxWidth.
  void DrawWithEllipses(short maxWidth, LuCanvas& canvas, int x, int y, const LuColor& colour, const char* text,
                        bool knockOut, unsigned int start, unsigned int length, bool rightToLeft);
};

class LuFontGlyph {
 public:
  int32_t advance;      // whole pixels
  int32_t advance26;    // 26.6 fixed point
  int32_t leftBearing;  // pen position to the bitmap's first column
  int32_t top;          // ascent line down to the bitmap's first row
  LuRect cell;          // the glyph's cell in the atlas, once made
  LuSurfacePtr bitmap;  // 8-bit coverage (format kSurfaceGlyphData); null for blank glyphs

  LuFontGlyph() : advance(0), advance26(0), leftBearing(0), top(0) {}
  // Reads the record after its code; false (and an SDL error) when the
  // stream ends early or the record is unusable.
  bool ReadData(SDL_RWops* rw, unsigned int version);
  // Writes code and record (version 3: uncompressed or run-length data).
  bool Write(SDL_RWops* rw, unsigned short code, unsigned int version, bool compress) const;

  LuFontGlyph(const LuFontGlyph&) = delete;
  LuFontGlyph& operator=(const LuFontGlyph&) = delete;

  int BitmapWidth() const { return bitmap ? bitmap->w : 0; }
  int BitmapHeight() const { return bitmap ? bitmap->h : 0; }
};

class LuFontGlyphRange {
 public:
  unsigned short first, last;
  LuFontGlyph** glyphs;  // last - first + 1 entries, null where no glyph; owned

  // An empty range (no table; first > last).
  LuFontGlyphRange() : first(1), last(0), glyphs(nullptr) {}
  // A range whose every entry is a new empty glyph, or null with
  // emptyGlyphs false. first > last makes no table.
  LuFontGlyphRange(unsigned short firstCode, unsigned short lastCode, bool emptyGlyphs = true);
  ~LuFontGlyphRange();

  LuFontGlyphRange(const LuFontGlyphRange&) = delete;
  LuFontGlyphRange& operator=(const LuFontGlyphRange&) = delete;

  unsigned int Count() const { return glyphs ? static_cast<unsigned int>(last - first) + 1 : 0; }
  LuFontGlyph* Get(unsigned short code) const {
    return glyphs && code >= first && code <= last ? glyphs[code - first] : nullptr;
  }
  // Stores glyph at code (deleting any glyph there); a code outside the
  // range deletes the glyph.
  void Set(unsigned short code, LuFontGlyph* glyph);
};

class LuBitmapFont : public LuFont {
 public:
  static const unsigned int kMaxVariants = 4;
  // The widest range a file may declare (last - first).
  static const unsigned int kMaxRangeSpan = 24576;

  LuSurfacePtr atlas;  // 8-bit glyph atlas for OpenGL, made on first use
  int32_t border;      // the tracking step uses height - 2 x border
  uint32_t rangeCount;
  // One table of rangeCount ranges per variant; null beyond variantCount.
  LuFontGlyphRange** ranges[kMaxVariants];
  uint16_t variantCount;
  uint32_t version;
  LuSurfacePtr textBuffer;  // the offscreen buffer reused by Draw

  // An empty font (no ranges, no variants).
  LuBitmapFont();
  // Reads the file when rw is not null; closes it afterwards when asked,
  // also after a failed read. A file that cannot be read leaves an empty
  // font (IsEmpty) and the reason in SDL_GetError.
  LuBitmapFont(SDL_RWops* rw, bool closeStream);
  ~LuBitmapFont() override;

  LuBitmapFont(const LuBitmapFont&) = delete;
  LuBitmapFont& operator=(const LuBitmapFont&) = delete;

  // Replaces the font by the one in the stream; false (empty font, SDL
  // error set) for an unknown version, a truncated or inconsistent file.
  bool Read(SDL_RWops* rw);
  // Writes the font as a version-4 file (or, with version 3, variant 0 as a
  // version-3 file with run-length compressed glyphs); false on a write
  // error. Closes the stream when asked.
  bool Write(SDL_RWops* rw, bool closeStream, unsigned int fileVersion = 4) const;

  bool IsEmpty() const { return variantCount == 0 || rangeCount == 0; }

  // Makes the font's structure for building it in code: variants x ranges
  // empty range tables, all null (fill them with SetRange).
  void SetLayout(unsigned int variants, unsigned int rangesPerVariant);
  // Stores a range (owned from then on) at the given place of the tables.
  void SetRange(unsigned int variant, unsigned int index, LuFontGlyphRange* range);

  void Draw(LuCanvas& canvas, int x, int y, const LuFill& fill, const char* text, bool knockOut, unsigned int start,
            unsigned int length, bool rightToLeft) override;
  short TextAdvance(const char* text, unsigned int start, unsigned int length) override;
  short TextWidth(const char* text, unsigned int start, unsigned int length) override;
  short MaxFit(int maxWidth, const char* text, unsigned int start, unsigned int length) override;
  int GetNHeight() override;
  int GetnHeight() override;
  int GetLeftBearing(unsigned short code) override;
  unsigned int GetMemoryUsage() override;
  virtual LuFontGlyph* GetGlyph(unsigned short code, unsigned short variant);

  // GetGlyph, with the glyph of code 128 standing in for missing printable
  // characters (codes from 33).
  LuFontGlyph* GetGlyphOrSquare(unsigned short code, unsigned short variant);
  // Looks up the byte at text[index] and advances index.
  LuFontGlyph* GetGlyphOrSquare(const char* text, unsigned int length, unsigned int& index, unsigned short variant);
  // 26.6: minus the left bearing of the character at text[start] when it is
  // negative, else 0.
  int GetNegativeLeftBearing(const char* text, unsigned int start);

  // Builds the glyph atlas (once) and sets every glyph's cell.
  void CreateTexture();

 private:
  void Clear();
  // The 26.6 advance a glyph moves the pen by.
  int Advance(const LuFontGlyph* glyph) const;
  int TrackingStep() const;
  // Walks text[start, start + length) glyph by glyph, up to its NUL or the
  // first glyph the font lacks. visit(n, glyph, pen) gets the glyph's place
  // in the run and the 26.6 pen at its origin (tracking applied) and returns
  // false to stop there. Returns the pen after the last glyph walked.
  // Measuring reads variant 0; drawn, each glyph's variant follows the pen's
  // fraction, and right to left the pen moves back over a glyph before it
  // is visited instead of past it after.
  template <class Visit>
  int WalkGlyphs(const char* text, unsigned int start, unsigned int length, int pen, Visit visit, bool drawn = false,
                 bool rightToLeft = false);
  void DrawOpenGL(LuCanvas& canvas, int x, int y, const LuFill& fill, const char* text, unsigned int start,
                  unsigned int length, bool rightToLeft);
};

#endif
