// The character table relating Unicode, ISO 8859-1, Windows-1252, Mac Roman
// and EBCDIC (code page 037), sorted by code point and ended by a row whose
// name is null. A code of 0 means the character is absent from that set.
#ifndef LUMORA_FOUNDATION_CHAR_TABLES_H
#define LUMORA_FOUNDATION_CHAR_TABLES_H

#include <cstdint>

struct LuCharTableRow {
  const char* name;  // Unicode character name in capitals
  uint16_t unicode;
  uint8_t isoLatin1;
  uint8_t windows1252;
  uint8_t macRoman;
  uint8_t ebcdic;
};

// 240 rows plus the terminating row.
extern const LuCharTableRow gCharTables[];
const unsigned kCharTableRows = 240;

// The row with that Windows-1252 code, or null (also for code 0).
const LuCharTableRow* FindCharByWindows1252(uint8_t code);
// The row with that code point, or null.
const LuCharTableRow* FindCharByUnicode(uint16_t codePoint);

#endif
