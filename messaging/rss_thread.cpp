/*
 * Parses feed text on a worker thread and hands the results to callers through lists guarded by
 * one mutex. SetText stores the text and starts a run; the worker copies it under the lock, parses
 * without the lock, and takes it again briefly for each title and finished item. The run counter
 * and condition variable then tell waiting callers that the run has ended.
 */
#include "messaging/rss_thread.h"

#include <SDL/SDL.h>

#include <cstring>

RSSThread::RSSThread() : LuXMLHandler(Lustring("rss")), mRunDone(SDL_CreateCond()) {}

RSSThread::~RSSThread() { SDL_DestroyCond(mRunDone); }

bool RSSThread::Lock() { return SDL_mutexP(GetMutex()) == 0; }

void RSSThread::Unlock() { SDL_mutexV(GetMutex()); }

// ---- The caller's side -----------------------------------------------------

int RSSThread::SetText(const Lustring& text) {
  if (!Lock()) return kLockFailed;
  if (!mKeep && text == mSource) {
    Unlock();
    return kUnchanged;
  }
  mSource = text;
  // Released before Run because the worker's cycle begins by taking this mutex.
  Unlock();
  Run();
  return kParsing;
}

void RSSThread::SetKeep(bool keep) {
  if (!Lock()) return;
  mKeep = keep;
  Unlock();
}

unsigned RSSThread::TakeItems(Luvector<Item>& out) {
  if (!Lock()) return 0;
  unsigned taken = 0;
  for (unsigned k = mConsumed; k < mItems.size; ++k, ++taken) out.push_back(mItems[k]);
  // Taken items stay in the list until the next run removes them; only this index moves on.
  mConsumed = mItems.size;
  Unlock();
  return taken;
}

Luvector<Lustring> RSSThread::GetTitles() {
  Luvector<Lustring> copy;
  if (!Lock()) return copy;
  copy = mTitles;
  Unlock();
  return copy;
}

unsigned RSSThread::GetCompletedRuns() {
  if (!Lock()) return 0;
  unsigned runs = mRuns;
  Unlock();
  return runs;
}

bool RSSThread::WaitForRuns(unsigned runs, Uint32 timeoutMs) {
  if (!Lock()) return false;
  Uint32 start = SDL_GetTicks();
  while (mRuns < runs) {
    // Unsigned subtraction stays right when the tick counter wraps. The time left is recomputed
    // after each wake-up: woken at 300 of 1000 ms, it waits at most 700 more.
    Uint32 waited = SDL_GetTicks() - start;
    if (waited >= timeoutMs) break;
    SDL_CondWaitTimeout(mRunDone, GetMutex(), timeoutMs - waited);
  }
  bool done = mRuns >= runs;
  Unlock();
  return done;
}

// ---- The worker ------------------------------------------------------------

int RSSThread::ThreadStartFunction() {
  Lustring text;
  if (!Lock()) {
    // Reported, not parsed as an empty feed.
    mStatus = kNoLock;
    return kNoLock;
  }
  // The last cycle, after every holder let go, has nobody to read it.
  bool wanted = RefCount() > 1;
  if (wanted) {
    text = mSource;
    if (mKeep)
      mItems.erase(0u, mConsumed);
    else
      mItems.clear();
    // Both branches have removed the taken items, so the index starts again at the front.
    mConsumed = 0;
  }
  Unlock();

  int status = kParsed;
  if (wanted) {
    // A malformed text can end a run inside an item, which would otherwise leave this set.
    mInItem = false;
    ClearText();
    // One call; unlike HandleText this keeps the parser's error text.
    HandlePartialText(text.c_str(), text.length(), true);
    if (!GetError().empty()) status = kMalformed;
  }

  if (Lock()) {
    // Status and count change under one lock, before the broadcast, so a woken waiter finds both
    // up to date.
    mStatus = status;
    ++mRuns;
    SDL_CondBroadcast(mRunDone);
    Unlock();
  }
  return status;
}

void RSSThread::StartElementHandler(const Lustring& name) {
  if (name == "item" && !mInItem) {
    mCurrent = Item();
    mInItem = true;
  }
  // Text is dropped at each tag, so an element keeps only what follows its last child:
  // "<title>a<b>c</b>d</title>" gives "d".
  ClearText();
}

void RSSThread::EndElementHandler(const Lustring& name) {
  if (mInItem) {
    if (name == "category") {
      mCurrent.first = GetText();
    } else if (name == "title") {
      Lustring title = GetText();
      // Trimming comes first, so a blank written as a numeric reference at either end is kept.
      TrimWhiteSpace(title);
      if (title.find("&#") != Lustring::kNotFound) StripEntities(title);
      mCurrent.second = title;
      AppendTitle(title);
      SDL_Delay(0);  // a long feed leaves the processor to other threads
    } else if (name == "item") {
      if (Lock()) {
        // Untaken items held over by the keep flag count towards the limit; a pair beyond it is
        // dropped, though its title is already listed.
        if (mItems.size < kMaxItems) mItems.push_back(mCurrent);
        Unlock();
      }
      mInItem = false;
    }
  }
  ClearText();
}

void RSSThread::AppendTitle(const Lustring& title) {
  if (!Lock()) return;
  // The list spans runs: the oldest half goes at once, so that trimming
  // costs one move per kMaxTitles titles.
  if (mTitles.size >= 2 * kMaxTitles) mTitles.erase(0u, kMaxTitles);
  mTitles.push_back(title);
  Unlock();
}

// ---- Text helpers ----------------------------------------------------------

void RSSThread::TrimWhiteSpace(Lustring& text) {
  auto blank = [](char c) { return c == '\r' || c == '\n' || c == '\t' || c == ' '; };
  unsigned end = text.length();
  while (end > 0 && blank(text[end - 1])) --end;
  unsigned start = 0;
  while (start < end && blank(text[start])) ++start;
  if (start == 0 && end == text.length()) return;
  // For a text of blanks alone end has reached 0, so this leaves it empty.
  text = text.substr(start, end - start);
}

void RSSThread::StripEntities(Lustring& text) {
  unsigned at = 0;
  while ((at = text.find("&#", at)) != Lustring::kNotFound) {
    unsigned k = at + 2;
    unsigned low = 0;  // the number modulo 256: any count of digits fits
    while (k < text.length() && text[k] >= '0' && text[k] <= '9') {
      // Reducing at every digit leaves the low byte unchanged: 300 goes 3, 30, then 300 & 0xFF =
      // 44, a comma.
      low = (low * 10 + static_cast<unsigned>(text[k] - '0')) & 0xFF;
      ++k;
    }
    if (k == at + 2 || k >= text.length() || text[k] != ';') {
      at += 2;  // not a numeric reference: stays as it is
      continue;
    }
    text.erase(at, k + 1 - at);
    if (low != 0) {
      text.insert(at, 1, static_cast<char>(low));
      // Steps past the inserted character so that it cannot begin another reference: "&#38;#65;"
      // becomes "&#65;" and stays so.
      ++at;
    }
  }
}
