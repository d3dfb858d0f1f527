/*
 * Drives LuXMLHandler with documents given whole, in chunks and from SDL streams, and checks the
 * events, text, attribute values and errors that come out. Recorder turns events into lines of a
 * shared log, and ItemReader adds a child handler that takes over inside an item element, so the
 * log shows which handler got which event. Chunked input goes through HandlePartialText up to a
 * call marked final. Attributes exist only during the start event, so the readers copy them there.
 */
#include "foundation/xml_handler.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every event it receives as a line of text.
class Recorder : public LuXMLHandler {
 public:
  explicit Recorder(std::vector<std::string>* log, const char* name = "xml", const char* who = "root")
      : LuXMLHandler(name), mLog(log), mWho(who) {}
  void StartElementHandler(const Lustring& name) override {
    std::string line = mWho + " start " + name.c_str();
    for (int i = 0; i < GetAttributeCount(); ++i) {
      line += std::string(" ") + GetAttributeName(i) + "=" + GetAttribute(GetAttributeName(i), "");
    }
    mLog->push_back(line);
  }
  // Logs first and then calls the base version, which still has to run: nothing in this file
  // itself calls EndHandler or takes a pushed child off again.
  void EndElementHandler(const Lustring& name) override {
    mLog->push_back(mWho + " end " + name.c_str());
    LuXMLHandler::EndElementHandler(name);
  }
  // rfind with position 0 tests whether the last line starts with this handler's own text prefix;
  // text after another event starts a new line. The base call collects the text that GetText
  // returns.
  void CharacterDataHandler(const Lustring& text) override {
    // Adjacent pieces are merged so that chunking does not show.
    if (!mLog->empty() && mLog->back().rfind(mWho + " text ", 0) == 0)
      mLog->back() += text.c_str();
    else
      mLog->push_back(mWho + " text " + text.c_str());
    LuXMLHandler::CharacterDataHandler(text);
  }

 protected:
  std::vector<std::string>* mLog;
  std::string mWho;
};

// A two-level reader: <item> elements are read by a child handler that
// stores its text in the parent when it ends.
class ItemReader : public Recorder {
 public:
  class Item : public Recorder {
   public:
    Item(std::vector<std::string>* log, ItemReader* owner) : Recorder(log, "item", "item"), mOwner(owner) {}
    void EndHandler() override { mOwner->items.push_back(GetText().c_str()); }
    ItemReader* mOwner;
  };

  explicit ItemReader(std::vector<std::string>* log) : Recorder(log), mChild(log, this) {}
  // The root gets the start event of an item and then pushes the child, which gets the rest up to
  // and including the matching end. The one child is reused for each item, so its text is cleared
  // first; otherwise the second item would begin with the text of the first.
  void StartElementHandler(const Lustring& name) override {
    Recorder::StartElementHandler(name);
    if (name == "item") {
      captions.push_back(GetTextAttribute("caption", "-"));
      mChild.ClearText();
      PushHandler(&mChild);
    }
  }
  std::vector<std::string> items;
  std::vector<std::string> captions;

 private:
  Item mChild;
};

// Feeds the document in pieces of chunk bytes, the last one shorter if need be: 10 bytes in chunks
// of 4 go as 4, 4 and 2. chunk must not be 0, or the loop would not advance. The empty final call
// ends the parse before the error is read. Items and then captions are appended to the log, so one
// comparison covers events and decoded values.
std::vector<std::string> ParseInChunks(const std::string& doc, size_t chunk, std::string* error = nullptr) {
  std::vector<std::string> log;
  ItemReader reader(&log);
  for (size_t at = 0; at < doc.size(); at += chunk)
    reader.HandlePartialText(doc.data() + at, static_cast<unsigned>(std::min(chunk, doc.size() - at)), false);
  reader.HandlePartialText(nullptr, 0, true);
  if (error) *error = reader.GetError().c_str();
  for (const auto& i : reader.items) log.push_back("item " + i);
  for (const auto& c : reader.captions) log.push_back("caption " + c);
  return log;
}

TEST(XMLHandlerTest, ChainsOfHandlersSeeTheirOwnElements) {
  std::vector<std::string> log;
  ItemReader reader(&log);
  reader.HandleText(Lustring("<list><item caption='A &amp; B'>one<b>x</b></item><item/><other/></list>"));
  std::vector<std::string> expected = {
      "root start list", "root start item caption=A &amp; B",
      "item text one",   "item start b",
      "item text x",     "item end b",
      "item end item",   "root start item",
      "item end item",   "root start other",
      "root end other",  "root end list",
  };
  EXPECT_EQ(log, expected);
  EXPECT_EQ(reader.items, (std::vector<std::string>{"onex", ""}));
  EXPECT_EQ(reader.captions, (std::vector<std::string>{"A & B", "-"}));
  EXPECT_EQ(reader.GetCurrentHandler(), &reader);
}

TEST(XMLHandlerTest, AnyChunkSizeGivesTheSameEvents) {
  const std::string doc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<list><item caption=\"R&#233;\">caf\xC3\xA9 "
      "\xE2\x82\xAC &amp; more</item><item>\xC3\xA9\xC3\xA9\xC3\xA9</item></list>";
  std::string error;
  std::vector<std::string> whole = ParseInChunks(doc, doc.size(), &error);
  EXPECT_EQ(error, "");
  // The log ends with two items and two captions, so the first item is fourth from the end. C3 A9
  // comes out as the one byte E9, and E2 82 AC as 80.
  EXPECT_EQ(whole[whole.size() - 4], "item caf\xE9 \x80 & more");
  EXPECT_EQ(whole[whole.size() - 3], "item \xE9\xE9\xE9");
  EXPECT_EQ(whole[whole.size() - 2], "caption R\xE9");
  for (size_t chunk = 1; chunk < 12; ++chunk) EXPECT_EQ(ParseInChunks(doc, chunk), whole) << chunk;
}

TEST(XMLHandlerTest, CharacterDataIsReducedToSingleBytes) {
  struct Case {
    const char* doc;
    const char* text;
  } cases[] = {
      {"<a>\xC3\xA9</a>", "\xE9"},
      {"<a>\xE2\x82\xAC</a>", "\x80"},
      {"<a>\xC4\x80x</a>", "?x"},             // U+0100: low byte 0 would cut the text
      {"<a>\xF0\x9F\x98\x80!</a>", "\x00!"},  // replaced below
      {"<a>1 &lt; 2</a>", "1 < 2"},
  };
  for (const Case& k : cases) {
    LuXMLHandler h(Lustring("a"));
    h.HandleText(Lustring(k.doc));
    // The expected text of this case begins with a zero byte, which a C string comparison would
    // take for an empty text, so the length and the second byte are checked instead.
    if (std::string(k.doc).find("\xF0") != std::string::npos) {
      // A character beyond U+FFFF gives one byte, not a garbled run.
      EXPECT_EQ(h.GetText().length(), 2u);
      EXPECT_EQ(h.GetText()[1], '!');
    } else {
      EXPECT_STREQ(h.GetText().c_str(), k.text) << k.doc;
    }
  }
}

TEST(XMLHandlerTest, Latin1DocumentsKeepTheirBytes) {
  // The literals are split after E7 because a hex escape takes in every hex digit that follows,
  // and the first letter of "ais" is one.
  const std::string doc =
      "<?xml version='1.0' encoding='ISO-8859-1'?><a caption='Fran\xE7"
      "ais &#233;'>Fran\xE7"
      "ais \xE9t\xE9</a>";
  for (size_t chunk : {size_t(1), size_t(7), doc.size()}) {
    std::vector<std::string> log;
    Recorder r(&log);
    for (size_t at = 0; at < doc.size(); at += chunk)
      r.HandlePartialText(doc.data() + at, static_cast<unsigned>(std::min(chunk, doc.size() - at)), false);
    r.HandlePartialText(nullptr, 0, true);
    EXPECT_STREQ(r.GetError().c_str(), "") << chunk;
    EXPECT_STREQ(r.GetText().c_str(),
                 "Fran\xE7"
                 "ais \xE9t\xE9")
        << chunk;
  }
  // Without the declaration the bytes are not UTF-8: the parser refuses.
  LuXMLHandler plain(Lustring("a"));
  // E7 opens a three-byte UTF-8 sequence, and the letter after it cannot continue one.
  plain.HandlePartialText(
      "<a>Fran\xE7"
      "ais</a>",
      12, true);
  EXPECT_EQ(std::string(plain.GetError().c_str()).rfind("document is malformed at line ", 0), 0u);
}

// Raw attribute values of a Latin-1 document are its own bytes (a file name
// read back from a progress file must match the one written); decoded values
// keep those bytes too, even where they happen to look like UTF-8.
TEST(XMLHandlerTest, Latin1AttributesKeepTheirBytesRawAndDecoded) {
  class Reader : public LuXMLHandler {
   public:
    Reader() : LuXMLHandler(Lustring("a")) {}
    void StartElementHandler(const Lustring&) override {
      raw = GetAttribute("file", "");
      text = GetTextAttribute("file", "");
      name = GetAttributeName(0);
    }
    std::string raw, text, name;
  };
  const std::string doc = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a file='Caf\xE9 &amp; \xC3\xA9.rxp'/>";
  for (size_t chunk : {size_t(1), size_t(5), doc.size()}) {
    Reader r;
    for (size_t at = 0; at < doc.size(); at += chunk)
      r.HandlePartialText(doc.data() + at, static_cast<unsigned>(std::min(chunk, doc.size() - at)), false);
    r.HandlePartialText(nullptr, 0, true);
    EXPECT_EQ(r.raw, "Caf\xE9 &amp; \xC3\xA9.rxp") << chunk;
    // DecodeAttributeValue on its own folds C3 A9 into E9, as the decoding table below shows. In a
    // document declared Latin-1 these are two characters and must stay two bytes; only the entity
    // is decoded.
    EXPECT_EQ(r.text, "Caf\xE9 & \xC3\xA9.rxp") << chunk;
    EXPECT_EQ(r.name, "file") << chunk;
  }
}

// A number without a single-byte form is cut to its low byte: 257 is 0x101 and gives 1. The low
// byte of 256 is 0, which would end the text, so it gives a question mark. What cannot be decoded
// is copied through as it stands.
TEST(XMLHandlerTest, AttributeDecodingTable) {
  struct Case {
    const char* raw;
    const char* decoded;
  } cases[] = {
      {"R&amp;D &#233;t&#xE9; &lt;x&gt;", "R&D \xE9t\xE9 <x>"},
      {"5 &#8364;", "5 \x80"},
      {"a&b", "a&b"},
      {"&quot;&apos;", "\"'"},
      {"&amp;lt;", "&lt;"},  // decoded once only
      {"&#65", "&#65"},      // no ';': kept, nothing read beyond
      {"x&#", "x&#"},
      {"&#;", "&#;"},        // no digits: kept as text
      {"&#X41;", "&#X41;"},  // upper-case X introduces no hex digits
      {"&#0;z", "&#0;z"},    // NUL is no character
      {"&#x41;&#66;", "AB"},
      {"&#99999999999999999999;", "?"},  // huge numbers stay bounded
      {"&#256;", "?"},
      {"&#257;", "\x01"},
      {"\xC3\xA9\xE2\x82\xAC", "\xE9\x80"},
      {"caf\xE9", "caf\xE9"},  // not UTF-8: the byte is kept
      {"\xC3", "\xC3"},
      {"&unknown;", "&unknown;"},
  };
  for (const Case& k : cases) EXPECT_EQ(LuXMLHandler::DecodeAttributeValue(k.raw), k.decoded) << k.raw;
}

// Reads v twice decoded and then raw, to show that decoding leaves the stored value alone:
// decoding in place would undo a second level of escaping on the second read. The indexes 5 and -1
// lie outside the attribute lists used here and must give null.
class AttributeReader : public LuXMLHandler {
 public:
  AttributeReader() : LuXMLHandler(Lustring("xml")) {}
  void StartElementHandler(const Lustring&) override {
    first = GetTextAttribute("v", "none");
    second = GetTextAttribute("v", "none");
    missing = GetTextAttribute("w", "none");
    number = GetAttribute("n", 7);
    real = GetAttribute("f", 0.5f);
    absent = GetAttribute("q", 3);
    raw = GetAttribute("v", "none");
    outOfRange = GetAttributeName(5) == nullptr && GetAttributeName(-1) == nullptr;
  }
  std::string first, second, missing, raw;
  int number = 0, absent = 0;
  float real = 0;
  bool outOfRange = false;
};

TEST(XMLHandlerTest, AttributeAccessors) {
  AttributeReader r;
  r.HandleText(Lustring("<e v='&amp;lt;' n='42x' f='2.25'/>"));
  EXPECT_EQ(r.first, "&lt;");
  EXPECT_EQ(r.second, "&lt;");
  EXPECT_EQ(r.missing, "none");
  EXPECT_EQ(r.raw, "&amp;lt;");
  EXPECT_EQ(r.number, 42);
  EXPECT_FLOAT_EQ(r.real, 2.25f);
  EXPECT_EQ(r.absent, 3);
  EXPECT_TRUE(r.outOfRange);
  EXPECT_EQ(r.GetAttributeCount(), 0);  // the list is gone after the tag
}

TEST(XMLHandlerTest, ErrorsStopTheChunkedParse) {
  std::vector<std::string> log;
  Recorder r(&log);
  const char bad[] = "<a><b>x</b>\xE7</a>";  // not UTF-8
  r.HandlePartialText(bad, sizeof bad - 1, false);
  std::string error = r.GetError().c_str();
  EXPECT_EQ(error.rfind("document is malformed at line ", 0), 0u);
  EXPECT_NE(error.find(" byte "), std::string::npos);
  // After an error, further chunks must add no events, even when they are well formed.
  size_t events = log.size();
  r.HandlePartialText("<d/>", 4, false);
  EXPECT_EQ(log.size(), events);
  r.HandlePartialText(nullptr, 0, true);
  EXPECT_EQ(r.GetParser(), nullptr);
}

TEST(XMLHandlerTest, AnUnclosedTagReadFromAFileIsMalformed) {
  const char doc[] = "<a><b>text</b>";
  LuXMLHandler h(Lustring("a"));
  h.HandleFile(SDL_RWFromConstMem(doc, sizeof doc - 1));
  EXPECT_EQ(std::string(h.GetError().c_str()).rfind("document is malformed at line ", 0), 0u);
  h.HandleFile(nullptr);  // nothing happens
}

// A stream that never ends: a prefix, then one filler byte for ever. It
// counts what it gave and whether it was closed.
struct EndlessStream {
  std::string prefix;
  char filler;
  unsigned long given = 0;
  bool closed = false;

  // Fills the whole request and reports all count items as read, so the reader never sees an end
  // of file. given runs on across calls: with a three-byte prefix, bytes 0 to 2 come from it and
  // byte 3 onwards is filler.
  static int Read(SDL_RWops* rw, void* buffer, int size, int count) {
    EndlessStream* s = static_cast<EndlessStream*>(rw->hidden.unknown.data1);
    char* out = static_cast<char*>(buffer);
    long n = static_cast<long>(size) * count;
    for (long i = 0; i < n; ++i, ++s->given) out[i] = s->given < s->prefix.size() ? s->prefix[s->given] : s->filler;
    return count;
  }
  // Seeking fails, so the length cannot be found in advance and the reader has to count what it
  // reads.
  static int Seek(SDL_RWops*, int, int) { return -1; }
  static int Write(SDL_RWops*, const void*, int, int) { return -1; }
  // Frees the SDL_RWops that Open allocated but not the EndlessStream, which the test owns and
  // still asks for given and closed.
  static int Close(SDL_RWops* rw) {
    static_cast<EndlessStream*>(rw->hidden.unknown.data1)->closed = true;
    SDL_FreeRW(rw);
    return 0;
  }
  SDL_RWops* Open() {
    SDL_RWops* rw = SDL_AllocRW();
    rw->read = Read;
    rw->seek = Seek;
    rw->write = Write;
    rw->close = Close;
    rw->hidden.unknown.data1 = this;
    return rw;
  }
};

TEST(XMLHandlerTest, AFileIsReadNoFurtherThanItsFirstErrorOrItsBound) {
  // mostRead allows one chunk of 4096 bytes beyond the point where reading must stop. The first
  // two rows have a limit of 1 << 30, far above their mostRead, so the parse error has to stop
  // them and not the limit.
  struct Case {
    const char* prefix;
    char filler;
    unsigned long limit;
    const char* error;
    unsigned long mostRead;
  } cases[] = {
      // Broken at once (not UTF-8, a zero byte as in /dev/zero): at most
      // the chunk that holds the error is read.
      {"<a>\xE7", ' ', 1ul << 30, "document is malformed at line ", 4096},
      {"", '\0', 1ul << 30, "document is malformed at line ", 4096},
      // Well formed for ever: read up to the bound, and then an error.
      {"<a>", 'x', 100000, "document is too long at byte 100000", 100000 + 4096},
      {"<a>", 'x', LuXMLHandler::kMaxXMLFileBytes, "document is too long at byte ",
       LuXMLHandler::kMaxXMLFileBytes + 4096},
  };
  for (const Case& c : cases) {
    EndlessStream stream{c.prefix, c.filler};
    std::vector<std::string> log;
    Recorder r(&log);
    r.HandleFile(stream.Open(), c.limit);
    std::string error = r.GetError().c_str();
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_LE(stream.given, c.mostRead) << c.prefix;
    EXPECT_TRUE(stream.closed);
    EXPECT_EQ(r.GetParser(), nullptr);
    if (c.filler == 'x') {
      EXPECT_EQ(log.front(), "root start a") << "events before the bound took effect";
    }
  }
}

TEST(XMLHandlerTest, DevZeroEndsWithAnErrorAndTheNextFileParsesAgain) {
  std::vector<std::string> log;
  Recorder r(&log);
  r.HandleFile(SDL_RWFromFile("/dev/zero", "rb"));
  EXPECT_FALSE(r.GetError().empty());
  const char doc[] = "<b/>";
  // The same handler is used again after a failed file: the old error must be cleared and a new
  // parse begun.
  r.HandleFile(SDL_RWFromConstMem(doc, sizeof doc - 1));
  EXPECT_TRUE(r.GetError().empty()) << r.GetError().c_str();
  EXPECT_EQ(log.back(), "root end b");
}

TEST(XMLHandlerTest, EntitiesOfADoctypeAreNeverExpanded) {
  const char doc[] =
      "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\"><!ENTITY i \"inner\">]>"
      "<a>[&e;][&i;]</a>";
  LuXMLHandler h(Lustring("a"));
  h.HandlePartialText(doc, sizeof doc - 1, true);
  // The word "root" is what the passwd file of a Unix system would bring in, and "inner" is the
  // value of the entity declared in the document; neither may reach the text.
  std::string text = h.GetText().c_str();
  EXPECT_EQ(text.find("root"), std::string::npos);
  EXPECT_EQ(text.find("inner"), std::string::npos);
}

TEST(XMLHandlerTest, EmptyElementEndGoesToThePushedChild) {
  std::vector<std::string> log;
  ItemReader reader(&log);
  reader.HandleText(Lustring("<item/>"));
  // One tag gives both events: the root pushes the child during the start, so the end already goes
  // to the child.
  EXPECT_EQ(log, (std::vector<std::string>{"root start item", "item end item"}));
  EXPECT_EQ(reader.items.size(), 1u);
}

TEST(XMLHandlerTest, TextHelpersAndFiles) {
  LuXMLHandler h(Lustring("v"));
  h.HandleText(Lustring("<v>12</v>"));
  EXPECT_EQ(h.GetValue(), 12);
  h.ClearText();
  EXPECT_TRUE(h.GetText().empty());
  h.HandleText(Lustring());  // empty text: nothing happens
  EXPECT_EQ(h.GetRootHandler(), &h);

  char buffer[32] = {};
  LuXMLHandler::WriteTextToFile(SDL_RWFromMem(buffer, sizeof buffer), Lustring("<x/>"));
  EXPECT_STREQ(buffer, "<x/>");
  EXPECT_TRUE(LuXMLHandler::GetTextFromFile(SDL_RWFromConstMem(buffer, 4)) == "<x/>");
  EXPECT_TRUE(LuXMLHandler::GetTextFromFile(nullptr).empty());
  // The bound is inclusive: four bytes pass with a bound of 4, and with 3 the result is empty, not
  // cut short.
  EXPECT_TRUE(LuXMLHandler::GetTextFromFile(SDL_RWFromConstMem(buffer, 4), 4) == "<x/>");
  EXPECT_TRUE(LuXMLHandler::GetTextFromFile(SDL_RWFromConstMem(buffer, 4), 3).empty()) << "longer than the bound";
}

TEST(XMLHandlerTest, AHandlerDestroyedMidParseFreesItsParser) {
  auto h = std::make_unique<LuXMLHandler>(Lustring("a"));
  h->HandlePartialText("<a><b>", 6, false);
  EXPECT_NE(h->GetParser(), nullptr);
  h.reset();  // the leak checker sees whether the parser went with it
  LuXMLHandler again(Lustring("a"));
  again.HandlePartialText("<a>", 3, false);
  again.Reset();
  EXPECT_EQ(again.GetParser(), nullptr);
}

// Numbers in the text and the attributes of outside files read as atoi
// reads them, saturated where atoi's result is undefined.
TEST(XMLHandlerTest, NumbersSaturate) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {{"42", 42},
               {"  -17 apples", -17},
               {"none", 0},
               {"2147483647", INT_MAX},
               {"2147483648", INT_MAX},
               {"4294967296", INT_MAX},
               {"-99999999999999999999", INT_MIN}};
  // Each text is read once as an attribute and once as element text, and both must agree.
  // 4294967296 is 2 to the power 32, which cut to 32 bits would give 0, but it must saturate.
  // "none" is present but has no digits, so it gives 0 and not the default 7.
  for (const Case& c : cases) {
    AttributeReader r;
    r.HandleText(Lustring("<e n='") + c.text + "'/>");
    EXPECT_EQ(r.number, c.value) << c.text;
    LuXMLHandler h(Lustring("n"));
    h.HandleText(Lustring("<n>") + c.text + "</n>");
    EXPECT_EQ(h.GetValue(), c.value) << c.text;
  }
}

}  // namespace
