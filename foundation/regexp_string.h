// LuRegExpString: a Lustring searched and edited with Perl-compatible regular
// expressions (PCRE through its POSIX-style interface), and LuUrl, which
// splits a URL into its parts.
//
// Every operation compiles its pattern anew and frees it before returning.
// Patterns may come from outside: one that does not compile makes the
// operation fail (false, or kNotFound) with the library's message in
// sCompileError, and every match runs under PCRE's match and recursion limits,
// so a pattern that would backtrack without end fails instead, with its
// message in sExecuteError. Offsets are byte offsets into the text; matching
// from a position treats the rest of the text as a string of its own ("^"
// matches there). Any thread may call; the two error texts are shared.
#ifndef LUMORA_FOUNDATION_REGEXP_STRING_H
#define LUMORA_FOUNDATION_REGEXP_STRING_H

#include <functional>
#include <memory>

#include "foundation/lustring.h"

class LuRegExpString : public Lustring {
  // The library's compiled pattern and the groups of its last match. PCRE's
  // POSIX types stay inside the source file: its header clashes with the C
  // library's <regex.h>, which other code includes.
  struct MatchGroups;

 public:
  // Last messages of a failed compile and of a failed match (not a plain
  // no-match); nothing clears them.
  static char sCompileError[128];
  static char sExecuteError[128];

  // Edits the text at a match: pos holds the match's absolute start and must
  // be moved on; length is the match's length. The answer is passed back.
  typedef bool (*Action)(Lustring& text, unsigned long& pos, unsigned long length);

  LuRegExpString() {}
  LuRegExpString(const char* s) : Lustring(s) {}
  // The part (start, length) of s, clamped to s.
  LuRegExpString(const Lustring& s, unsigned long start, unsigned long length) : Lustring(s, start, length) {}
  LuRegExpString(const LuRegExpString& s) : Lustring(s) {}
  LuRegExpString& operator=(const LuRegExpString& s) {
    Lustring::operator=(s);
    return *this;
  }

  // A pattern compiled by Compile. Empty until a Compile into it succeeds;
  // frees the library's pattern when destroyed. Movable, not copyable.
  class CompiledPattern {
   public:
    CompiledPattern();
    ~CompiledPattern();
    CompiledPattern(CompiledPattern&& other) noexcept;
    CompiledPattern& operator=(CompiledPattern&& other) noexcept;
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    bool IsCompiled() const;
    // The pattern's capturing groups; 0 when empty.
    unsigned GroupCount() const;

   private:
    friend class LuRegExpString;
    std::unique_ptr<MatchGroups> mImp;
  };

  // Compiles pattern (case-insensitive unless caseSensitive) into compiled,
  // under the same match limits as every operation here, which all compile
  // through it. On failure compiled is left empty and the library's message
  // is in sCompileError. Returns success.
  bool Compile(CompiledPattern& compiled, const Lustring& pattern, bool caseSensitive) const;

  // Matches from pos: the absolute start, pos moved to the match's end; or
  // kNotFound with pos at the text's end. kNotFound, pos unchanged, when pos
  // lies beyond the text or the pattern does not compile.
  unsigned FindAndSkip(const Lustring& pattern, unsigned long& pos, bool caseSensitive) const;
  unsigned Find(const Lustring& pattern, unsigned long pos, bool caseSensitive) const;
  // Searches from 0; at receives the start (kNotFound when none).
  bool Contains(const Lustring& pattern, unsigned long& at, bool caseSensitive) const;
  bool Contains(const Lustring& pattern, bool caseSensitive) const;

  // The replacing family: each returns whether anything matched; `all` goes
  // on after the first match, and an empty match always ends the run.
  // The match becomes replacement.
  bool SearchAndReplace(const Lustring& pattern, const Lustring& replacement, bool caseSensitive, bool all);
  // The match becomes before + group 1 + after.
  bool SearchAndReplace(const Lustring& pattern, const Lustring& before, const Lustring& after, bool caseSensitive,
                        bool all);
  // The match becomes first + group 1 + middle + group 2 + last.
  bool SearchAndReplace(const Lustring& pattern, const Lustring& first, const Lustring& middle, const Lustring& last,
                        bool caseSensitive, bool all);
  // The match stays, with before in front of it and after behind it.
  bool SearchAndMarkup(const Lustring& pattern, const Lustring& before, const Lustring& after, bool caseSensitive,
                       bool all);
  // The match becomes the template, in which a backslash and a digit N stand
  // for group N (0: the whole match) when the pattern has that group and it
  // took part; every other character is copied. With rescan the inserted
  // text is searched again; a replacement that would match its own output
  // without shortening the text ends the run instead of repeating forever.
  bool Replace(const Lustring& pattern, const Lustring& replacement, bool caseSensitive, bool all, bool rescan);
  // Calls action for each match; the search goes on from pos as the action
  // left it. The run ends when the action neither moved pos past the match's
  // start nor shortened the text. Returns the action's last answer.
  bool PerformAction(const Lustring& pattern, Action action, bool caseSensitive, bool all);

  // One match from pos of a pattern with at least 1, 2 or 3 groups: copies
  // the groups (empty for a group that took no part), moves pos to the
  // match's end and returns true; false and pos unchanged otherwise.
  bool Extract(const Lustring& pattern, Lustring& g1, unsigned long& pos, bool caseSensitive) const;
  bool Extract(const Lustring& pattern, Lustring& g1, Lustring& g2, unsigned long& pos, bool caseSensitive) const;
  bool Extract(const Lustring& pattern, Lustring& g1, Lustring& g2, Lustring& g3, unsigned long& pos,
               bool caseSensitive) const;
  // The same for every group of the pattern, into groups[0], groups[1], ...
  // (an array of at least that many strings, or null to copy nothing).
  bool Extract(const Lustring& pattern, Lustring* groups, unsigned long& pos, bool caseSensitive) const;

 private:
  bool ExtractGroups(const Lustring& pattern, Lustring** out, unsigned want, unsigned long& pos,
                     bool caseSensitive) const;
  // The loop of the replacing family: make gives the text for each match.
  bool ReplaceMatches(const Lustring& pattern, bool caseSensitive, bool all, bool rescan,
                      const std::function<Lustring(const MatchGroups&)>& make);
};

// A URL split by one fixed pattern into scheme, user, password, host (a
// bracketed IPv6 literal keeps its brackets), port, path, query and fragment,
// and the request: the path with "?" query and "#" fragment when those are
// not empty, "/" when all three are. The parts are text as given: nothing is
// decoded or checked, so callers escape them before use in a path or command.
class LuUrl : public LuRegExpString {
 public:
  LuUrl() {}
  explicit LuUrl(const char* url) : LuRegExpString(url) { Parse(); }
  LuUrl(const Lustring& source, unsigned long start, unsigned long length) : LuRegExpString(source, start, length) {
    Parse();
  }

  // Splits the text; a text the pattern does not take leaves every part
  // empty and the request "/". Returns whether it was taken.
  bool Parse();

  const Lustring& GetScheme() const { return mScheme; }
  const Lustring& GetUser() const { return mUser; }
  const Lustring& GetPassword() const { return mPassword; }
  const Lustring& GetHost() const { return mHost; }
  const Lustring& GetPort() const { return mPort; }
  const Lustring& GetPath() const { return mPath; }
  const Lustring& GetQuery() const { return mQuery; }
  const Lustring& GetFragment() const { return mFragment; }
  const Lustring& GetRequest() const { return mRequest; }

 private:
  Lustring mScheme;
  Lustring mUser;
  Lustring mPassword;
  Lustring mHost;
  Lustring mPort;
  Lustring mPath;
  Lustring mQuery;
  Lustring mFragment;
  Lustring mRequest;
};

#endif
