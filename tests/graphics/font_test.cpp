/*
 * Checks LuBitmapFont from end to end: writing and reading file versions 3 and 4, measuring text,
 * composing it in software and packing the glyph atlas. Fonts come from MakeTestFont or are built
 * byte by byte with Bytes, and pass through WriteFont and ReadFont over memory streams. The
 * drawing tests turn OpenGL off, so the font composes text in its textBuffer and hands that to a
 * RecordingCanvas, which copies the pixels for inspection. Many expected numbers rest on the test
 * font (ascent 6, descent 2, a handful of glyphs), so changing it shifts widths, file sizes, atlas
 * positions and digests together.
 */
#include "graphics/font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/canvas3d.h"
#include "support/null_canvas.h"
#include "support/scoped_global.h"
#include "test_font.h"

namespace {

// A software canvas that records every image drawn, with a copy of the
// source pixels.
class RecordingCanvas : public testsupport::NullCanvas {
 public:
  // The pixels are copied because the font composes its next text in the same buffer. The image
  // pointer serves for identity checks; what it points to may have changed by the time a test
  // looks.
  struct Call {
    SDL_Surface* image;
    LuRect source, destination;
    std::vector<uint32_t> pixels;  // source rectangle, row after row
    // Coordinates are relative to the source rectangle, and rows follow each other without pitch
    // padding: with source.w 6, At(1, 2) is pixels[13]. Nothing checks the bounds.
    uint32_t At(int x, int y) const { return pixels[y * source.w + x]; }
  };
  std::vector<Call> calls;

  // The default is wide enough that the short texts drawn near the left are not clipped; the
  // clipping cases pass a narrower rectangle.
  explicit RecordingCanvas(LuRect r = LuRect(0, 0, 200, 100)) : NullCanvas(r) {}

  using NullCanvas::DrawRect;
  // The using line above keeps the base class's other DrawRect overloads visible, which this
  // override would otherwise hide. Pixels are read as 32-bit values, so the image must have four
  // bytes per pixel and the source rectangle must lie inside it.
  void DrawRect(SDL_Surface* image, const LuRect& source, const LuRect& destination) override {
    Call c{image, source, destination, {}};
    for (uint32_t y = 0; y < source.h; ++y)
      for (uint32_t x = 0; x < source.w; ++x)
        c.pixels.push_back(*reinterpret_cast<uint32_t*>(PPointer(image, source.y + y, source.x + x)));
    calls.push_back(c);
  }
};

// The memory stream cannot grow, so a font that needs more than 65536 bytes fails the Write check
// instead of enlarging the buffer.
std::vector<unsigned char> WriteFont(const LuBitmapFont& font, unsigned int version) {
  std::vector<unsigned char> buffer(1 << 16);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  long start = SDL_RWtell(rw);
  EXPECT_TRUE(font.Write(rw, false, version));
  // The stream must still be open here, since its position gives the file's length; that is why
  // Write gets false. The unused tail is cut off, so callers can compare bytes.size() with an
  // exact figure.
  buffer.resize(static_cast<size_t>(SDL_RWtell(rw) - start));
  SDL_RWclose(rw);
  return buffer;
}

// The font is returned even when Read fails, so that callers can check that a refused file leaves
// it empty. Pass ok to learn the result; without it a failure goes unnoticed.
std::unique_ptr<LuBitmapFont> ReadFont(const std::vector<unsigned char>& bytes, bool* ok = nullptr) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  std::unique_ptr<LuBitmapFont> font(new LuBitmapFont());
  bool result = font->Read(rw);
  SDL_RWclose(rw);
  if (ok) *ok = result;
  return font;
}

// Coverage without the surface's row padding, so two glyphs compare equal even if their surfaces
// have different pitches.
std::vector<unsigned char> BitmapBytes(const LuFontGlyph* g) {
  std::vector<unsigned char> out;
  for (int r = 0; r < g->BitmapHeight(); ++r)
    for (int c = 0; c < g->BitmapWidth(); ++c)
      out.push_back(static_cast<unsigned char*>(g->bitmap->pixels)[r * g->bitmap->pitch + c]);
  return out;
}

// Little-endian byte builder for hand-made files.
struct Bytes {
  std::vector<unsigned char> d;
  // Each builder method returns the object itself, so a record can be written as one chain in file
  // order.
  Bytes& u8(unsigned v) {
    d.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  // u8 keeps just the low eight bits, so the value needs no masking: u16(300) appends 44 and then
  // 1.
  Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
  Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Bytes& zeros(int n) {
    while (n-- > 0) u8(0);
    return *this;
  }
  Bytes& raw(std::initializer_list<unsigned> b) {
    for (unsigned v : b) u8(v);
    return *this;
  }
  // A version-4 glyph record.
  Bytes& glyph4(unsigned code, int adv, int w, int h, unsigned char value) {
    // 26 bytes precede the coverage: code, advance in pixels, the same advance in 1/64 pixel, two
    // zero words, then height before width. glyph4(65, 4, 2, 2, 50) thus appends 26 + 4 = 30
    // bytes.
    u16(code).u32(adv).u32(adv * 64).u32(0).u32(0).u32(h).u32(w);
    for (int i = 0; i < w * h; ++i) u8(value);
    return *this;
  }
  // A version-3 header with the given range count.
  Bytes& header3(int ascent, int descent, uint32_t ranges) {
    // The words 2 and 1 are each followed by that many zero bytes. The broken-file table puts
    // 0xFFFFFFF0 in the place of the first, so that skipping runs past the end of the data.
    u32(3).zeros(3).u32(2).zeros(2).u32(1).zeros(1).zeros(2 + 4 + 4 + 1 + 20 + 1);
    return u32(ascent).u32(descent).u32(0).zeros(8).u32(ranges);
  }
};

class BitmapFontTest : public ::testing::Test {
 protected:
  // Each test gets a font of its own, which is why tests may change advances, remove glyphs or set
  // tracking in place without affecting one another.
  void SetUp() override { font = MakeTestFont(); }
  // The drawing tests set this global to false and do not put it back themselves.
  testsupport::ScopedGlobal<bool> openGL{Lu3DCanvas::sUseOpenGL};
  std::unique_ptr<LuBitmapFont> font;
};

}  // namespace

// ---------------------------------------------------------------------------
// Files

TEST_F(BitmapFontTest, Version4RoundTripKeepsEveryGlyphExactly) {
  // Ranges are indexed by variant first and range second, so clearing 'B' in ranges[1][0] touches
  // the second variant alone. Its 2 x 2 bitmap goes missing from the file, which is why the
  // expected size has 58 coverage bytes for the first variant and 54 for the second.
  std::unique_ptr<LuBitmapFont> two = MakeTestFont(2);
  two->gap = 3;
  // One missing entry and one blank glyph must come back as they were.
  two->ranges[1][0]->Set('B', nullptr);
  std::vector<unsigned char> bytes = WriteFont(*two, 4);
  // Header, then per variant one range of 97 records of 26 bytes plus the
  // glyphs' coverage, w bytes per row (no row padding).
  EXPECT_EQ(bytes.size(), 24u + 4 + 97 * 26 + 58 + 4 + 97 * 26 + 54);

  bool ok = false;
  std::unique_ptr<LuBitmapFont> back = ReadFont(bytes, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back->version, 4u);
  EXPECT_EQ(back->variantCount, 2);
  EXPECT_EQ(back->rangeCount, 1u);
  EXPECT_EQ(back->ascent, 6);
  EXPECT_EQ(back->descent, 2);
  EXPECT_EQ(back->gap, 3);
  EXPECT_EQ(back->height, 8);
  for (unsigned short v = 0; v < 2; ++v) {
    // The range covers codes 32 to 128; going on to 299 also checks that codes outside it stay
    // null on both sides.
    for (unsigned short code = 0; code < 300; ++code) {
      const LuFontGlyph* a = two->GetGlyph(code, v);
      const LuFontGlyph* b = back->GetGlyph(code, v);
      ASSERT_EQ(a == nullptr, b == nullptr) << code;
      if (!a) continue;
      EXPECT_EQ(a->advance, b->advance);
      EXPECT_EQ(a->advance26, b->advance26);
      EXPECT_EQ(a->leftBearing, b->leftBearing);
      EXPECT_EQ(a->top, b->top);
      EXPECT_EQ(a->BitmapWidth(), b->BitmapWidth());
      EXPECT_EQ(BitmapBytes(a), BitmapBytes(b)) << code;
    }
  }
  // Missing and blank are different states: a missing glyph reads back as null, a blank one as a
  // glyph that has an advance but no bitmap.
  EXPECT_EQ(back->GetGlyph('B', 1), nullptr);
  ASSERT_NE(back->GetGlyph(' ', 0), nullptr);
  EXPECT_FALSE(back->GetGlyph(' ', 0)->bitmap);
}

TEST_F(BitmapFontTest, Version3RoundTripGivesWholePixelsAndNoBearings) {
  // Long runs, a row of all zeros and a full row exercise the run-length code.
  LuFontGlyphRange* extra = new LuFontGlyphRange(300, 301, false);
  extra->Set(300, MakeTestGlyph(9, 9 * 64, 3, 4, 300, 3, [](int r, int c) {
               return static_cast<unsigned char>(r == 1 ? 0 : (r == 2 ? 77 : c / 40));
             }));
  std::unique_ptr<LuBitmapFont> f = MakeTestFont();
  // One variant with two ranges: the first takes over the ordinary test glyphs, the second holds
  // the wide glyph at 300 and leaves 301 unset.
  f->SetLayout(1, 2);
  std::unique_ptr<LuBitmapFont> glyphs = MakeTestFont();
  f->ascent = 6;
  f->descent = 2;
  f->SetRange(0, 0, glyphs->ranges[0][0]);
  // The range now belongs to f. Without clearing this pointer two fonts would hold the same range.
  glyphs->ranges[0][0] = nullptr;
  f->SetRange(0, 1, extra);

  bool ok = false;
  std::unique_ptr<LuBitmapFont> back = ReadFont(WriteFont(*f, 3), &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(back->version, 3u);
  EXPECT_EQ(back->variantCount, 1);
  EXPECT_EQ(back->rangeCount, 2u);
  EXPECT_EQ(back->ascent, 6);
  EXPECT_EQ(back->descent, 2);
  for (unsigned short code : {32, 65, 66, 78, 106, 128, 300}) {
    const LuFontGlyph* a = f->GetGlyph(code, 0);
    const LuFontGlyph* b = back->GetGlyph(code, 0);
    ASSERT_NE(b, nullptr) << code;
    EXPECT_EQ(b->advance, a->advance);
    // Version 3 keeps the advance in whole pixels, so the 1/64 value is rebuilt from it: advance 9
    // gives 576. Bearing and top are not kept, so glyph 300, made with 3 and 4, comes back with
    // zeros.
    EXPECT_EQ(b->advance26, a->advance * 64);
    EXPECT_EQ(b->leftBearing, 0);
    EXPECT_EQ(b->top, 0);
    EXPECT_EQ(BitmapBytes(a), BitmapBytes(b)) << code;
  }
  EXPECT_EQ(back->GetGlyph(301, 0), nullptr);
  EXPECT_EQ(back->GetGlyph('C', 0), nullptr);
}

TEST_F(BitmapFontTest, Version3RunLengthDeltasAndLiteralsStayInsideTheGlyph) {
  Bytes b;
  b.header3(5, 1, 1).u16(65).u16(65).zeros(4).u32(1);
  // Glyph 4 x 3: a run, end of row, a delta, a run, end of row, a literal
  // of 3, then a run far too long for the bitmap and pairs after the end.
  std::vector<unsigned> data = {2, 9, 0, 0, 0, 2, 1, 0, 1, 7, 0, 0, 0, 3, 1, 2, 3, 255, 5, 0, 1, 4, 4};
  // The record is code 65, advance 4, height 3, width 4, a 1 that marks run-length data, and the
  // number of data bytes.
  b.u16(65).u32(4).u32(3).u32(4).u8(1).u32(static_cast<uint32_t>(data.size()));
  for (unsigned v : data) b.u8(v);
  bool ok = false;
  std::unique_ptr<LuBitmapFont> f = ReadFont(b.d, &ok);
  ASSERT_TRUE(ok);
  const LuFontGlyph* g = f->GetGlyph(65, 0);
  ASSERT_NE(g, nullptr);
  // Row by row: the run 2, 9 gives 9 9 and the row end leaves 0 0; the delta 1, 0 skips one column
  // before the 7; the literal gives 1 2 3. The run of 255 fives has one column left and is cut to
  // it, and the pair 4, 4 after the end marker is ignored.
  EXPECT_EQ(BitmapBytes(g), (std::vector<unsigned char>{9, 9, 0, 0, 0, 7, 0, 0, 1, 2, 3, 5}));
}

TEST_F(BitmapFontTest, TruncatedFilesAreRefusedAtEveryLength) {
  for (unsigned int version : {3u, 4u}) {
    std::vector<unsigned char> bytes = WriteFont(*MakeTestFont(), version);
    // Every length is tried through the header and the first records, then every seventh to keep
    // the run short. The full length is left out, since that file is valid.
    for (size_t n = 0; n < bytes.size(); n += (n < 200 ? 1 : 7)) {
      std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
      bool ok = true;
      std::unique_ptr<LuBitmapFont> f = ReadFont(cut, &ok);
      ASSERT_FALSE(ok) << "version " << version << " cut at " << n;
      // A failure part way must not leave the glyphs read so far behind: lookups give null and
      // measuring gives 0.
      EXPECT_TRUE(f->IsEmpty());
      EXPECT_EQ(f->GetGlyph('A', 0), nullptr);
      EXPECT_EQ(f->TextWidth("AB", 0, 2), 0);
    }
  }
}

TEST_F(BitmapFontTest, BrokenFilesAreRefused) {
  // The six-word version 4 header: version, ascent, descent, gap, range count, variant count. The
  // cases vary the last two, or append a glyph record with one bad field.
  auto v4 = [](uint32_t ranges, uint32_t variants) {
    Bytes b;
    b.u32(4).u32(6).u32(2).u32(0).u32(ranges).u32(variants);
    return b;
  };
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"unknown version", Bytes().u32(5).u32(6).u32(2).u32(0).u32(1).u32(1)},
      {"version 0", Bytes().u32(0)},
      {"five variants", v4(1, 5).u16(65).u16(65).glyph4(65, 1, 1, 1, 9)},
      {"more variants in the high bits than allowed", v4(1, 0x00010005)},
      {"huge range count", v4(0x7FFFFFFF, 1).u16(65).u16(65).glyph4(65, 1, 1, 1, 9)},
      {"negative width", v4(1, 1).u16(65).u16(65).u16(65).u32(1).u32(64).u32(0).u32(0).u32(1).u32(0xFFFFFFFF)},
      {"huge width", v4(1, 1).u16(65).u16(65).u16(65).u32(1).u32(64).u32(0).u32(0).u32(1).u32(100000)},
      {"bitmap larger than the data",
       v4(1, 1).u16(65).u16(65).u16(65).u32(1).u32(64).u32(0).u32(0).u32(4000).u32(4000)},
      {"absurd advance", v4(1, 1).u16(65).u16(65).u16(65).u32(1).u32(0x7FFFFFFF).u32(0).u32(0).u32(0).u32(0)},
      {"absurd ascent", Bytes().u32(4).u32(0x7FFFFFFF).u32(2).u32(0).u32(0).u32(1)},
      {"version 3 skip length beyond the data", Bytes().u32(3).zeros(3).u32(0xFFFFFFF0)},
      {"version 3 glyph count beyond the data", Bytes().header3(6, 2, 1).u16(65).u16(90).zeros(4).u32(26)},
      {"version 3 raw data shorter than the bitmap",
       Bytes().header3(6, 2, 1).u16(65).u16(65).zeros(4).u32(1).u16(65).u32(1).u32(2).u32(2).u8(0).u32(3).raw(
           {1, 2, 3})},
  };
  for (Case& c : cases) {
    // SDL keeps its last error text, so without clearing it a message from an earlier case would
    // satisfy the check that this refusal set one.
    SDL_ClearError();
    bool ok = true;
    std::unique_ptr<LuBitmapFont> f = ReadFont(c.file.d, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(f->IsEmpty()) << c.what;
    EXPECT_EQ(f->GetGlyph('A', 0), nullptr) << c.what;
    EXPECT_STRNE(SDL_GetError(), "") << c.what;
  }
}

TEST_F(BitmapFontTest, InvalidRangesAreEmptyAndReadingGoesOn) {
  // Version 4: first > last (no records follow), then a range wider than
  // allowed whose records are passed over, then a good range.
  Bytes b4;
  b4.u32(4).u32(6).u32(2).u32(0).u32(3).u32(1);
  b4.u16(70).u16(60);
  b4.u16(0).u16(24577);
  // All 24578 records must be present: the reader passes over them one by one, and would take the
  // next range from the wrong place if it stopped early.
  for (unsigned code = 0; code <= 24577; ++code) b4.glyph4(code, 1, 0, 0, 0);
  b4.u16(65).u16(66).glyph4(65, 4, 2, 2, 50).glyph4(66, 3, 1, 1, 60);
  // Version 3: more glyphs than the range holds, then a good range.
  Bytes b3;
  b3.header3(6, 2, 2).u16(65).u16(65).zeros(4).u32(2);
  // Two glyphs are announced for a range that holds one code. Both records still have to be
  // consumed for the range of 66 to be found.
  for (int i = 0; i < 2; ++i) b3.u16(65).u32(2).u32(1).u32(1).u8(0).u32(1).u8(9);
  b3.u16(66).u16(66).zeros(4).u32(1).u16(66).u32(3).u32(1).u32(2).u8(0).u32(2).raw({7, 8});

  for (Bytes* b : {&b4, &b3}) {
    SDL_ClearError();
    bool ok = false;
    std::unique_ptr<LuBitmapFont> f = ReadFont(b->d, &ok);
    ASSERT_TRUE(ok);
    // Reading succeeds, yet the message stays behind as the only sign that a range was dropped.
    EXPECT_STREQ(SDL_GetError(), "Error invalid glyph range");
    // Code 65 tells the two files apart: in version 4 it lies in the good range, in version 3 in
    // the one that was dropped.
    EXPECT_EQ(f->GetGlyph(65, 0) != nullptr, b == &b4);
    ASSERT_NE(f->GetGlyph(66, 0), nullptr);
    EXPECT_EQ(f->GetGlyph(66, 0)->advance, 3);
    EXPECT_EQ(f->GetGlyph(0, 0), nullptr);
  }
}

TEST_F(BitmapFontTest, StreamIsClosedWhenAskedAlsoAfterAFailure) {
  // The replacement close function is a plain function pointer, so its lambda cannot capture; the
  // counter and the original function must be static for it to reach them.
  static int closes;
  closes = 0;
  unsigned char bad[4] = {9, 0, 0, 0};
  SDL_RWops* rw = SDL_RWFromConstMem(bad, 4);
  auto realClose = rw->close;
  static decltype(realClose) sReal;
  // Assigned separately from the declaration, because a static's initialiser would run just once
  // even if the test were repeated.
  sReal = realClose;
  rw->close = [](SDL_RWops* c) {
    ++closes;
    return sReal(c);
  };
  LuBitmapFont f(rw, true);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(f.IsEmpty());
  // A null stream with the close flag set must give an empty font rather than be closed.
  LuBitmapFont none(nullptr, true);
  EXPECT_TRUE(none.IsEmpty());
}

// ---------------------------------------------------------------------------
// Measuring

TEST_F(BitmapFontTest, MeasuresWidthsAndAdvances) {
  // Width covers what is painted, advance is where the pen ends. For "jA" the pen moves 2 + 5 = 7;
  // the width adds 2 for the bearing of 'j' and 1 for the bearing of 'A', which makes 10. Strings
  // are split after an escape such as \x01 because a following 'A' or 'B' would be read as another
  // hex digit.
  struct {
    const char* text;
    unsigned int start, length;
    int width, advance;
  } cases[] = {
      {"A", 0, kAllText, 6, 5},   // bearing 1 + advance 5 reaches past the pen
      {"AB", 0, kAllText, 8, 8},  //
      {"BA", 1, 1, 6, 5},         // from start
      {"A B", 0, 3, 10, 10},      // a blank glyph advances
      {"Z", 0, 1, 5, 5},          // missing printable: the square
      {"\x01"
       "A",
       0, 2, 0, 0},  // missing below 33 ends the text
      {"A\x01"
       "B",
       0, 3, 6, 5},          //
      {"A\0B", 0, 3, 6, 5},  // NUL ends the text
      {"AB", 0, 0, 0, 0},    // empty span
      {"j", 0, 1, 4, 2},     // bearing -2 widens by 2
      {"jA", 0, 2, 10, 7},   //
  };
  for (auto& c : cases) {
    EXPECT_EQ(font->TextWidth(c.text, c.start, c.length), c.width) << c.text;
    EXPECT_EQ(font->TextAdvance(c.text, c.start, c.length), c.advance) << c.text;
  }
  EXPECT_EQ(font->TextWidth(nullptr, 0, 5), 0);
  EXPECT_EQ(font->TextAdvance(nullptr, 0, 5), 0);
  // The result is in 1/64 pixel, so a bearing of -2 gives 128. It looks at the first character:
  // 'j' in second place counts for nothing.
  EXPECT_EQ(font->GetNegativeLeftBearing("jA", 0), 128);
  EXPECT_EQ(font->GetNegativeLeftBearing("Aj", 0), 0);
}

TEST_F(BitmapFontTest, OneVariantAdvancesWholePixelsFourKeepTheFraction) {
  // The glyph's whole-pixel advance stays unchanged, so these results can come only from
  // advance26: with one variant each 7.75 is cut to 7, giving 14.
  font->GetGlyph('B', 0)->advance26 = 7 * 64 + 48;  // 7.75 pixels
  EXPECT_EQ(font->TextAdvance("BB", 0, 2), 14);
  std::unique_ptr<LuBitmapFont> four = MakeTestFont(4);
  for (unsigned short v = 0; v < 4; ++v) four->GetGlyph('B', v)->advance26 = 7 * 64 + 48;
  EXPECT_EQ(four->TextAdvance("BB", 0, 2), 16);  // 15.5 rounded up
}

TEST_F(BitmapFontTest, TrackingSpacesCharacters) {
  // Tracking is in thousandths of the height and goes between characters, not after the last: 5 +
  // 4 + 5 = 14. The border is taken off the height on both sides first, so 500 then means 2 pixels
  // and the result is 12.
  font->tracking = 500;  // half the height (8) = 4 pixels
  EXPECT_EQ(font->TextAdvance("AA", 0, 2), 14);
  EXPECT_EQ(font->TextWidth("AA", 0, 2), 15);
  font->border = 2;  // (8 - 4) / 2 = 2 pixels
  EXPECT_EQ(font->TextAdvance("AA", 0, 2), 12);
}

TEST_F(BitmapFontTest, MaxFitCountsTheCharactersThatFit) {
  // One, two and three 'A's are 6, 11 and 16 wide. A width of 11 therefore just holds two, and 10
  // holds one.
  EXPECT_EQ(font->MaxFit(100, "AAA", 0, 3), 3);
  EXPECT_EQ(font->MaxFit(11, "AAA", 0, 3), 2);
  EXPECT_EQ(font->MaxFit(10, "AAA", 0, 3), 1);
  EXPECT_EQ(font->MaxFit(5, "AAA", 0, 3), 0);
  EXPECT_EQ(font->MaxFit(100, "A\0A", 0, 3), 3);  // the text ends first: length
  EXPECT_EQ(font->MaxFit(0, nullptr, 0, 7), 7);
  // The interface's default works through TextWidth.
  EXPECT_EQ(font->LuFont::MaxFit(11, "AAA", 0, 3), 2);
  EXPECT_EQ(font->LuFont::MaxFit(5, "AAA", 0, 3), 0);
  // A whole text given with the whole length: answered at the text's end
  // (length, as a 16-bit value), not after measuring 2^31 - 1 spans.
  EXPECT_EQ(font->LuFont::MaxFit(100, "AAA", 0, kAllText), static_cast<short>(kAllText));
  EXPECT_EQ(font->LuFont::MaxFit(11, "AAA", 0, kAllText), 2);
  EXPECT_EQ(font->LuFont::MaxFit(100, "", 0, kAllText), static_cast<short>(kAllText));
  EXPECT_EQ(font->LuFont::MaxFit(0, nullptr, 0, 7), 7);
  EXPECT_EQ(font->LuFont::MaxFit(-1, nullptr, 0, 7), 0);
}

TEST_F(BitmapFontTest, HeightsBearingsAndMemory) {
  EXPECT_EQ(font->GetNHeight(), 6);
  EXPECT_EQ(font->GetnHeight(), 5);  // 'n' missing: the square's top 1
  EXPECT_EQ(font->GetLeftBearing('j'), -2);
  EXPECT_EQ(font->GetLeftBearing('Z'), 0);
  // Bytes of coverage for 'A', 'B', 'N', 'j' and the square; the blank space adds nothing.
  EXPECT_EQ(font->GetMemoryUsage(), 12u + 4 + 20 + 6 + 16);
  // Without the square nothing stands in for a missing character: 'n' falls back to the ascent,
  // and "Z" ends the text at once with width 0.
  font->ranges[0][0]->Set(128, nullptr);
  EXPECT_EQ(font->GetnHeight(), 6);
  EXPECT_EQ(font->TextWidth("Z", 0, 1), 0);
  EXPECT_EQ(font->GetGlyph('A', 1), nullptr);
  LuBitmapFont empty;
  EXPECT_EQ(empty.GetNHeight(), 0);
  EXPECT_EQ(empty.GetGlyph('A', 0), nullptr);
}

// ---------------------------------------------------------------------------
// Software drawing

TEST_F(BitmapFontTest, DrawsGlyphCoverageIntoTheBufferAtTheBaseline) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  // The 20 is the baseline, so the buffer's top row lands at 20 - 6 = 14.
  font->Draw(canvas, 10, 20, LuFill(LuColor(0x11, 0x22, 0x33, 255)), "A", false, 0, kAllText, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const RecordingCanvas::Call& c = canvas.calls[0];
  EXPECT_EQ(c.image, font->textBuffer.Get());
  EXPECT_EQ(c.source.w, 6u);
  EXPECT_EQ(c.source.h, 10u);
  EXPECT_EQ(c.destination.x, 10);
  EXPECT_EQ(c.destination.y, 14);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 6; ++x) {
      bool inGlyph = x >= 1 && x <= 3 && y >= 2 && y <= 5;
      // Pixels hold red, green and blue in the high bytes and coverage in the lowest. Columns
      // without a glyph must be fully zero, colour included.
      uint32_t expect = inGlyph ? (0x11223300u | TestGlyphA(y - 2, x - 1)) : 0u;
      EXPECT_EQ(c.At(x, y), expect) << x << "," << y;
    }
}

TEST_F(BitmapFontTest, NegativeBearingMovesTheTextLeftAndGlyphsCombine) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  font->Draw(canvas, 10, 20, LuFill(LuColor(0, 0, 0, 255)), "jA", false, 0, 2, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const RecordingCanvas::Call& c = canvas.calls[0];
  // The text starts 2 pixels left of x so that the overhang of 'j' fits in the buffer: 10 - 2 = 8.
  EXPECT_EQ(c.destination.x, 8);
  EXPECT_EQ(c.source.w, 10u);
  EXPECT_EQ(c.At(0, 3), 128u);  // 'j' at column 0, rows 3..5
  EXPECT_EQ(c.At(1, 5), 128u);
  EXPECT_EQ(c.At(2, 3), 0u);
  EXPECT_EQ(c.At(5, 2), TestGlyphA(0, 0));  // 'A' at pen 4 + bearing 1
  EXPECT_EQ(c.At(7, 5), TestGlyphA(3, 2));
}

TEST_F(BitmapFontTest, RightToLeftEndsAtX) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  font->Draw(canvas, 50, 20, LuFill(LuColor(0, 0, 0, 255)), "AB", false, 0, 2, true);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const RecordingCanvas::Call& c = canvas.calls[0];
  // The text is 8 wide and must end at 50, so it starts at 42. 'B' takes columns 0 to 2, and 'A'
  // has its pen at 3 with its first column at 4.
  EXPECT_EQ(c.destination.x, 42);
  EXPECT_EQ(c.source.w, 8u);
  EXPECT_EQ(c.At(4, 2), TestGlyphA(0, 0));  // 'A' first, at the right
  EXPECT_EQ(c.At(0, 0), 255u);              // 'B' at the left
  EXPECT_EQ(c.At(1, 1), 255u);
}

TEST_F(BitmapFontTest, KnockOutCutsTheGlyphsOutOfABox) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  font->Draw(canvas, 0, 6, LuFill(LuColor(0x80, 0x40, 0x20, 255)), "AB", true, 0, 2, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  const RecordingCanvas::Call& c = canvas.calls[0];
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 8; ++x) {
      // The box is solid and each glyph subtracts its coverage. 'B' has full coverage, so its
      // pixels at columns 5 and 6 become fully clear, though they keep the colour.
      uint32_t alpha = 255;
      if (x >= 1 && x <= 3 && y >= 2 && y <= 5) alpha = 255 - TestGlyphA(y - 2, x - 1);
      if (x >= 5 && x <= 6 && y <= 1) alpha = 0;
      EXPECT_EQ(c.At(x, y), 0x80402000u | alpha) << x << "," << y;
    }
}

TEST_F(BitmapFontTest, PatternFillTakesTheColourFromTheTiledPattern) {
  Lu3DCanvas::sUseOpenGL = false;
  LuFill fill(LuColor(1, 2, 3, 255));
  fill.pattern = 1;
  fill.surface = LuSurfacePtr(CreateSurface(2, 1, kSurfaceRGBA));
  uint32_t* p = static_cast<uint32_t*>(fill.surface->pixels);
  p[0] = 0xFF000099u;  // red, alpha dropped
  p[1] = 0x00FF0099u;  // green
  fill.patternX = 1;
  RecordingCanvas canvas;
  font->Draw(canvas, 0, 6, fill, "B", false, 0, 1, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  // Canvas column 0 lies at pattern column (0 - 1) mod 2 = 1.
  EXPECT_EQ(canvas.calls[0].At(0, 0), 0x00FF00FFu);
  EXPECT_EQ(canvas.calls[0].At(1, 0), 0xFF0000FFu);
  // An empty pattern surface falls back to the colour.
  fill.surface = LuSurfacePtr(CreateSurface(0, 0, kSurfaceRGBA));
  // A pattern of zero width or height has no column to wrap to, so the fill's own colour 1, 2, 3
  // must appear.
  font->Draw(canvas, 0, 6, fill, "B", false, 0, 1, false);
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[1].At(0, 0), 0x010203FFu);
}

TEST_F(BitmapFontTest, VariantFollowsThePenFraction) {
  Lu3DCanvas::sUseOpenGL = false;
  std::unique_ptr<LuBitmapFont> four = MakeTestFont(4);
  for (unsigned short v = 0; v < 4; ++v) four->GetGlyph('B', v)->advance26 = 2 * 64 + 48;
  // Mark variant 3's 'A' so it can be recognised.
  SDL_Surface* a3 = four->GetGlyph('A', 3)->bitmap;
  static_cast<unsigned char*>(a3->pixels)[0] = 77;
  RecordingCanvas canvas;
  four->Draw(canvas, 0, 6, LuFill(LuColor(0, 0, 0, 255)), "BA", false, 0, 2, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  // 'A' at pen 2.75: variant (4 * 48) >> 6 = 3, column 2 + 1.
  EXPECT_EQ(canvas.calls[0].At(3, 2), 77u);
}

TEST_F(BitmapFontTest, BufferIsReusedAndClippedToTheVisibleArea) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  font->Draw(canvas, 0, 6, LuFill(LuColor(0, 0, 0, 255)), "AB", false, 0, 2, false);
  SDL_Surface* first = font->textBuffer;
  // Narrower text: the same buffer, cleared within its width.
  font->Draw(canvas, 0, 6, LuFill(LuColor(0, 0, 0, 255)), "A", true, 0, 1, false);
  // A buffer made for width 8 is big enough for width 6, so the surface must not be made anew.
  EXPECT_EQ(font->textBuffer.Get(), first);
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[1].At(0, 0), 255u);
  EXPECT_EQ(canvas.calls[1].At(5, 9), 255u);

  RecordingCanvas narrow(LuRect(0, 0, 12, 100));
  // The text would span columns 8 to 15 of a canvas 12 wide, so just 4 columns are handed over.
  font->Draw(narrow, 8, 6, LuFill(LuColor(0, 0, 0, 255)), "AB", false, 0, 2, false);
  ASSERT_EQ(narrow.calls.size(), 1u);
  EXPECT_EQ(narrow.calls[0].source.w, 4u);
  // Three draws that must reach the canvas with nothing: one starting at the right edge, one with
  // null text and one with length 0. The count of calls stays at 1.
  font->Draw(narrow, 12, 6, LuFill(LuColor(0, 0, 0, 255)), "AB", false, 0, 2, false);
  font->Draw(narrow, 0, 6, LuFill(LuColor(0, 0, 0, 255)), nullptr, false, 0, 2, false);
  font->Draw(narrow, 0, 6, LuFill(LuColor(0, 0, 0, 255)), "AB", false, 0, 0, false);
  EXPECT_EQ(narrow.calls.size(), 1u);
}

TEST_F(BitmapFontTest, EllipsesShortenWideTextWithoutSplittingThem) {
  Lu3DCanvas::sUseOpenGL = false;
  RecordingCanvas canvas;
  // "AAAAAA" is 31 wide, "..." (three squares) 15.
  font->DrawWithEllipses(26, canvas, 5, 10, LuColor(0, 0, 0, 255), "AAAAAA", false, 0, kAllText, false);
  // The dots take 15 of the 26, leaving 11, which is exactly the width of "AA"; a third 'A' would
  // need 16. Text and dots are drawn separately, the dots starting at 5 + 11 = 16.
  ASSERT_EQ(canvas.calls.size(), 2u);
  EXPECT_EQ(canvas.calls[0].destination.x, 5);
  EXPECT_EQ(canvas.calls[0].source.w, 11u);  // "AA"
  EXPECT_EQ(canvas.calls[1].destination.x, 16);
  EXPECT_EQ(canvas.calls[1].source.w, 15u);
  canvas.calls.clear();
  // Text that fits exactly is drawn whole in one call, without dots.
  font->DrawWithEllipses(31, canvas, 5, 10, LuColor(0, 0, 0, 255), "AAAAAA", false, 0, kAllText, false);
  ASSERT_EQ(canvas.calls.size(), 1u);
  EXPECT_EQ(canvas.calls[0].source.w, 31u);
}

// ---------------------------------------------------------------------------
// The atlas

TEST_F(BitmapFontTest, AtlasPlacesGlyphsInCodeOrderWithTheirTops) {
  font->CreateTexture();
  ASSERT_TRUE(font->atlas);
  SDL_Surface* a = font->atlas;
  EXPECT_EQ(a->w, 32);
  EXPECT_EQ(a->format->BitsPerPixel, 8);
  const LuFontGlyph* A = font->GetGlyph('A', 0);
  const LuFontGlyph* B = font->GetGlyph('B', 0);
  const LuFontGlyph* sq = font->GetGlyph(128, 0);
  EXPECT_EQ(A->cell.x, 0);
  EXPECT_EQ(A->cell.w, 3u);
  EXPECT_EQ(A->cell.h, 10u);
  // Two empty columns separate neighbours: 'A' is 3 wide, so 'B' starts at 5, then 'N' at 9, 'j'
  // at 15 and the square at 19. The blank space takes no room.
  EXPECT_EQ(B->cell.x, 5);
  EXPECT_EQ(sq->cell.x, 19);
  auto at = [a](int x, int y) { return static_cast<unsigned char*>(a->pixels)[y * a->pitch + x]; };
  // Each glyph sits in its cell at its own top, so the first row of 'A' is found at row 2, not 0.
  EXPECT_EQ(at(0, 2), TestGlyphA(0, 0));
  EXPECT_EQ(at(2, 5), TestGlyphA(3, 2));
  EXPECT_EQ(at(0, 1), 0);
  EXPECT_EQ(at(5, 0), 255);
  EXPECT_EQ(at(19, 1), 200);
  // The atlas adds one byte per texel to the 58 bytes of glyph coverage.
  EXPECT_EQ(font->GetMemoryUsage(), 58u + static_cast<unsigned>(a->w * a->h));
}

TEST_F(BitmapFontTest, AtlasCopiesStayInsideTheAtlas) {
  // Glyphs reaching above the line box on the first row, and one far taller
  // than the cell on the last row.
  LuBitmapFont f;
  f.ascent = 3;
  f.descent = 1;
  f.SetLayout(1, 1);
  LuFontGlyphRange* r = new LuFontGlyphRange(65, 68, false);
  // Cells are 6 rows high here, the line height 3 + 1 plus 2. Each glyph is filled with a value of
  // its own, so a stray copy shows up as the wrong number.
  r->Set(65, MakeTestGlyph(3, 192, 0, -1, 3, 3, [](int, int) { return 1; }));
  r->Set(66, MakeTestGlyph(3, 192, 0, -5, 3, 8, [](int, int) { return 2; }));
  r->Set(67, MakeTestGlyph(3, 192, 0, 0, 40, 3, [](int, int) { return 3; }));
  r->Set(68, MakeTestGlyph(3, 192, 0, 2, 3, 60, [](int, int) { return 4; }));
  f.SetRange(0, 0, r);
  f.CreateTexture();
  ASSERT_TRUE(f.atlas);
  SDL_Surface* a = f.atlas;
  // A glyph 40 wide must widen the atlas beyond the 32 that the ordinary test font gets.
  EXPECT_GE(a->w, 40);
  auto at = [a](int x, int y) { return static_cast<unsigned char*>(a->pixels)[y * a->pitch + x]; };
  EXPECT_EQ(at(0, 0), 1);  // row -1 dropped, rows 0..1 kept
  EXPECT_EQ(at(0, 2), 0);
  EXPECT_EQ(at(5, 0), 2);  // copied from two rows above the cell: rows 2.. of it
  EXPECT_EQ(at(5, 5), 2);
  const LuFontGlyph* tall = f.GetGlyph(68, 0);
  // The 60-row glyph is cut at the bottom edge but still fills the last row.
  EXPECT_EQ(at(tall->cell.x, a->h - 1), 4);
  // Made once.
  f.CreateTexture();
  // The same pointer shows that a second call keeps the existing atlas.
  EXPECT_EQ(f.atlas.Get(), a);
}

// The composed text buffers of every paint mode, pinned as digests: each row
// draws a set of texts (a space, the square stand-in, a negative bearing,
// variants, tracking, a clipped canvas, right to left) in one mode and
// folds every buffer pixel and destination into one digest, so a change to
// the glyph walk or a painter that moves any pixel changes it.
TEST_F(BitmapFontTest, EveryPaintModeKeepsItsPinnedBuffers) {
  Lu3DCanvas::sUseOpenGL = false;
  enum Mode { kPlain, kKnockOut, kPattern };
  struct Case {
    const char* name;
    Mode mode;
    uint64_t digest;
  } cases[] = {
      {"plain", kPlain, 14451566341932082691ull},
      {"knock-out", kKnockOut, 3945430977058888259ull},
      {"pattern", kPattern, 12644298438425680129ull},
  };
  // The byte \x7f has no glyph and is drawn as the square, while \x01 ends the text, so the 'A'
  // after it must leave no trace.
  const char* texts[] = {"AB jN",
                         "jA\x7f"
                         "B",
                         "N\x01"
                         "A",
                         "BBA AB"};
  for (const Case& c : cases) {
    // One running value covers all draws of a mode, so it depends on their order too. Adding a
    // text, a width or a loop, or reordering them, changes every digest even when the painters are
    // untouched.
    uint64_t h = 1469598103934665603ull;
    auto fold = [&h](uint32_t v) {
      for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xFF)) * 1099511628211ull;
    };
    for (unsigned int variants : {1u, 4u}) {
      std::unique_ptr<LuBitmapFont> f = MakeTestFont(variants);
      for (unsigned short v = 1; v < variants; ++v) f->GetGlyph('B', v)->advance26 = 2 * 64 + 16 * v;
      // A tracking of 90 is 0.72 pixel at height 8, so the pen also lands between whole pixels.
      for (int tracking : {0, 90})
        for (bool rightToLeft : {false, true})
          for (int width : {200, 13}) {
            f->tracking = tracking;
            LuFill fill(LuColor(0x80, 0x40, 0x20, 255));
            if (c.mode == kPattern) {
              fill.pattern = 1;
              fill.surface = LuSurfacePtr(CreateSurface(3, 2, kSurfaceRGBA));
              // Six different pixels, so that a shift by one row or column of the pattern shows in
              // the digest.
              for (int i = 0; i < 6; ++i) static_cast<uint32_t*>(fill.surface->pixels)[i] = 0x11223344u * (i + 1);
              // Both offsets lie outside the 3 x 2 pattern, one of them negative, to bring the
              // wrap-around into play.
              fill.patternX = 5;
              fill.patternY = -1;
            }
            RecordingCanvas canvas(LuRect(0, 0, width, 100));
            for (const char* text : texts)
              for (int x : {3, 11}) f->Draw(canvas, x, 20, fill, text, c.mode == kKnockOut, 0, kAllText, rightToLeft);
            for (const RecordingCanvas::Call& call : canvas.calls) {
              // Position and size go in before the pixels, so text that moves without changing its
              // pixels still alters the digest.
              fold(call.destination.x);
              fold(call.destination.y);
              fold(call.source.w);
              fold(call.source.h);
              for (uint32_t p : call.pixels) fold(p);
            }
          }
    }
    EXPECT_EQ(h, c.digest) << c.name;
  }
}
