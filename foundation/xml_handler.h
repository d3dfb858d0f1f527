// Event-driven XML reading over iksemel's SAX parser.
//
// A reader derives from LuXMLHandler and overrides the element and text
// hooks. Nested formats are read by chains of handlers: a handler that meets
// a sub-element it delegates pushes a child handler, which receives every
// event inside that element and gives control back at its own end tag.
//
// Text reaching the handlers is single-byte (ISO 8859-1 with the euro sign
// at 0x80). Documents are UTF-8 unless their declaration names ISO-8859-1
// (or Latin-1, or Windows-1252), whose bytes are then taken as such. No DTD
// is processed: external entities are never fetched and entities other than
// the five predefined ones are never expanded.
#ifndef LUMORA_FOUNDATION_XML_HANDLER_H
#define LUMORA_FOUNDATION_XML_HANDLER_H

#include <SDL/SDL_rwops.h>

#include <deque>
#include <string>

#include "foundation/lustring.h"

struct iksparser_struct;

class LuXMLHandler {
 public:
  // The bound of a document read from a stream when the reader names none.
  static constexpr unsigned long kMaxXMLFileBytes = 16ul << 20;

  // Stand-alone readers pass null parent and parser.
  LuXMLHandler(const Lustring& name, LuXMLHandler* parent = nullptr, iksparser_struct* parser = nullptr);
  LuXMLHandler(const LuXMLHandler& other);
  LuXMLHandler& operator=(const LuXMLHandler& other);
  // Deletes a parser this handler made and still holds.
  virtual ~LuXMLHandler();

  // Finishes the element (readers store their record here).
  virtual void EndHandler() {}
  // Makes this handler the current one again.
  virtual void PopHandler();
  virtual void StartElementHandler(const Lustring& name) { (void)name; }
  // For this handler's own element: EndHandler, then the parent's PopHandler.
  virtual void EndElementHandler(const Lustring& name);
  // Appends the text to the collected text.
  virtual void CharacterDataHandler(const Lustring& text) { mText += text; }

  // Makes child the current handler, with this one as its parent.
  void PushHandler(LuXMLHandler* child);
  LuXMLHandler* GetCurrentHandler();
  LuXMLHandler* GetRootHandler();
  LuXMLHandler* GetParent() const { return mParent; }
  iksparser_struct* GetParser() const { return mParser; }

  const Lustring& GetName() const { return mName; }
  const Lustring& GetText() const { return mText; }
  void ClearText() { mText = ""; }
  // The text as a decimal integer, saturated (foundation/text_numbers.h).
  int GetValue() const;
  const Lustring& GetError() const { return mError; }

  // Attributes of the element being started (inside StartElementHandler).
  const char* GetAttribute(const char* name, const char* defaultValue) const;
  // A present attribute read as GetValue reads the text.
  int GetAttribute(const char* name, int defaultValue) const;
  float GetAttribute(const char* name, float defaultValue) const;
  // The value with entity and character references decoded and reduced to
  // single-byte text. The result stays valid until the next start tag.
  const char* GetTextAttribute(const char* name, const char* defaultValue);
  int GetAttributeCount() const;
  const char* GetAttributeName(int i) const;
  // Sets the attribute list (name, value, ..., null) the getters read.
  void SetAttributes(char** attributes) { mAttributes = attributes; }

  // Parses a whole text in one call; the outcome is not reported.
  void HandleText(const Lustring& xml);
  // Parses one chunk; last ends the parse. After an error, GetError() holds
  // its text and later chunks are ignored.
  void HandlePartialText(const char* data, unsigned length, bool last);
  // Parses the stream in 4096-byte chunks, then closes it. Reading stops at
  // the first parse error and when the stream holds more than limit bytes,
  // which is an error too ("document is too long ..."), so a stream that
  // never ends is not read for ever.
  void HandleFile(SDL_RWops* stream, unsigned long limit = kMaxXMLFileBytes);
  // Ends a parse in progress without finishing it.
  void Reset();

  // The stream's text (each chunk up to its first NUL), then closes it;
  // empty for a stream longer than limit bytes.
  static Lustring GetTextFromFile(SDL_RWops* stream, unsigned long limit = kMaxXMLFileBytes);
  static void WriteTextToFile(SDL_RWops* stream, const Lustring& text);

  // The decoding GetTextAttribute applies to a raw value: UTF-8, or the
  // bytes of a Latin-1 document (latin1), which are kept as they are.
  static std::string DecodeAttributeValue(const char* raw, bool latin1 = false);

 private:
  friend struct LuXMLHandlerHooks;

  Lustring mName;
  char** mAttributes;
  Lustring mError;
  Lustring mText;
  LuXMLHandler* mParent;
  iksparser_struct* mParser;
  bool mOwnsParser;                  // this handler made mParser and deletes it
  std::deque<std::string> mDecoded;  // results of GetTextAttribute for this tag

  void StartParse();
  void EndParse();
  void Feed(const char* data, unsigned length, bool last);
};

#endif
