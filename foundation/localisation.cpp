/*
 * Serves interface texts by key from an installed string table and answers questions about the
 * available languages from an installed list. Either may be absent; lookups then give the default
 * text, an empty string or null. Both XML implementations fill themselves while being constructed:
 * Init opens pack files and passes them to HandleFile, whose element callbacks push entries into a
 * vector. The table reads the single pack its code names, the list reads the whole folder. Later
 * lookups are linear searches in which the first match wins.
 */
#include "foundation/localisation.h"

#include <dirent.h>

#include <cstring>

#include "foundation/read_functions.h"

namespace {

const char kLanguageFolder[] = "language";

}  // namespace

// ------------------------------------------------------------ LuLocalisation

LuLocalisation::~LuLocalisation() {
  delete mList;
  delete mStrings;
}

// Built on first use with neither list nor strings, so GetString hands back the caller's default
// until SetLocalisation has run.
LuLocalisation& LuLocalisation::GlobalLocalisation() {
  static LuLocalisation global;
  return global;
}

Lustring LuLocalisation::GetCodeFromOS() { return Lustring("en"); }

void LuLocalisation::SetLocalisationList(LuLocalisationListImp* list) {
  // Installing the pointer already held must do nothing: the delete below would leave mList
  // pointing at a freed object.
  if (list == mList) return;
  delete mList;
  mList = list;
}

void LuLocalisation::SetLocalisation(LuLocalisationImp* strings) {
  if (strings == mStrings) return;
  delete mStrings;
  mStrings = strings;
}

const char* LuLocalisation::GetString(const Lustring& key, const char* defaultText) {
  return mStrings ? mStrings->GetString(key, defaultText) : defaultText;
}

Lustring LuLocalisation::GetCode() { return mStrings ? mStrings->GetCode() : Lustring(); }

Lustring LuLocalisation::GetCode(int index) { return mList ? mList->GetCode(index) : Lustring(); }

// Needs both parts: the string table knows only its code, and the list turns that code into a
// caption.
Lustring LuLocalisation::GetCaption() {
  if (!mStrings || !mList) return Lustring();
  return mList->GetCaptionFromCode(mStrings->GetCode());
}

Lustring LuLocalisation::GetCodeFromCaption(const Lustring& caption) {
  return mList ? mList->GetCodeFromCaption(caption) : Lustring();
}

Lustring LuLocalisation::GetCaptionFromCode(const Lustring& code) {
  return mList ? mList->GetCaptionFromCode(code) : Lustring();
}

const char** LuLocalisation::GetCaptions() { return mList ? mList->GetCaptions() : nullptr; }

const char* GetString(const Lustring& key, const char* english) {
  return LuLocalisation::GlobalLocalisation().GetString(key, english);
}

// wantLetter is true wherever a letter must come next, so a separator cannot lead, follow another
// one or end the code. "pt_BR" ends with it false and passes; "en_" ends with it true and fails;
// "../x" fails at its first dot.
bool IsPlainLanguageCode(const Lustring& code) {
  const char* s = code.c_str();
  bool wantLetter = true;  // at the start and after a separator
  if (!*s) return false;
  for (; *s; ++s) {
    char c = *s;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) {
      wantLetter = false;
    } else if ((c == '_' || c == '-') && !wantLetter) {
      wantLetter = true;
    } else {
      return false;
    }
  }
  return !wantLetter;
}

// ------------------------------------------------------ LuXMLLocalisationImp

LuXMLLocalisationImp::LuXMLLocalisationImp(const Lustring& code) : LuXMLHandler("xml"), mCode(code) { Init(); }

void LuXMLLocalisationImp::Init() {
  // Cleared before the check, so a refused code leaves an empty table rather than the earlier
  // entries.
  mStrings.clear();
  // The code comes from the settings file: it names a file only when it
  // cannot climb out of the language folder.
  if (!IsPlainLanguageCode(mCode)) return;
  Lustring path(kLanguageFolder);
  path += "/";
  path += mCode;
  path += ".rxl";
  HandleFile(OpenRegularFile(path.c_str()), kMaxLanguagePackBytes);
}

void LuXMLLocalisationImp::StartElementHandler(const Lustring& name) {
  if (name != "string") return;
  mCurrentKey = GetAttribute("key", "");
  // Drops text gathered before this element, which would otherwise become the start of the
  // translation.
  ClearText();
}

void LuXMLLocalisationImp::EndElementHandler(const Lustring& name) {
  if (name != "string") return;
  if (GetText().length() > kMaxTranslationLength) return;
  String entry;
  entry.key = mCurrentKey;
  entry.text = GetText();
  mStrings.push_back(entry);
}

void LuXMLLocalisationImp::CharacterDataHandler(const Lustring& text) {
  unsigned long have = GetText().length();
  if (have > kMaxTranslationLength) return;
  // have is at most 128 here, so room is at least 1 and the subtraction cannot wrap. With 100
  // characters held, room is 29: a piece of 40 is cut to 29, and the total of 129 makes
  // EndElementHandler drop the entry.
  unsigned long room = kMaxTranslationLength + 1 - have;
  LuXMLHandler::CharacterDataHandler(text.length() <= room ? text : Lustring(text, 0, room));
}

// The result points into mStrings or is defaultText itself, so a second Init invalidates pointers
// handed out earlier.
const char* LuXMLLocalisationImp::GetString(const Lustring& key, const char* defaultText) {
  for (unsigned i = 0; i < mStrings.size; ++i)
    if (mStrings.data[i].key == key) return mStrings.data[i].text.c_str();
  return defaultText;
}

// -------------------------------------------------- LuXMLLocalisationListImp

LuXMLLocalisationListImp::LuXMLLocalisationListImp() : LuXMLHandler("xml"), mCaptions(nullptr) { Init(); }

LuXMLLocalisationListImp::~LuXMLLocalisationListImp() { delete[] mCaptions; }

void LuXMLLocalisationListImp::Init() {
  mLanguages.clear();
  delete[] mCaptions;
  mCaptions = nullptr;
  Luvector<Lustring> files;
  BuildLanguageFileList(Lustring("language/*.rxl"), files);
  for (unsigned i = 0; i < files.size; ++i) {
    Lustring path(kLanguageFolder);
    path += "/";
    path += files.data[i];
    HandleFile(OpenRegularFile(path.c_str()), kMaxLanguagePackBytes);
  }
  // Built only after all packs are read, because a later push_back could move the captions these
  // pointers refer to. The extra slot holds the terminating null, so an empty list still yields a
  // valid array.
  mCaptions = new const char*[mLanguages.size + 1];
  for (unsigned i = 0; i < mLanguages.size; ++i) mCaptions[i] = mLanguages.data[i].caption.c_str();
  mCaptions[mLanguages.size] = nullptr;
}

void LuXMLLocalisationListImp::StartElementHandler(const Lustring& name) {
  if (name != "languagepack") return;
  Language language;
  language.caption = GetTextAttribute("caption", "");
  language.code = GetAttribute("code", "");
  mLanguages.push_back(language);
}

Lustring LuXMLLocalisationListImp::GetCodeFromCaption(const Lustring& caption) {
  for (unsigned i = 0; i < mLanguages.size; ++i)
    if (mLanguages.data[i].caption == caption) return mLanguages.data[i].code;
  return Lustring();
}

Lustring LuXMLLocalisationListImp::GetCaptionFromCode(const Lustring& code) {
  for (unsigned i = 0; i < mLanguages.size; ++i)
    if (mLanguages.data[i].code == code) return mLanguages.data[i].caption;
  return Lustring();
}

// Indices follow mLanguages, as the caption array does: the position of a caption in GetCaptions
// is the index of its code.
Lustring LuXMLLocalisationListImp::GetCode(int index) {
  if (index < 0 || static_cast<unsigned>(index) >= mLanguages.size) return Lustring();
  return mLanguages.data[index].code;
}

void BuildLanguageFileList(const Lustring& pattern, Luvector<Lustring>& files) {
  (void)pattern;  // always "language/*.rxl": the folder and extension below
  files.clear();
  DIR* dir = opendir(kLanguageFolder);
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    size_t n = strlen(name);
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) continue;
    // Compares the last four characters, case included: "fr.rxl" has n = 6 and is tested from
    // offset 2. A file named just ".rxl" has n = 4 and is left out.
    if (n > 4 && strcmp(name + n - 4, ".rxl") == 0) files.push_back(Lustring(name));
  }
  closedir(dir);
}
