// Conversions between UTF-16, UTF-8 and single-byte ISO 8859-1 text, and
// escaping of text for XML.
#ifndef LUMORA_FOUNDATION_TEXT_CONVERSIONS_H
#define LUMORA_FOUNDATION_TEXT_CONVERSIONS_H

#include "foundation/lustring.h"

// Bytes below 0x80 are copied; others become two-byte UTF-8 sequences.
Lustring ISOLatinToUTF8(const char* text, unsigned length);
Lustring ISOLatinToUTF8(const Lustring& text);

// One byte per UTF-8 character: characters up to U+00FF give their ISO
// 8859-1 code, the euro sign gives 0x80, other characters the low 8 bits of
// their code point. A lead byte at the very end is dropped.
Lustring UTF8ToISOLatin(const char* text, unsigned length);
Lustring UTF8ToISOLatin(const Lustring& text);

// UTF-16 to UTF-8. A byte order mark (FF FE or FE FF) decides the byte
// order and is skipped; otherwise littleEndian does. Stops at a zero unit or
// when fewer than two bytes remain.
Lustring UTF16ToUTF8(const unsigned char* data, unsigned length, bool littleEndian);

// The text with & " ' < > written as XML entity references.
Lustring Markup(const Lustring& text);

// Word test hook; every text counts as a word.
bool IsWord(const char* text);

#endif
