/*
 * Converts text between encodings and escapes it for XML, each function building a new string in
 * one forward pass over its input. The conversions take a pointer with an explicit length, and a
 * null pointer gives an empty string; the string overloads pass on their buffer and length.
 * Decoded UTF-8 code points above 0x7F go through one helper, which squeezes them into a single
 * byte.
 */
#include "foundation/text_conversions.h"

namespace {

// The single byte for a code point above 0x7F: its ISO 8859-1 code up to
// U+00FF, 0x80 for the euro sign (as everywhere in the system's text), else
// the low 8 bits, or '?' where those are 0 (a NUL would cut the text).
char ReduceCodePoint(unsigned v) {
  if (v == 0x20AC) return static_cast<char>(0x80);
  // U+0141 becomes 0x41, a plain 'A', while U+0100 has zero low bits and becomes '?'.
  if (v > 0xFF && (v & 0xFF) == 0) return '?';
  return static_cast<char>(v & 0xFF);
}

}  // namespace

Lustring ISOLatinToUTF8(const char* text, unsigned length) {
  Lustring out;
  if (!text) return out;
  out.reserve(length);
  for (unsigned i = 0; i < length; ++i) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      // The top two bits go into the lead byte and the low six into the continuation byte: 0xE9
      // becomes C3 A9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

Lustring ISOLatinToUTF8(const Lustring& text) { return ISOLatinToUTF8(text.c_str(), text.length()); }

Lustring UTF8ToISOLatin(const char* text, unsigned length) {
  Lustring out;
  if (!text) return out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
  unsigned i = 0;
  while (i < length) {
    unsigned char lead = s[i];
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      i += 1;
    } else if ((lead & 0x20) && i + 2 < length) {
      unsigned v = ((lead & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
      out += ReduceCodePoint(v);
      i += 3;
    } else if (i + 1 < length) {
      unsigned v = ((lead & 0x1F) << 6) | (s[i + 1] & 0x3F);
      out += ReduceCodePoint(v);
      i += 2;
    } else {
      break;  // a lead byte without its continuation bytes at the end
    }
  }
  return out;
}

Lustring UTF8ToISOLatin(const Lustring& text) { return UTF8ToISOLatin(text.c_str(), text.length()); }

Lustring UTF16ToUTF8(const unsigned char* data, unsigned length, bool littleEndian) {
  Lustring out;
  if (!data) return out;
  unsigned i = 0;
  if (length >= 2) {
    if (data[0] == 0xFF && data[1] == 0xFE) {
      littleEndian = true;
      i = 2;
    } else if (data[0] == 0xFE && data[1] == 0xFF) {
      littleEndian = false;
      i = 2;
    }
  }
  for (; i + 1 < length; i += 2) {
    unsigned u = littleEndian ? (data[i] | (data[i + 1] << 8)) : ((data[i] << 8) | data[i + 1]);
    if (u == 0) break;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u <= 0x7FF) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Four, six and six bits: unit 0x20AC becomes E2 82 AC.
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

Lustring Markup(const Lustring& text) {
  Lustring out;
  const char* s = text.c_str();
  for (unsigned i = 0; i < text.length(); ++i) {
    switch (s[i]) {
      // Output is not scanned again, but input is not checked for existing entities either, so
      // "&lt;" becomes "&amp;lt;". Call this once per text.
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += s[i];
        break;
    }
  }
  return out;
}

bool IsWord(const char*) { return true; }
