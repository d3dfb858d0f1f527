#include "foundation/regexp_string.h"

#include <pcreposix.h>

#include <memory>
#include <utility>
#include <vector>

char LuRegExpString::sCompileError[128] = "";
char LuRegExpString::sExecuteError[128] = "";

namespace {

// Put in front of every pattern. PCRE counts backtracking steps and, as this
// build recurses on the machine stack, nesting depth; beyond these a match
// fails with an error instead of running for minutes or overflowing the
// stack. A pattern may lower the limits with verbs of its own, never raise
// them.
const char kMatchLimits[] = "(*LIMIT_MATCH=1000000)(*LIMIT_RECURSION=4000)";

}  // namespace

// One compiled pattern and the sub-match array of its last match. Made
// only by Compile, and only for a pattern that compiled.
struct LuRegExpString::MatchGroups {
  regex_t compiled;
  bool ok = false;                 // compiled holds a pattern to free
  std::vector<regmatch_t> groups;  // whole match, then each group
  const char* subject = nullptr;   // the text matched, from its start position

  MatchGroups() = default;
  ~MatchGroups() {
    if (ok) regfree(&compiled);
  }
  MatchGroups(const MatchGroups&) = delete;
  MatchGroups& operator=(const MatchGroups&) = delete;

  unsigned GroupCount() const { return static_cast<unsigned>(compiled.re_nsub); }

  // Matches the text from pos on (pos <= its length). A failure other than
  // no match leaves its message in sExecuteError.
  bool MatchFrom(const Lustring& text, unsigned long pos) {
    subject = text.c_str() + pos;
    int r = regexec(&compiled, subject, groups.size(), groups.data(), 0);
    if (r == 0) return true;
    if (r != REG_NOMATCH) regerror(r, &compiled, sExecuteError, sizeof sExecuteError);
    return false;
  }

  unsigned Start() const { return static_cast<unsigned>(groups[0].rm_so); }
  unsigned End() const { return static_cast<unsigned>(groups[0].rm_eo); }

  // Group n's text; empty for a group the pattern lacks or that took no part.
  Lustring Group(unsigned n) const {
    if (n >= groups.size() || groups[n].rm_so < 0 || groups[n].rm_eo < groups[n].rm_so) return Lustring();
    return Lustring(subject + groups[n].rm_so, static_cast<unsigned long>(groups[n].rm_eo - groups[n].rm_so));
  }
  bool TookPart(unsigned n) const { return n < groups.size() && groups[n].rm_so >= 0; }
};

// ---- Compiling -------------------------------------------------------------

LuRegExpString::CompiledPattern::CompiledPattern() = default;
LuRegExpString::CompiledPattern::~CompiledPattern() = default;
LuRegExpString::CompiledPattern::CompiledPattern(CompiledPattern&& other) noexcept = default;
LuRegExpString::CompiledPattern& LuRegExpString::CompiledPattern::operator=(CompiledPattern&& other) noexcept = default;

bool LuRegExpString::CompiledPattern::IsCompiled() const { return mImp != nullptr; }

unsigned LuRegExpString::CompiledPattern::GroupCount() const { return mImp ? mImp->GroupCount() : 0; }

bool LuRegExpString::Compile(CompiledPattern& compiled, const Lustring& pattern, bool caseSensitive) const {
  compiled.mImp.reset();
  Lustring bounded(kMatchLimits);
  bounded += pattern;
  std::unique_ptr<MatchGroups> made(new MatchGroups);
  int r = regcomp(&made->compiled, bounded.c_str(), caseSensitive ? 0 : REG_ICASE);
  if (r != 0) {
    regerror(r, &made->compiled, sCompileError, sizeof sCompileError);
    return false;
  }
  made->ok = true;
  made->groups.resize(made->compiled.re_nsub + 1);
  compiled.mImp = std::move(made);
  return true;
}

// ---- Searching -------------------------------------------------------------

unsigned LuRegExpString::FindAndSkip(const Lustring& pattern, unsigned long& pos, bool caseSensitive) const {
  if (pos > length()) return kNotFound;
  CompiledPattern compiled;
  if (!Compile(compiled, pattern, caseSensitive)) return kNotFound;
  MatchGroups& match = *compiled.mImp;
  if (!match.MatchFrom(*this, pos)) {
    pos = length();
    return kNotFound;
  }
  unsigned start = static_cast<unsigned>(pos + match.Start());
  pos += match.End();
  return start;
}

unsigned LuRegExpString::Find(const Lustring& pattern, unsigned long pos, bool caseSensitive) const {
  return FindAndSkip(pattern, pos, caseSensitive);
}

bool LuRegExpString::Contains(const Lustring& pattern, unsigned long& at, bool caseSensitive) const {
  at = Find(pattern, 0, caseSensitive);
  return at != kNotFound;
}

bool LuRegExpString::Contains(const Lustring& pattern, bool caseSensitive) const {
  unsigned long at;
  return Contains(pattern, at, caseSensitive);
}

// ---- Replacing -------------------------------------------------------------

bool LuRegExpString::ReplaceMatches(const Lustring& pattern, bool caseSensitive, bool all, bool rescan,
                                    const std::function<Lustring(const MatchGroups&)>& make) {
  CompiledPattern compiled;
  if (!Compile(compiled, pattern, caseSensitive)) return false;
  MatchGroups& match = *compiled.mImp;
  bool result = false;
  unsigned long pos = 0;
  // With rescan, [ownStart, ownEnd) is text this run inserted and has not
  // consumed again. A match starting inside it whose replacement is not
  // shorter would rewrite its own output forever, so it ends the run; every
  // other step either consumes text the run has not yet touched or shortens
  // the text, so the run ends.
  unsigned long ownStart = 0, ownEnd = 0;
  while (pos <= length() && match.MatchFrom(*this, pos)) {
    unsigned long s = pos + match.Start();
    unsigned long e = pos + match.End();
    Lustring replacement = make(match);  // groups read before the text changes
    unsigned long r = replacement.length();
    if (rescan && s >= ownStart && s < ownEnd && r >= e - s) break;
    if (r == e - s) {
      for (unsigned long k = 0; k < r; ++k)
        (*this)[static_cast<unsigned>(s + k)] = replacement[static_cast<unsigned>(k)];
    } else {
      erase(s, e - s);
      insert(s, replacement.c_str(), r);
    }
    result = true;
    if (rescan) {
      ownEnd = (s >= ownStart && e < ownEnd) ? ownEnd - (e - s) + r : s + r;
      ownStart = s;
      pos = s;
    } else {
      pos = s + r;
    }
    if (e == s || !all) break;
  }
  return result;
}

bool LuRegExpString::SearchAndReplace(const Lustring& pattern, const Lustring& replacement, bool caseSensitive,
                                      bool all) {
  return ReplaceMatches(pattern, caseSensitive, all, false, [&](const MatchGroups&) { return replacement; });
}

bool LuRegExpString::SearchAndReplace(const Lustring& pattern, const Lustring& before, const Lustring& after,
                                      bool caseSensitive, bool all) {
  return ReplaceMatches(pattern, caseSensitive, all, false,
                        [&](const MatchGroups& m) { return before + m.Group(1) + after; });
}

bool LuRegExpString::SearchAndReplace(const Lustring& pattern, const Lustring& first, const Lustring& middle,
                                      const Lustring& last, bool caseSensitive, bool all) {
  return ReplaceMatches(pattern, caseSensitive, all, false,
                        [&](const MatchGroups& m) { return first + m.Group(1) + middle + m.Group(2) + last; });
}

bool LuRegExpString::SearchAndMarkup(const Lustring& pattern, const Lustring& before, const Lustring& after,
                                     bool caseSensitive, bool all) {
  // The match replaced by itself between the two texts: the run goes on
  // behind the after text.
  return ReplaceMatches(pattern, caseSensitive, all, false,
                        [&](const MatchGroups& m) { return before + m.Group(0) + after; });
}

bool LuRegExpString::Replace(const Lustring& pattern, const Lustring& replacement, bool caseSensitive, bool all,
                             bool rescan) {
  return ReplaceMatches(pattern, caseSensitive, all, rescan, [&](const MatchGroups& m) {
    Lustring out;
    const char* t = replacement.c_str();
    for (unsigned k = 0; k < replacement.length(); ++k) {
      if (t[k] == '\\' && t[k + 1] >= '0' && t[k + 1] <= '9') {
        unsigned n = static_cast<unsigned>(t[k + 1] - '0');
        if (n <= m.GroupCount() && m.TookPart(n)) {
          out += m.Group(n);
          ++k;
          continue;
        }
      }
      out += t[k];
    }
    return out;
  });
}

bool LuRegExpString::PerformAction(const Lustring& pattern, Action action, bool caseSensitive, bool all) {
  CompiledPattern compiled;
  if (!action || !Compile(compiled, pattern, caseSensitive)) return false;
  MatchGroups& match = *compiled.mImp;
  bool answer = false;
  unsigned long pos = 0;
  while (pos <= length() && match.MatchFrom(*this, pos)) {
    unsigned long s = pos + match.Start();
    unsigned long e = pos + match.End();
    unsigned before = length();
    unsigned long next = s;
    answer = action(*this, next, e - s);
    if (e == s || !all) break;
    // An action that neither moves on nor shortens the text would meet the
    // same match again and again.
    if (next <= s && length() >= before) break;
    pos = next;
  }
  return answer;
}

// ---- Extracting ------------------------------------------------------------

bool LuRegExpString::ExtractGroups(const Lustring& pattern, Lustring** out, unsigned want, unsigned long& pos,
                                   bool caseSensitive) const {
  CompiledPattern compiled;
  if (!Compile(compiled, pattern, caseSensitive)) return false;
  MatchGroups& match = *compiled.mImp;
  if (match.GroupCount() < want || pos > length()) return false;
  if (!match.MatchFrom(*this, pos)) return false;
  for (unsigned k = 0; k < want; ++k) {
    if (out[k]) *out[k] = match.Group(k + 1);
  }
  pos += match.End();
  return true;
}

bool LuRegExpString::Extract(const Lustring& pattern, Lustring& g1, unsigned long& pos, bool caseSensitive) const {
  Lustring* out[] = {&g1};
  return ExtractGroups(pattern, out, 1, pos, caseSensitive);
}

bool LuRegExpString::Extract(const Lustring& pattern, Lustring& g1, Lustring& g2, unsigned long& pos,
                             bool caseSensitive) const {
  Lustring* out[] = {&g1, &g2};
  return ExtractGroups(pattern, out, 2, pos, caseSensitive);
}

bool LuRegExpString::Extract(const Lustring& pattern, Lustring& g1, Lustring& g2, Lustring& g3, unsigned long& pos,
                             bool caseSensitive) const {
  Lustring* out[] = {&g1, &g2, &g3};
  return ExtractGroups(pattern, out, 3, pos, caseSensitive);
}

bool LuRegExpString::Extract(const Lustring& pattern, Lustring* groups, unsigned long& pos, bool caseSensitive) const {
  CompiledPattern compiled;
  if (!Compile(compiled, pattern, caseSensitive)) return false;
  MatchGroups& match = *compiled.mImp;
  if (pos > length()) return false;
  if (!match.MatchFrom(*this, pos)) return false;
  if (groups) {
    for (unsigned k = 0; k < match.GroupCount(); ++k) groups[k] = match.Group(k + 1);
  }
  pos += match.End();
  return true;
}

// ---- LuUrl -----------------------------------------------------------------

namespace {

// scheme ":" "//" [user [":" password] "@"] host [":" port] path ["?" query]
// ["#" fragment]. The password is optional, so "user@host" keeps its user;
// a host in square brackets is an IPv6 literal, colons and all.
const char kUrlPattern[] =
    "^(?:([^:/?#]+):)?"
    "(?://(?:([^/?#:@]*)(?::([^/?#:@]*))?@)?(\\[[0-9A-Fa-f:.]*\\]|[^/?#:]*)(?::([0-9]*))?)?"
    "([^?#]*)(?:\\?([^#]*))?(?:#(.*))?$";

}  // namespace

bool LuUrl::Parse() {
  Lustring* parts[] = {&mScheme, &mUser, &mPassword, &mHost, &mPort, &mPath, &mQuery, &mFragment};
  for (Lustring* part : parts) *part = "";
  unsigned long pos = 0;
  Lustring groups[8];
  bool taken = Extract(kUrlPattern, groups, pos, true);
  if (taken) {
    for (int k = 0; k < 8; ++k) *parts[k] = groups[k];
  }
  mRequest = mPath;
  if (!mQuery.empty()) {
    mRequest += "?";
    mRequest += mQuery;
  }
  if (!mFragment.empty()) {
    mRequest += "#";
    mRequest += mFragment;
  }
  if (mRequest.empty()) mRequest = "/";
  return taken;
}
