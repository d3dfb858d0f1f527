#include "foundation/xml_handler.h"

#include <iksemel.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/text_numbers.h"

// State of one parse, kept as the parser's user data: the current handler,
// the tail of an incomplete UTF-8 sequence at the end of the last piece of
// character data, the document's encoding and the element depth.
struct LuXMLSession {
  enum Encoding { kUndecided, kUTF8, kLatin1 };
  LuXMLHandler* current = nullptr;
  std::string pendingText;
  Encoding encoding = kUndecided;
  std::string head;  // bytes held back until the encoding is known
  long depth = 0;
  // The attribute list of the current tag in the document's own bytes, for
  // Latin-1 documents (the parser sees them converted to UTF-8).
  std::vector<std::string> latinAttributes;
  std::vector<char*> latinList;
};

namespace {

LuXMLSession* SessionOf(iksparser* parser) {
  return parser ? static_cast<LuXMLSession*>(iks_user_data(parser)) : nullptr;
}

// Length of the UTF-8 sequence a lead byte starts, 0 when it starts none.
unsigned SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Decodes one well-formed UTF-8 sequence of n bytes at s, or returns false.
bool DecodeSequence(const unsigned char* s, unsigned n, unsigned& codePoint) {
  unsigned v = s[0] & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
  for (unsigned k = 1; k < n; ++k) {
    if ((s[k] & 0xC0) != 0x80) return false;
    v = (v << 6) | (s[k] & 0x3F);
  }
  if ((n == 3 && v < 0x800) || (n == 4 && (v < 0x10000 || v > 0x10FFFF))) return false;
  codePoint = v;
  return true;
}

// The single byte that stands for a code point in the system's text: the
// code itself up to U+00FF, 0x80 for the euro sign, otherwise the low 8 bits
// of the code point, or '?' where those are 0 (a NUL would cut the text).
char SingleByte(unsigned v) {
  if (v == 0x20AC) return static_cast<char>(0x80);
  if (v > 0xFF && (v & 0xFF) == 0) return '?';
  return static_cast<char>(v & 0xFF);
}

// Reduces UTF-8 bytes to single-byte text, appending to out. A byte that
// starts no well-formed sequence is taken as it is (so stray ISO 8859-1
// bytes survive). With tail given, an incomplete sequence at the very end is
// stored there for the next piece instead of being reduced.
void ReduceUTF8(const unsigned char* s, size_t length, std::string& out, std::string* tail) {
  size_t i = 0;
  while (i < length) {
    unsigned char lead = s[i];
    unsigned n = lead < 0x80 ? 1 : SequenceLength(lead);
    if (n <= 1) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    if (i + n > length) {
      // Might be completed by the next piece when every byte so far fits.
      bool fits = true;
      for (size_t k = i + 1; k < length; ++k) fits = fits && (s[k] & 0xC0) == 0x80;
      if (tail && fits) {
        tail->assign(reinterpret_cast<const char*>(s + i), length - i);
        return;
      }
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    unsigned v = 0;
    if (DecodeSequence(s + i, n, v)) {
      out += SingleByte(v);
      i += n;
    } else {
      out += static_cast<char>(lead);
      ++i;
    }
  }
}

bool IsLatin1Name(std::string name) {
  for (char& c : name) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  static const char* const kNames[] = {"iso-8859-1", "iso8859-1", "iso_8859-1",   "latin1", "latin-1",
                                       "l1",         "cp819",     "windows-1252", "cp1252", nullptr};
  for (const char* const* n = kNames; *n; ++n)
    if (name == *n) return true;
  return false;
}

// The encoding named by an XML declaration <?xml ... ?>, or "" when none.
std::string DeclaredEncoding(const std::string& decl) {
  size_t at = decl.find("encoding");
  if (at == std::string::npos) return std::string();
  at += 8;
  while (at < decl.size() && strchr(" \t\r\n", decl[at])) ++at;
  if (at >= decl.size() || decl[at] != '=') return std::string();
  ++at;
  while (at < decl.size() && strchr(" \t\r\n", decl[at])) ++at;
  if (at >= decl.size() || (decl[at] != '"' && decl[at] != '\'')) return std::string();
  size_t end = decl.find(decl[at], at + 1);
  if (end == std::string::npos) return std::string();
  return decl.substr(at + 1, end - at - 1);
}

// The Latin-1 bytes of UTF-8 text made from Latin-1 bytes (every character
// below U+0100).
std::string Latin1Of(const char* utf8) {
  std::string out;
  for (const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8); *s; ++s) {
    if (*s >= 0xC0 && (s[1] & 0xC0) == 0x80) {
      out += static_cast<char>(((*s & 0x1F) << 6) | (s[1] & 0x3F));
      ++s;
    } else {
      out += static_cast<char>(*s);
    }
  }
  return out;
}

// Points list at the Latin-1 form of the parser's attribute list.
char** Latin1List(LuXMLSession* session, char** attributes) {
  if (!attributes) return nullptr;
  session->latinAttributes.clear();
  for (char** a = attributes; a[0]; a += 2) {
    session->latinAttributes.push_back(Latin1Of(a[0]));
    session->latinAttributes.push_back(Latin1Of(a[1] ? a[1] : ""));
  }
  session->latinList.clear();
  for (std::string& text : session->latinAttributes) session->latinList.push_back(&text[0]);
  session->latinList.push_back(nullptr);
  return session->latinList.data();
}

void AppendNumber(Lustring& s, unsigned long v) {
  char text[32];
  snprintf(text, sizeof text, "%d", static_cast<int>(v));
  s += text;
}

}  // namespace

// The parser's hooks, with access to the handlers' fields.
struct LuXMLHandlerHooks {
  static void FlushPendingText(LuXMLSession* session) {
    if (session->pendingText.empty()) return;
    std::string bytes;
    bytes.swap(session->pendingText);
    if (!session->current) return;
    std::string out;
    ReduceUTF8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out, nullptr);
    session->current->CharacterDataHandler(Lustring(out.c_str()));
  }

  static int Tag(void* userData, char* name, char** attributes, int type) {
    LuXMLSession* session = static_cast<LuXMLSession*>(userData);
    FlushPendingText(session);
    Lustring tagName(name);
    if (type == IKS_OPEN || type == IKS_SINGLE) {
      LuXMLHandler* h = session->current;
      if (h) {
        h->mAttributes = session->encoding == LuXMLSession::kLatin1 ? Latin1List(session, attributes) : attributes;
        h->mDecoded.clear();
        h->StartElementHandler(tagName);
        // The list belongs to the parser and dies with this tag. The handler
        // is still alive: only the handlers it pushed may have changed.
        h->mAttributes = nullptr;
      }
      if (type == IKS_OPEN) ++session->depth;
    }
    if (type == IKS_CLOSE || type == IKS_SINGLE) {
      if (type == IKS_CLOSE) --session->depth;
      if (session->current) session->current->EndElementHandler(tagName);
    }
    return IKS_OK;
  }

  static int CharacterData(void* userData, char* data, size_t length) {
    LuXMLSession* session = static_cast<LuXMLSession*>(userData);
    if (!session->current) return IKS_OK;
    std::string bytes;
    bytes.swap(session->pendingText);
    size_t n = strnlen(data, length);
    bytes.append(data, n);
    std::string out;
    ReduceUTF8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out,
               n == length ? &session->pendingText : nullptr);
    if (!out.empty()) session->current->CharacterDataHandler(Lustring(out.c_str()));
    return IKS_OK;
  }
};

LuXMLHandler::LuXMLHandler(const Lustring& name, LuXMLHandler* parent, iksparser_struct* parser)
    : mName(name), mAttributes(nullptr), mParent(parent), mParser(parser), mOwnsParser(false) {}

LuXMLHandler::LuXMLHandler(const LuXMLHandler& other)
    : mName(other.mName),
      mAttributes(other.mAttributes),
      mError(other.mError),
      mText(other.mText),
      mParent(other.mParent),
      mParser(other.mParser),
      mOwnsParser(false) {}

LuXMLHandler& LuXMLHandler::operator=(const LuXMLHandler& other) {
  if (this == &other) return *this;
  if (mOwnsParser) EndParse();
  mName = other.mName;
  mAttributes = other.mAttributes;
  mError = other.mError;
  mText = other.mText;
  mParent = other.mParent;
  mParser = other.mParser;
  mOwnsParser = false;
  mDecoded.clear();
  return *this;
}

LuXMLHandler::~LuXMLHandler() {
  if (mOwnsParser) EndParse();
}

void LuXMLHandler::PopHandler() {
  if (LuXMLSession* session = SessionOf(mParser)) session->current = this;
}

void LuXMLHandler::EndElementHandler(const Lustring& name) {
  if (name != mName) return;
  EndHandler();
  if (mParent) mParent->PopHandler();
}

void LuXMLHandler::PushHandler(LuXMLHandler* child) {
  if (!child) return;
  child->mParent = this;
  child->mParser = mParser;
  if (LuXMLSession* session = SessionOf(mParser)) session->current = child;
}

LuXMLHandler* LuXMLHandler::GetCurrentHandler() {
  LuXMLSession* session = SessionOf(mParser);
  return session && session->current ? session->current : this;
}

LuXMLHandler* LuXMLHandler::GetRootHandler() {
  LuXMLHandler* h = this;
  // The bound guards against a parent chain that loops back on itself.
  for (int steps = 0; h->mParent && steps < 1000000; ++steps) h = h->mParent;
  return h;
}

int LuXMLHandler::GetValue() const { return LuTextToInt(mText.c_str()); }

const char* LuXMLHandler::GetAttribute(const char* name, const char* defaultValue) const {
  if (!mAttributes || !name) return defaultValue;
  for (char** a = mAttributes; a[0]; a += 2)
    if (strcmp(a[0], name) == 0) return a[1] ? a[1] : "";
  return defaultValue;
}

int LuXMLHandler::GetAttribute(const char* name, int defaultValue) const {
  const char* v = GetAttribute(name, static_cast<const char*>(nullptr));
  return v ? LuTextToInt(v) : defaultValue;
}

float LuXMLHandler::GetAttribute(const char* name, float defaultValue) const {
  const char* v = GetAttribute(name, static_cast<const char*>(nullptr));
  return v ? static_cast<float>(atof(v)) : defaultValue;
}

const char* LuXMLHandler::GetTextAttribute(const char* name, const char* defaultValue) {
  const char* raw = GetAttribute(name, static_cast<const char*>(nullptr));
  if (!raw) return defaultValue;
  LuXMLSession* session = SessionOf(mParser);
  mDecoded.push_back(DecodeAttributeValue(raw, session && session->encoding == LuXMLSession::kLatin1));
  return mDecoded.back().c_str();
}

int LuXMLHandler::GetAttributeCount() const {
  int n = 0;
  if (mAttributes)
    for (char** a = mAttributes; a[0]; a += 2) ++n;
  return n;
}

const char* LuXMLHandler::GetAttributeName(int i) const {
  if (i < 0 || i >= GetAttributeCount()) return nullptr;
  return mAttributes[2 * i];
}

std::string LuXMLHandler::DecodeAttributeValue(const char* raw, bool latin1) {
  // One pass over the raw value: references are decoded straight to their
  // single byte, everything else is reduced from UTF-8. A reference that is
  // not well formed (no digits, no closing ';', the value 0) stays as text.
  static const struct {
    const char* name;
    char c;
  } kEntities[] = {{"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
  std::string out;
  const unsigned char* s = reinterpret_cast<const unsigned char*>(raw);
  size_t length = strlen(raw);
  size_t plainStart = 0;
  size_t i = 0;
  auto flushPlain = [&](size_t end) {
    if (latin1)
      out.append(raw + plainStart, end - plainStart);
    else
      ReduceUTF8(s + plainStart, end - plainStart, out, nullptr);
  };
  while (i < length) {
    if (s[i] != '&') {
      ++i;
      continue;
    }
    size_t consumed = 0;
    char decoded = 0;
    for (const auto& e : kEntities) {
      size_t n = strlen(e.name);
      if (strncmp(raw + i + 1, e.name, n) == 0) {
        consumed = 1 + n;
        decoded = e.c;
        break;
      }
    }
    if (!consumed && s[i + 1] == '#') {
      bool hex = s[i + 2] == 'x';
      size_t k = i + (hex ? 3 : 2);
      size_t digitsStart = k;
      unsigned long v = 0;
      for (;; ++k) {
        int d = -1;
        unsigned char c = s[k];
        if (c >= '0' && c <= '9')
          d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
          d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
          d = c - 'A' + 10;
        if (d < 0) break;
        v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
        if (v > 0x10FFFF) v = 0x110000;  // keeps the value bounded
      }
      if (k > digitsStart && s[k] == ';' && v != 0) {
        consumed = k + 1 - i;
        decoded = v <= 4095 || v == 0x20AC ? SingleByte(static_cast<unsigned>(v)) : '?';
      }
    }
    if (!consumed) {
      ++i;  // an ampersand that starts no reference stays
      continue;
    }
    flushPlain(i);
    out += decoded;
    i += consumed;
    plainStart = i;
  }
  flushPlain(length);
  return out;
}

void LuXMLHandler::StartParse() {
  LuXMLSession* session = new LuXMLSession;
  session->current = this;
  mParser = iks_sax_new(session, &LuXMLHandlerHooks::Tag, &LuXMLHandlerHooks::CharacterData);
  if (!mParser) {
    delete session;
    mError = "not enough memory at line 0 byte 0";
    return;
  }
  mOwnsParser = true;
}

void LuXMLHandler::EndParse() {
  if (mParser) {
    LuXMLSession* session = SessionOf(mParser);
    iks_parser_delete(mParser);
    delete session;
  }
  mParser = nullptr;
  mOwnsParser = false;
}

void LuXMLHandler::Feed(const char* data, unsigned length, bool last) {
  LuXMLSession* session = SessionOf(mParser);
  if (!session) return;
  std::string bytes;
  if (session->encoding == LuXMLSession::kUndecided) {
    session->head.append(data ? data : "", data ? length : 0);
    const std::string& h = session->head;
    size_t start = (h.compare(0, 3, "\xEF\xBB\xBF") == 0) ? 3 : 0;
    static const char kDecl[] = "<?xml";
    size_t have = h.size() - start;
    bool declPrefix = h.compare(start, have < 5 ? have : 5, kDecl, have < 5 ? have : 5) == 0;
    if (!last && (h.size() < 3 || (declPrefix && have < 5))) return;  // too short to tell
    LuXMLSession::Encoding encoding = LuXMLSession::kUTF8;
    if (declPrefix && have >= 5) {
      size_t end = h.find("?>", start);
      if (end == std::string::npos && !last && h.size() < 4096) return;  // wait for its end
      if (end != std::string::npos && IsLatin1Name(DeclaredEncoding(h.substr(start, end - start))))
        encoding = LuXMLSession::kLatin1;
    }
    session->encoding = encoding;
    bytes.swap(session->head);
  } else {
    bytes.assign(data ? data : "", data ? length : 0);
  }
  if (session->encoding == LuXMLSession::kLatin1) {
    std::string utf8;
    utf8.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
      if (b < 0x80) {
        utf8 += static_cast<char>(b);
      } else {
        utf8 += static_cast<char>(0xC0 | (b >> 6));
        utf8 += static_cast<char>(0x80 | (b & 0x3F));
      }
    }
    bytes.swap(utf8);
  }
  int result = iks_parse(mParser, bytes.data(), bytes.size(), last ? 1 : 0);
  if (result == IKS_OK && last) {
    LuXMLHandlerHooks::FlushPendingText(session);
    if (session->depth != 0) result = IKS_BADXML;  // unclosed elements
  }
  if (result == IKS_OK) return;
  switch (result) {
    case IKS_NOMEM:
      mError = "not enough memory at line ";
      break;
    case IKS_BADXML:
      mError = "document is malformed at line ";
      break;
    case IKS_HOOK:
      mError = "hook reported error at line ";
      break;
    default:
      mError = "unknown";
      return;
  }
  AppendNumber(mError, iks_nr_lines(mParser));
  mError += " byte ";
  AppendNumber(mError, iks_nr_bytes(mParser));
}

void LuXMLHandler::HandleText(const Lustring& xml) {
  if (xml.empty()) return;
  if (mOwnsParser) EndParse();
  mError = "";
  StartParse();
  Feed(xml.c_str(), xml.length(), true);
  EndParse();
  mError = "";
}

void LuXMLHandler::HandlePartialText(const char* data, unsigned length, bool last) {
  if (length == 0 && !mParser) return;
  if (!mParser) {
    mError = "";
    StartParse();
    if (!mParser) return;
  }
  if (mError.empty()) Feed(data, length, last);
  if (last) EndParse();
}

void LuXMLHandler::HandleFile(SDL_RWops* stream, unsigned long limit) {
  if (!stream) return;
  if (!mParser) mError = "";  // a new parse, not the rest of one in progress
  char chunk[4096];
  unsigned long total = 0;
  while (mError.empty()) {
    int n = SDL_RWread(stream, chunk, 1, sizeof chunk);
    if (n <= 0) break;
    total += static_cast<unsigned long>(n);
    if (total > limit) {
      mError = "document is too long at byte ";
      AppendNumber(mError, limit);
      break;
    }
    HandlePartialText(chunk, static_cast<unsigned>(n), false);
  }
  HandlePartialText(nullptr, 0, true);
  SDL_RWclose(stream);
}

void LuXMLHandler::Reset() {
  if (mOwnsParser) {
    EndParse();
  } else {
    mParser = nullptr;
  }
}

Lustring LuXMLHandler::GetTextFromFile(SDL_RWops* stream, unsigned long limit) {
  Lustring text;
  if (!stream) return text;
  char chunk[4097];
  unsigned long total = 0;
  int n;
  while ((n = SDL_RWread(stream, chunk, 1, 4096)) > 0) {
    total += static_cast<unsigned long>(n);
    if (total > limit) {
      text = "";
      break;
    }
    chunk[n] = 0;
    text += chunk;
  }
  SDL_RWclose(stream);
  return text;
}

void LuXMLHandler::WriteTextToFile(SDL_RWops* stream, const Lustring& text) {
  if (!stream) return;
  SDL_RWwrite(stream, text.c_str(), 1, static_cast<int>(text.length()));
  SDL_RWclose(stream);
}
