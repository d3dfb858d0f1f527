// RSSThread reads the items of a feed document (item elements with title and
// category children) on a worker thread, so that a large feed is parsed
// without stopping the main loop. The caller hands it the text with SetText;
// the worker collects one (category, title) pair per completed item and the
// list of every item title read, trimmed and with numeric character
// references left in the text (such as a double-escaped "&amp;#233;")
// replaced by their character.
//
// The lists are bounded: a run keeps at most kMaxItems items, and the title
// list, which runs add to, holds at most 2 * kMaxTitles: a title that finds
// it full first drops the oldest kMaxTitles. The source text and the lists are guarded by the thread
// object's mutex; the accessors below take it, so any thread may call them.
// Hold the object in a counted pointer: when the last holder lets go the
// worker ends and destroys it.
#ifndef LUMORA_MESSAGING_RSS_THREAD_H
#define LUMORA_MESSAGING_RSS_THREAD_H

#include <SDL/SDL_mutex.h>

#include <atomic>

#include "foundation/containers.h"
#include "foundation/lustring.h"
#include "foundation/threads.h"
#include "foundation/xml_handler.h"

class RSSThread : public LuXMLHandler, public LuPersistentThreadObject {
 public:
  typedef Lupair<Lustring, Lustring> Item;  // category, title

  static constexpr unsigned kMaxItems = 10000;
  static constexpr unsigned kMaxTitles = 1000;

  // What SetText did.
  enum { kLockFailed = -1, kUnchanged = 0, kParsing = 1 };
  // How the last run ended.
  enum { kNotRun = -1, kParsed = 0, kMalformed = 1, kNoLock = 2 };

  RSSThread();
  ~RSSThread() override;

  // Stores the text and wakes the worker to parse it, unless the text equals
  // the stored one and the keep flag is clear (kUnchanged). kLockFailed when
  // the lock could not be taken: nothing is stored or parsed.
  int SetText(const Lustring& text);

  // With keep set, items not yet taken stay over the next run and every
  // SetText parses again; without it each run replaces the item list.
  void SetKeep(bool keep);
  // Appends the items not taken before to out and marks them taken;
  // returns how many.
  unsigned TakeItems(Luvector<Item>& out);
  // A copy of the title list.
  Luvector<Lustring> GetTitles();

  // Runs finished so far, and how the last one ended: kMalformed for a text
  // that is not well-formed XML (the items completed before the fault are
  // kept), kNoLock when the lock could not be taken (nothing was parsed).
  unsigned GetCompletedRuns();
  int GetStatus() const { return mStatus; }
  // Waits until at least runs runs have finished, at most timeoutMs
  // milliseconds; whether they have.
  bool WaitForRuns(unsigned runs, Uint32 timeoutMs);

  // Removes CR, LF, TAB and blanks from both ends.
  static void TrimWhiteSpace(Lustring& text);
  // Replaces each "&#" + decimal digits + ";" by the character of the
  // number's low byte (a low byte of 0 removes it); anything else stays.
  static void StripEntities(Lustring& text);

  // The worker's parse, one per Run.
  int ThreadStartFunction() override;
  void StartElementHandler(const Lustring& name) override;
  void EndElementHandler(const Lustring& name) override;

 private:
  bool Lock();
  void Unlock();
  void AppendTitle(const Lustring& title);

  // Guarded by the mutex.
  Lustring mSource;
  Luvector<Lustring> mTitles;
  Luvector<Item> mItems;
  unsigned mConsumed = 0;
  bool mKeep = false;
  unsigned mRuns = 0;
  SDL_cond* mRunDone;  // signalled after each run
  std::atomic<int> mStatus{kNotRun};

  // The worker's own parse state.
  bool mInItem = false;
  Item mCurrent;
};

#endif
