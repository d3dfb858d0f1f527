#ifndef LUMORA_RICHTEXT_FORMATTED_TEXT_VALUES_H
#define LUMORA_RICHTEXT_FORMATTED_TEXT_VALUES_H

// The value forms of the formatted-text mark-up, shared by its reader and
// its layout. Every number saturates while it is read and every size is
// clamped to 0..kMaxSize, so no attribute of outside text can overflow the
// layout's arithmetic.

#include <cstddef>

#include "foundation/lustring.h"

namespace formattedtext {

const int kMaxSize = 32767;

// The leading optional sign and decimal digits of s (0 without digits),
// saturated at +-1000000000.
int PlainInteger(const Lustring& s);
// PlainInteger clamped to 0..kMaxSize.
int PlainSize(const Lustring& s);
// "N%": N x base / 100 (truncated); otherwise the plain integer; clamped
// to 0..kMaxSize.
int WidthValue(const Lustring& s, int base);
// "N%": N x 8; otherwise the plain integer; clamped to 0..kMaxSize.
int HeightValue(const Lustring& s);
// The code of the entity named by n characters at name among the rows of
// named entities (not the "#" rows); 0 when none matches.
int NamedEntityCode(const char* name, size_t n);
// TAB, LF, CR and blank.
inline bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace formattedtext

#endif
