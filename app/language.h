// Choosing the user-interface language at start-up. Main thread only.
#ifndef RONDIX_APP_LANGUAGE_H
#define RONDIX_APP_LANGUAGE_H

#include "foundation/lustring.h"

// Installs the language list and the string table of the language in the
// setting "language" (default: the system's language when its pack
// "language/<code>.rxl" exists, else "en").
void InitLanguage();

// Whether a language code may name a pack file: two or three letters,
// optionally followed by "_" or "-" and two letters ("nl", "pt_BR").
bool IsLanguageCode(const Lustring& code);

#endif
