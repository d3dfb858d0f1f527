// User-interface texts looked up by key, with the English text given at the
// call site as fall-back.
//
// LuLocalisation owns a language list (which languages exist, with captions
// and codes) and a string table (one language's translations). The XML
// implementations read language packs: "language/" + code + ".rxl" in the
// working directory, holding languagepack elements (caption, code) and
// string elements (key attribute, translation as content).
#ifndef LUMORA_FOUNDATION_LOCALISATION_H
#define LUMORA_FOUNDATION_LOCALISATION_H

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "foundation/xml_handler.h"

class LuLocalisationImp {
 public:
  virtual ~LuLocalisationImp() {}
  virtual const char* GetString(const Lustring& key, const char* defaultText) = 0;
  virtual Lustring GetCode() = 0;
};

class LuLocalisationListImp {
 public:
  virtual ~LuLocalisationListImp() {}
  virtual Lustring GetCodeFromCaption(const Lustring& caption) = 0;
  virtual Lustring GetCaptionFromCode(const Lustring& code) = 0;
  // Null-terminated array of captions.
  virtual const char** GetCaptions() = 0;
  virtual Lustring GetCode(int index) = 0;
};

class LuLocalisation {
 public:
  LuLocalisation(LuLocalisationListImp* list = nullptr, LuLocalisationImp* strings = nullptr)
      : mList(list), mStrings(strings) {}
  ~LuLocalisation();
  LuLocalisation(const LuLocalisation&) = delete;
  LuLocalisation& operator=(const LuLocalisation&) = delete;

  static LuLocalisation& GlobalLocalisation();
  // The system's language code; always "en" on this platform.
  static Lustring GetCodeFromOS();

  // Delete the installed implementation and install the new one.
  void SetLocalisationList(LuLocalisationListImp* list);
  void SetLocalisation(LuLocalisationImp* strings);

  const char* GetString(const Lustring& key, const char* defaultText);
  Lustring GetCode();
  Lustring GetCode(int index);
  Lustring GetCaption();
  Lustring GetCodeFromCaption(const Lustring& caption);
  Lustring GetCaptionFromCode(const Lustring& code);
  const char** GetCaptions();

 private:
  LuLocalisationListImp* mList;
  LuLocalisationImp* mStrings;
};

// The current language's text for key, else english. Valid while the
// installed string table lives.
const char* GetString(const Lustring& key, const char* english);

// True for a plain language code: letters, optionally followed by groups of
// '_' or '-' and letters (en, fr, pt_BR, zh-Hant). Only such codes are used
// in a file path.
bool IsPlainLanguageCode(const Lustring& code);

// A language pack's bound: a few hundred short strings take some tens of
// kilobytes. A longer pack is damaged: it is read up to the bound only, as
// a malformed one is read up to its error.
const unsigned long kMaxLanguagePackBytes = 256ul << 10;
// The longest translation taken, in single-byte characters: about twice
// the longest English text of the interface (a sentence of the Warning
// dialog), room for any translation of it. A longer one is not used, so its
// key shows the English text.
const unsigned kMaxTranslationLength = 128;

class LuXMLLocalisationImp : public LuLocalisationImp, public LuXMLHandler {
 public:
  struct String {
    Lustring key;
    Lustring text;
  };

  explicit LuXMLLocalisationImp(const Lustring& code);
  // Reads "language/" + code + ".rxl"; a missing file, one that is not a
  // regular file or a code that is not plain leaves the table empty.
  void Init();

  const char* GetString(const Lustring& key, const char* defaultText) override;
  Lustring GetCode() override { return mCode; }

  void StartElementHandler(const Lustring& name) override;
  void EndElementHandler(const Lustring& name) override;
  // Collects text up to one character past kMaxTranslationLength (enough
  // to know a string is too long).
  void CharacterDataHandler(const Lustring& text) override;

  const Luvector<String>& GetStrings() const { return mStrings; }

 private:
  Lustring mCode;
  Luvector<String> mStrings;
  Lustring mCurrentKey;
};

class LuXMLLocalisationListImp : public LuLocalisationListImp, public LuXMLHandler {
 public:
  struct Language {
    Lustring caption;
    Lustring code;
  };

  LuXMLLocalisationListImp();
  ~LuXMLLocalisationListImp() override;
  // Reads every pack of the language folder (regular files only, each up to
  // kMaxLanguagePackBytes).
  void Init();

  Lustring GetCodeFromCaption(const Lustring& caption) override;
  Lustring GetCaptionFromCode(const Lustring& code) override;
  const char** GetCaptions() override { return mCaptions; }
  Lustring GetCode(int index) override;

  void StartElementHandler(const Lustring& name) override;
  // The list reads attributes only; text is not collected.
  void CharacterDataHandler(const Lustring&) override {}

  const Luvector<Language>& GetLanguages() const { return mLanguages; }

 private:
  Luvector<Language> mLanguages;
  const char** mCaptions;
};

// Lists the names of the language folder's entries ending in ".rxl" (other
// than "." and ".."), in directory order. pattern names the folder and
// extension ("language/*.rxl").
void BuildLanguageFileList(const Lustring& pattern, Luvector<Lustring>& files);

#endif
