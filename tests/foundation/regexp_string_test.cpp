#include "foundation/regexp_string.h"

#include <gtest/gtest.h>
// The C library's own regular-expression header: the framework's public
// header must not clash with it.
#include <regex.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

std::string S(const Lustring& s) { return std::string(s.c_str(), s.length()); }

// ---- Searching -------------------------------------------------------------

TEST(RegExpString, FindAndSkipWalksMatchesThenStopsAtTheEnd) {
  LuRegExpString text("one two  three");
  unsigned long pos = 0;
  EXPECT_EQ(text.FindAndSkip("\\s+", pos, true), 3u);
  EXPECT_EQ(pos, 4u);
  EXPECT_EQ(text.FindAndSkip("\\s+", pos, true), 7u);
  EXPECT_EQ(pos, 9u);
  EXPECT_EQ(text.FindAndSkip("\\s+", pos, true), Lustring::kNotFound);
  EXPECT_EQ(pos, 14u);  // the text's end
  EXPECT_EQ(text.FindAndSkip("\\s+", pos, true), Lustring::kNotFound);
  EXPECT_EQ(pos, 14u);

  pos = 15;  // beyond the text: unchanged
  EXPECT_EQ(text.FindAndSkip("e", pos, true), Lustring::kNotFound);
  EXPECT_EQ(pos, 15u);
}

TEST(RegExpString, FindContainsAndCase) {
  LuRegExpString text("Alpha beta GAMMA");
  EXPECT_EQ(text.Find("gamma", 0, true), Lustring::kNotFound);
  EXPECT_EQ(text.Find("gamma", 0, false), 11u);
  EXPECT_EQ(text.Find("^beta", 6, true), 6u);  // "^" matches where the search starts
  EXPECT_EQ(text.Find("(?:be|GA)(?:ta|MMA)$", 0, true), 11u);
  unsigned long at = 7;
  EXPECT_TRUE(text.Contains("beta", at, true));
  EXPECT_EQ(at, 6u);
  EXPECT_FALSE(text.Contains("delta", at, true));
  EXPECT_EQ(at, Lustring::kNotFound);
  EXPECT_TRUE(text.Contains("ALPHA", false));
  EXPECT_FALSE(text.Contains("ALPHA", true));
}

TEST(RegExpString, PatternThatDoesNotCompileFailsWithItsMessage) {
  LuRegExpString text("abc(");
  LuRegExpString::sCompileError[0] = 0;
  unsigned long pos = 1;
  EXPECT_EQ(text.FindAndSkip("(b", pos, true), Lustring::kNotFound);
  EXPECT_EQ(pos, 1u);
  EXPECT_NE(LuRegExpString::sCompileError[0], 0);
  EXPECT_LT(strlen(LuRegExpString::sCompileError), sizeof LuRegExpString::sCompileError);
  EXPECT_FALSE(text.SearchAndReplace("[a", "x", true, true));
  EXPECT_FALSE(text.Replace("a{2,1}", "x", true, true, false));
  Lustring g;
  EXPECT_FALSE(text.Extract("(?<", g, pos, true));
  EXPECT_EQ(S(text), "abc(");
}

// A pattern that backtracks exponentially, and one that nests one level per
// character, fail under the match limits instead of hanging or overflowing
// the stack; ordinary patterns over long texts still work.
TEST(RegExpString, CompileTellsWhetherAPatternCompilesAndCountsItsGroups) {
  struct Case {
    const char* pattern;
    bool caseSensitive;
    bool compiles;
    unsigned groups;
  } cases[] = {
      {"abc", true, true, 0},     {"(a)(?:b)(c)?", false, true, 2}, {"^(\\s*)(x|(y))$", true, true, 3},
      {"", true, true, 0},        {"[a", true, false, 0},           {"(b", false, false, 0},
      {"a{2,1}", true, false, 0}, {"(?<", true, false, 0},
  };
  LuRegExpString text("unused");
  for (const Case& c : cases) {
    LuRegExpString::sCompileError[0] = 0;
    LuRegExpString::CompiledPattern compiled;
    EXPECT_FALSE(compiled.IsCompiled());
    EXPECT_EQ(text.Compile(compiled, c.pattern, c.caseSensitive), c.compiles) << c.pattern;
    EXPECT_EQ(compiled.IsCompiled(), c.compiles) << c.pattern;
    EXPECT_EQ(compiled.GroupCount(), c.groups) << c.pattern;
    EXPECT_EQ(LuRegExpString::sCompileError[0] != 0, !c.compiles) << c.pattern;
  }
  // A failed compile empties an object that held a pattern; a move hands
  // the pattern on.
  LuRegExpString::CompiledPattern compiled;
  ASSERT_TRUE(text.Compile(compiled, "(x)", true));
  LuRegExpString::CompiledPattern moved(std::move(compiled));
  EXPECT_EQ(moved.GroupCount(), 1u);
  EXPECT_FALSE(text.Compile(moved, "(", true));
  EXPECT_FALSE(moved.IsCompiled());
  EXPECT_EQ(S(text), "unused");
}

TEST(RegExpString, MatchingIsBounded) {
  LuRegExpString exponential((std::string(40, 'a') + "b").c_str());
  LuRegExpString::sExecuteError[0] = 0;
  unsigned long pos = 0;
  EXPECT_EQ(exponential.FindAndSkip("^(a+)+$", pos, true), Lustring::kNotFound);
  EXPECT_NE(LuRegExpString::sExecuteError[0], 0);
  EXPECT_FALSE(exponential.Replace("^(a|aa)+$", "x", true, true, false));

  LuRegExpString deep(std::string(200000, 'a').c_str());
  LuRegExpString::sExecuteError[0] = 0;
  EXPECT_FALSE(deep.Contains("^(?:a|b)*c", true));
  EXPECT_NE(LuRegExpString::sExecuteError[0], 0);

  EXPECT_EQ(deep.Find("a$", 0, true), 199999u);
  EXPECT_TRUE(deep.SearchAndReplace("^a+$", "short", true, false));
  EXPECT_EQ(S(deep), "short");
}

// ---- Replacing -------------------------------------------------------------

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  bool all;
  bool rescan;
  bool found;
  const char* result;
};

TEST(RegExpString, ReplaceTable) {
  const ReplaceCase cases[] = {
      {"aaa", "a", "b", true, false, true, "bbb"},
      {"aaa", "a", "b", false, false, true, "baa"},
      {"xyz", "a", "b", true, false, false, "xyz"},
      {"abc", "", "-", true, false, true, "-abc"},  // empty match: once
      {"abc", "x*", "-", true, false, true, "-abc"},
      {"a1b22", "([0-9]+)", "[\\1]", true, false, true, "a[1]b[22]"},
      {"a1b", "([0-9])", "\\9\\1", true, false, true, "a\\91b"},  // no group 9: copied
      {"ab", "(x)?b", "<\\1>", true, false, true, "a<\\1>"},      // group 1 took no part
      {"ab", "b", "\\0\\0", true, false, true, "abb"},
      {"tail\\", "l", "\\", true, false, true, "tai\\\\"},
      {"a    b", "  ", " ", true, true, true, "a b"},       // rescan shrinks runs
      {"ab ab", "ab", "xyz", true, true, true, "xyz xyz"},  // rescan over text that stays
      {"aaa", "a", "a", true, true, true, "aaa"},           // would match its own output
      {"xa", "a", "ba", true, true, true, "xba"},           // would grow forever
      {"ab", "b", "bb", true, false, true, "abb"},
  };
  for (const ReplaceCase& c : cases) {
    LuRegExpString text(c.text);
    EXPECT_EQ(text.Replace(c.pattern, c.replacement, true, c.all, c.rescan), c.found) << c.text << " " << c.pattern;
    EXPECT_EQ(S(text), c.result) << c.text << " " << c.pattern;
  }
}

TEST(RegExpString, SearchAndReplaceForms) {
  LuRegExpString plain("cat hat cat");
  EXPECT_TRUE(plain.SearchAndReplace("cat", "dog", true, true));
  EXPECT_EQ(S(plain), "dog hat dog");
  EXPECT_TRUE(plain.SearchAndReplace("DOG", "ox", false, false));
  EXPECT_EQ(S(plain), "ox hat dog");

  LuRegExpString one("x=1, y=22");
  EXPECT_TRUE(one.SearchAndReplace("=([0-9]+)", "(", ")", true, true));
  EXPECT_EQ(S(one), "x(1), y(22)");

  LuRegExpString two("k1:v1 k2:v2");
  EXPECT_TRUE(two.SearchAndReplace("(\\w+):(\\w+)", "<", "=", ">", true, true));
  EXPECT_EQ(S(two), "<k1=v1> <k2=v2>");

  // Groups the pattern lacks count as empty.
  LuRegExpString missing("abc");
  EXPECT_TRUE(missing.SearchAndReplace("b", "[", "|", "]", true, true));
  EXPECT_EQ(S(missing), "a[|]c");
  EXPECT_TRUE(missing.SearchAndReplace("c", "(", ")", true, true));
  EXPECT_EQ(S(missing), "a[|]()");
}

TEST(RegExpString, SearchAndMarkupKeepsTheMatch) {
  LuRegExpString text("see http://a.b and http://c.d");
  EXPECT_TRUE(text.SearchAndMarkup("http://\\S+", "<u>", "</u>", true, true));
  EXPECT_EQ(S(text), "see <u>http://a.b</u> and <u>http://c.d</u>");
  LuRegExpString once("aa");
  EXPECT_TRUE(once.SearchAndMarkup("a", "[", "]", true, false));
  EXPECT_EQ(S(once), "[a]a");
  LuRegExpString empty("ab");
  EXPECT_TRUE(empty.SearchAndMarkup("^", "<", ">", true, true));
  EXPECT_EQ(S(empty), "<>ab");
}

bool Uppercase(Lustring& text, unsigned long& pos, unsigned long length) {
  for (unsigned long k = 0; k < length; ++k) {
    char& c = text[static_cast<unsigned>(pos + k)];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  pos += length;
  return true;
}

bool StayPut(Lustring&, unsigned long&, unsigned long) { return true; }

bool EraseAndStay(Lustring& text, unsigned long& pos, unsigned long length) {
  text.erase(pos, length);
  return false;
}

TEST(RegExpString, PerformAction) {
  LuRegExpString text("one two three");
  EXPECT_TRUE(text.PerformAction("t\\w+", &Uppercase, true, true));
  EXPECT_EQ(S(text), "one TWO THREE");
  EXPECT_FALSE(text.PerformAction("xyz", &Uppercase, true, true));

  // An action that does not move on ends the run instead of repeating.
  LuRegExpString stuck("aaa");
  EXPECT_TRUE(stuck.PerformAction("a", &StayPut, true, true));
  // Erasing without moving shortens the text, so the run goes on.
  LuRegExpString erased("a1b2c3");
  EXPECT_FALSE(erased.PerformAction("[0-9]", &EraseAndStay, true, true));
  EXPECT_EQ(S(erased), "abc");
}

// ---- Extracting ------------------------------------------------------------

TEST(RegExpString, ExtractGroupsAndAdvance) {
  LuRegExpString text("C 65 ; WX 722 ; N A ;");
  unsigned long pos = 0;
  Lustring a, b, c;
  EXPECT_TRUE(text.Extract("C (\\d+) ;", a, pos, true));
  EXPECT_EQ(S(a), "65");
  EXPECT_EQ(pos, 6u);
  EXPECT_TRUE(text.Extract("\\s*(\\w+) (\\d+)", a, b, pos, true));
  EXPECT_EQ(S(a), "WX");
  EXPECT_EQ(S(b), "722");
  unsigned long before = pos;
  EXPECT_FALSE(text.Extract("(Q)(R)(S)", a, b, c, pos, true));
  EXPECT_EQ(pos, before);
  EXPECT_FALSE(text.Extract("\\w+ \\d+", a, pos, true));      // needs one group
  EXPECT_FALSE(text.Extract("(N) (A)", a, b, c, pos, true));  // needs three
  EXPECT_TRUE(text.Extract("(N)( )?(A)", a, b, c, pos, true));
  EXPECT_EQ(S(c), "A");

  Lustring groups[3];
  pos = 0;
  EXPECT_TRUE(text.Extract("(\\w) (\\d)(x)?", groups, pos, true));
  EXPECT_EQ(S(groups[0]), "C");
  EXPECT_EQ(S(groups[1]), "6");
  EXPECT_EQ(S(groups[2]), "");  // took no part
  EXPECT_EQ(pos, 3u);
  EXPECT_TRUE(text.Extract("(\\d)", nullptr, pos, true));
  EXPECT_EQ(pos, 4u);
  pos = 100;
  EXPECT_FALSE(text.Extract("(.)", groups, pos, true));
}

TEST(RegExpString, Constructors) {
  Lustring source("hello world");
  LuRegExpString part(source, 6, 100);
  EXPECT_EQ(S(part), "world");
  LuRegExpString beyond(source, 50, 3);
  EXPECT_EQ(S(beyond), "");
  LuRegExpString copy(part);
  copy = LuRegExpString("x");
  EXPECT_EQ(S(copy), "x");
  EXPECT_EQ(S(part), "world");
}

// ---- LuUrl -----------------------------------------------------------------

struct UrlCase {
  const char* url;
  const char* parts[9];  // scheme, user, password, host, port, path, query, fragment, request
};

TEST(Url, SplitTable) {
  const UrlCase cases[] = {
      {"http://joe:secret@www.example.com:8080/a/b.html?x=1&y=2#top",
       {"http", "joe", "secret", "www.example.com", "8080", "/a/b.html", "x=1&y=2", "top", "/a/b.html?x=1&y=2#top"}},
      {"word", {"", "", "", "", "", "word", "", "", "word"}},
      {"", {"", "", "", "", "", "", "", "", "/"}},
      {"http://user@host/x", {"http", "user", "", "host", "", "/x", "", "", "/x"}},
      {"https://host", {"https", "", "", "host", "", "", "", "", "/"}},
      {"http://host:/p", {"http", "", "", "host", "", "/p", "", "", "/p"}},
      {"http://[::1]:8080/index", {"http", "", "", "[::1]", "8080", "/index", "", "", "/index"}},
      {"http://[2001:db8::7]/", {"http", "", "", "[2001:db8::7]", "", "/", "", "", "/"}},
      {"mailto:someone@example.org", {"mailto", "", "", "", "", "someone@example.org", "", "", "someone@example.org"}},
      {"/only/path?q", {"", "", "", "", "", "/only/path", "q", "", "/only/path?q"}},
      {"#frag", {"", "", "", "", "", "", "", "frag", "#frag"}},
      {"?", {"", "", "", "", "", "", "", "", "/"}},
      {"file:///etc/passwd", {"file", "", "", "", "", "/etc/passwd", "", "", "/etc/passwd"}},
      // Hostile forms: the parts are split, never interpreted.
      {"http://a@b@c/", {"http", "a", "", "b@c", "", "/", "", "", "/"}},
      {"http://host:99999999999999999999/", {"http", "", "", "host", "99999999999999999999", "/", "", "", "/"}},
      {"http://host:80x/", {"http", "", "", "host", "80", "x/", "", "", "x/"}},
      {"javascript:alert(1)//x", {"javascript", "", "", "", "", "alert(1)//x", "", "", "alert(1)//x"}},
      {"http://h/p;rm -rf ~?`id`#$(x)",
       {"http", "", "", "h", "", "/p;rm -rf ~", "`id`", "$(x)", "/p;rm -rf ~?`id`#$(x)"}},
      {"http://h/#a\nb", {"", "", "", "", "", "", "", "", "/"}},  // not taken: every part empty
  };
  for (const UrlCase& c : cases) {
    LuUrl url(c.url);
    const Lustring* got[] = {&url.GetScheme(), &url.GetUser(),  &url.GetPassword(), &url.GetHost(),   &url.GetPort(),
                             &url.GetPath(),   &url.GetQuery(), &url.GetFragment(), &url.GetRequest()};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(S(*got[k]), c.parts[k]) << c.url << " part " << k;
  }
}

TEST(Url, FromPartOfAStringAndReparse) {
  Lustring source("see <http://h:1/p> here");
  LuUrl url(source, 5, 12);
  EXPECT_EQ(S(url.GetHost()), "h");
  EXPECT_EQ(S(url.GetPort()), "1");
  // A second parse of a text the pattern does not take keeps nothing stale.
  static_cast<Lustring&>(url) = "http://x/#\n\n";
  EXPECT_FALSE(url.Parse());
  EXPECT_EQ(S(url.GetHost()), "");
  EXPECT_EQ(S(url.GetRequest()), "/");
  LuUrl empty;
  EXPECT_EQ(S(empty.GetRequest()), "");
}

TEST(Url, LongHostileTextSplitsWithoutFailure) {
  std::string host(100000, 'h');
  std::string text = "http://" + host + ":" + std::string(50000, '9') + "/" + std::string(100000, '%');
  LuUrl url(text.c_str());
  EXPECT_EQ(url.GetHost().length(), 100000u);
  EXPECT_EQ(url.GetPort().length(), 50000u);
  EXPECT_EQ(url.GetPath().length(), 100001u);
}

}  // namespace
