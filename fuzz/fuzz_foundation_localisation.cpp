// Language packs from the data folder: any bytes, read as the game reads
// them (a real file "language/xx.rxl" in a data folder of its own, through
// the XML handler's file loop), must give a table whose every translation
// is within the length bound and a language list that ends in a null.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "foundation/localisation.h"

namespace {

// A data folder of the fuzzer's own, made once; the working directory is
// there only while an input is read (libFuzzer keeps relative paths).
class DataFolder {
 public:
  DataFolder() {
    char name[] = "/tmp/rondix-fuzz-language-XXXXXX";
    if (mkdtemp(name)) mPath = name;
    if (!mPath.empty()) mkdir((mPath + "/language").c_str(), 0700);
  }
  ~DataFolder() {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  // Enters the folder; false when it could not be made or entered.
  bool Enter() {
    mHome = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return mHome >= 0 && !mPath.empty() && chdir(mPath.c_str()) == 0;
  }
  void Leave() {
    if (mHome >= 0 && fchdir(mHome) != 0) abort();
    if (mHome >= 0) close(mHome);
    mHome = -1;
  }

 private:
  std::string mPath;
  int mHome = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DataFolder folder;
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
