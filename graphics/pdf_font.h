#ifndef LUMORA_GRAPHICS_PDF_FONT_H
#define LUMORA_GRAPHICS_PDF_FONT_H

// A font that only measures: character widths and kerning pairs read from
// an Adobe Font Metrics text (the metrics of the standard PDF fonts), so
// text is measured in the units the PDF canvas writes it in. It draws
// nothing.

#include <SDL/SDL_rwops.h>

#include <cstdint>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "graphics/font.h"

class LuPDFFont : public LuFont {
 public:
  struct KerningPair {
    int32_t first;
    int32_t second;
    int32_t amount;  // thousandths of the size
  };

  // Glyph names by byte code: the ISO Latin-1 characters as PDF's
  // WinAnsiEncoding names them, "Euro" at 128, empty elsewhere.
  static const char* const sPostscriptNames[256];

  // Reads the whole stream (closed when asked); a null stream gives a font
  // without metrics.
  LuPDFFont(SDL_RWops* rw, float size, bool closeStream);
  LuPDFFont(const Lustring& afmText, float size);

  void Init(const Lustring& afmText);

  void Draw(LuCanvas&, int, int, const LuFill&, const char*, bool, unsigned int, unsigned int, bool) override {}
  // The bytes' widths (stopping at a NUL) times the size, in pixels.
  short TextWidth(const char* text, unsigned int start, unsigned int length) override;

  int32_t Width(unsigned char code) const { return mWidths[code]; }
  const Luvector<KerningPair>& KerningPairs() const { return mKerning; }

  // The first code whose name is `name`, or -1.
  static int CodeOfName(const Lustring& name);

 private:
  int32_t mWidths[256] = {0};
  Luvector<KerningPair> mKerning;
  float mSize;
};

#endif
