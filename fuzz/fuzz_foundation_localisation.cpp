// Language packs from the data folder: any bytes, read as the game reads
// them (a real file "language/xx.rxl" in a data folder of its own, through
// the XML handler's file loop), must give a table whose every translation
// is within the length bound and a language list that ends in a null.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/localisation.h"
#include "fuzz/fuzz_data_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzDataFolder folder("language", "language");
  if (!folder.Enter()) abort();
  FILE* f = fopen("language/xx.rxl", "wb");
  if (!f) abort();
  if (size && fwrite(data, 1, size, f) != size) abort();
  if (fclose(f) != 0) abort();

  LuXMLLocalisationImp pack(Lustring("xx"));
  const Luvector<LuXMLLocalisationImp::String>& strings = pack.GetStrings();
  for (unsigned i = 0; i < strings.size; ++i) {
    if (strings.data[i].text.length() > kMaxTranslationLength) abort();
    const char* text = pack.GetString(strings.data[i].key, nullptr);
    if (!text || strlen(text) > kMaxTranslationLength) abort();
  }

  LuXMLLocalisationListImp list;
  const char** captions = list.GetCaptions();
  if (!captions || captions[list.GetLanguages().size] != nullptr) abort();
  for (unsigned i = 0; i < list.GetLanguages().size; ++i) {
    Lustring code = list.GetCode(static_cast<int>(i));
    list.GetCaptionFromCode(code);
    list.GetCodeFromCaption(Lustring(captions[i]));
  }
  folder.Leave();
  return 0;
}
