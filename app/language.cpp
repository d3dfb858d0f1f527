/*
 * Settles the code of the user-interface language, then installs the language list and the string
 * table made for it. The system's code gives only the default, which a well-formed stored setting
 * overrides.
 */
#include "app/language.h"

#include <SDL/SDL.h>

#include <cctype>

#include "foundation/localisation.h"
#include "foundation/read_functions.h"
#include "foundation/settings.h"

bool IsLanguageCode(const Lustring& code) {
  const char* s = code.c_str();
  unsigned n = code.length();
  unsigned letters = 0;
  while (letters < n && isalpha(static_cast<unsigned char>(s[letters]))) ++letters;
  if (letters < 2 || letters > 3) return false;
  if (letters == n) return true;
  // The length is settled first, so the reads below stay inside the code: "pt_BR" stops at letters
  // = 2 and has 2 + 3 characters.
  if (n != letters + 3 || (s[letters] != '_' && s[letters] != '-')) return false;
  return isalpha(static_cast<unsigned char>(s[letters + 1])) && isalpha(static_cast<unsigned char>(s[letters + 2]));
}

void InitLanguage() {
  Lustring code = LuLocalisation::GetCodeFromOS();
  Lustring pack("language/");
  pack += code;
  pack += ".rxl";
  // The file is opened only to learn whether it exists; a malformed code opens nothing.
  SDL_RWops* file = IsLanguageCode(code) ? OpenRegularFile(pack.c_str()) : nullptr;
  if (file)
    SDL_RWclose(file);
  else
    code = "en";
  Lustring chosen;
  LuSettings::GlobalSettings().ReadKey("language", chosen, code.c_str());
  // The setting names a file: a value that is no language code is not used.
  if (!IsLanguageCode(chosen)) chosen = code;
  LuLocalisation& l = LuLocalisation::GlobalLocalisation();
  l.SetLocalisationList(new LuXMLLocalisationListImp());
  l.SetLocalisation(new LuXMLLocalisationImp(chosen));
}
