/*
 * Feeds RSS text to a worker thread and checks the category and title pairs it delivers. SetText
 * starts a run, WaitForRuns blocks until the given total of runs is complete, and only then do the
 * tests read the status, items or titles. Items are handed over once by TakeItems, while titles
 * add up over the runs. Further tests cover entity stripping, the list limits and dropping the
 * object during a run.
 */
#include "messaging/rss_thread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const Uint32 kDeadlineMs = 10000;  // a worker that never finishes fails the test

typedef std::vector<std::pair<std::string, std::string>> Pairs;

// Taking empties the feed's list, so a second call without a new run gives no pairs. The first of
// a pair is the category, the second the title.
Pairs Take(RSSThread& feed) {
  Luvector<RSSThread::Item> items;
  feed.TakeItems(items);
  Pairs pairs;
  for (const RSSThread::Item& i : items) pairs.push_back({i.first.c_str(), i.second.c_str()});
  return pairs;
}

std::vector<std::string> Titles(RSSThread& feed) {
  std::vector<std::string> titles;
  // Built with the length, so a zero byte inside a title would show up in a comparison.
  for (const Lustring& t : feed.GetTitles()) titles.push_back(std::string(t.c_str(), t.length()));
  return titles;
}

// Parses one document on a fresh worker and answers its items.
Pairs Parse(const std::string& xml, int* status = nullptr) {
  LuRefCountPtr<RSSThread> feed(new RSSThread);
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void.
  EXPECT_EQ(feed->SetText(xml.c_str()), RSSThread::kParsing);
  EXPECT_TRUE(feed->WaitForRuns(1, kDeadlineMs));
  if (status) *status = feed->GetStatus();
  return Take(*feed);
}

struct FeedCase {
  const char* name;
  const char* xml;
  Pairs items;
  int status;
};

TEST(RSSThread, FeedTable) {
  // An item counts once its end tag is read: "Done" survives the malformed end, "Cut" does not. A
  // nested item starts afresh, so "Outer" is lost, and the category after the inner end tag joins
  // nothing. In the entity case the XML parser turns "&amp;#233;" into "&#233;", which stripping
  // then makes the byte E9; "&#66" lacks its semicolon and stays. In a title broken by markup, the
  // last piece of its own text wins.
  const FeedCase cases[] = {
      {"two items",
       "<rss><channel><title>Channel</title><category>ignored</category>"
       "<item><title>First</title><category>news</category></item>"
       "<item><category>sport</category><title>Second</title></item></channel></rss>",
       {{"news", "First"}, {"sport", "Second"}},
       RSSThread::kParsed},
      {"trimmed and entities",
       "<rss><item><title> \t\r\n Caf&amp;#233; &amp;#65;BC&amp;#66 \n</title></item></rss>",
       {{"", "Caf\xE9 ABC&#66"}},
       RSSThread::kParsed},
      {"no category", "<rss><item><title>Lonely</title></item></rss>", {{"", "Lonely"}}, RSSThread::kParsed},
      {"nested item ignored",
       "<rss><item><title>Outer</title><item><title>Inner</title></item><category>c</category></item></rss>",
       {{"", "Inner"}},
       RSSThread::kParsed},
      {"unclosed item", "<rss><item><title>Done</title></item><item><title>Cut", {{"", "Done"}}, RSSThread::kMalformed},
      {"broken tag", "<rss><item><title>A</title></item><item <<", {{"", "A"}}, RSSThread::kMalformed},
      {"no elements", "just some text", {}, RSSThread::kParsed},  // iksemel takes it: nothing to read
      {"title inside markup", "<rss><item><title>a<b>bold</b>c</title></item></rss>", {{"", "c"}}, RSSThread::kParsed},
  };
  for (const FeedCase& c : cases) {
    int status = 0;
    EXPECT_EQ(Parse(c.xml, &status), c.items) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

TEST(RSSThread, StripEntities) {
  // The number is taken modulo 256, and a result of 0 removes the entity: 256 gives 0, so
  // "&#256;x" becomes "x". The 26 nines are 10^26 - 1; 256 divides 10^26, which leaves 255, or FF.
  // In the last case "&#38;" becomes "&", and the search does not go back to join it with "#65;".
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"&#233;", "\xE9"},
      {"a&#65;&#66;c", "aABc"},
      {"&#0;gone", "gone"},
      {"&#256;x", "x"},                           // low byte 0
      {"&#321;", "A"},                            // 321 = 256 + 65
      {"&#99999999999999999999999999;", "\xFF"},  // any length: only the low byte counts
      {"&#;", "&#;"},
      {"&#x41;", "&#x41;"},
      {"&#65", "&#65"},
      {"&#", "&#"},
      {"&amp;", "&amp;"},
      {"&#38;#65;", "&#65;"},  // the search goes on after the replacement
  };
  for (const Case& c : cases) {
    Lustring text(c.in);
    RSSThread::StripEntities(text);
    // Compared by length, so a zero byte left in the text would fail the check instead of ending
    // the string early.
    EXPECT_EQ(std::string(text.c_str(), text.length()), c.out) << c.in;
  }
  // Only the ends are trimmed; the blank between x and y stays.
  Lustring blank(" \r\n\t x y \t");
  RSSThread::TrimWhiteSpace(blank);
  EXPECT_STREQ(blank.c_str(), "x y");
  Lustring all(" \n");
  RSSThread::TrimWhiteSpace(all);
  EXPECT_EQ(all.length(), 0u);
}

TEST(RSSThread, SameTextTwiceParsesOnce) {
  const char* xml = "<rss><item><title>T</title></item></rss>";
  LuRefCountPtr<RSSThread> feed(new RSSThread);
  EXPECT_EQ(feed->GetStatus(), RSSThread::kNotRun);
  EXPECT_EQ(feed->SetText(""), RSSThread::kUnchanged);  // nothing stored yet either
  ASSERT_EQ(feed->SetText(xml), RSSThread::kParsing);
  ASSERT_TRUE(feed->WaitForRuns(1, kDeadlineMs));
  // An unchanged text starts no run, yet the items of the first run can still be taken. Waiting
  // for a second run here would time out.
  EXPECT_EQ(feed->SetText(xml), RSSThread::kUnchanged);
  EXPECT_EQ(Take(*feed), (Pairs{{"", "T"}}));
  EXPECT_EQ(Take(*feed), Pairs());  // taken already

  // A new text replaces the items; the titles of every run stay.
  ASSERT_EQ(feed->SetText("<rss><item><title>U</title></item></rss>"), RSSThread::kParsing);
  ASSERT_TRUE(feed->WaitForRuns(2, kDeadlineMs));
  EXPECT_EQ(Take(*feed), (Pairs{{"", "U"}}));
  EXPECT_EQ(Titles(*feed), (std::vector<std::string>{"T", "U"}));
  // The three calls answered with kUnchanged are not counted, nor may they be.
  EXPECT_EQ(feed->GetCompletedRuns(), 2u);
}

TEST(RSSThread, KeepFlagParsesEveryTextAndKeepsUntakenItems) {
  const char* xml = "<rss><item><title>A</title></item><item><title>B</title></item></rss>";
  LuRefCountPtr<RSSThread> feed(new RSSThread);
  // Set before the first text, so that the repeated text is parsed again and untaken items are
  // carried over.
  feed->SetKeep(true);
  ASSERT_EQ(feed->SetText(xml), RSSThread::kParsing);
  ASSERT_TRUE(feed->WaitForRuns(1, kDeadlineMs));
  ASSERT_EQ(feed->SetText(xml), RSSThread::kParsing);  // the same text again
  ASSERT_TRUE(feed->WaitForRuns(2, kDeadlineMs));
  // Nothing was taken after the first run: both runs' items are there.
  EXPECT_EQ(Take(*feed), (Pairs{{"", "A"}, {"", "B"}, {"", "A"}, {"", "B"}}));
  ASSERT_EQ(feed->SetText(xml), RSSThread::kParsing);
  ASSERT_TRUE(feed->WaitForRuns(3, kDeadlineMs));
  EXPECT_EQ(Take(*feed), (Pairs{{"", "A"}, {"", "B"}}));  // the taken ones went
}

TEST(RSSThread, ListsAreBounded) {
  std::string xml = "<rss>";
  // More than the item limit, so that the end of the feed must be dropped from the items.
  const unsigned count = RSSThread::kMaxItems + 500;
  for (unsigned k = 0; k < count; ++k) xml += "<item><title>t" + std::to_string(k) + "</title></item>";
  xml += "</rss>";
  LuRefCountPtr<RSSThread> feed(new RSSThread);
  ASSERT_EQ(feed->SetText(xml.c_str()), RSSThread::kParsing);
  ASSERT_TRUE(feed->WaitForRuns(1, kDeadlineMs));
  Pairs items = Take(*feed);
  ASSERT_EQ(items.size(), RSSThread::kMaxItems);
  // Items keep the oldest: numbering starts at 0, so the last one kept is kMaxItems - 1. Titles do
  // the opposite and keep the newest, and their list may hold between one and two times
  // kMaxTitles.
  EXPECT_EQ(items.back().second, "t" + std::to_string(RSSThread::kMaxItems - 1));
  std::vector<std::string> titles = Titles(*feed);
  EXPECT_LE(titles.size(), 2u * RSSThread::kMaxTitles);
  EXPECT_GE(titles.size(), static_cast<size_t>(RSSThread::kMaxTitles));
  EXPECT_EQ(titles.back(), "t" + std::to_string(count - 1));  // the newest stay
}

TEST(RSSThread, LettingGoWhileParsingEndsTheWorker) {
  std::string xml = "<rss>";
  for (int k = 0; k < 2000; ++k) xml += "<item><title>x</title></item>";
  xml += "</rss>";
  LuRefCountPtr<RSSThread> feed(new RSSThread);
  feed->SetText(xml.c_str());
  // This drops the test's only reference, perhaps in the middle of a run, so the object must stay
  // alive until the worker is done with it. With 2000 items the run is likely, but not certain, to
  // be still going; both outcomes must work.
  feed = nullptr;  // the worker finishes, or skips, and destroys the object
  // The next worker's start joins the ended one; the leak checker sees the rest.
  LuRefCountPtr<RSSThread> next(new RSSThread);
  EXPECT_EQ(next->SetText("<rss/>"), RSSThread::kParsing);
  EXPECT_TRUE(next->WaitForRuns(1, kDeadlineMs));
}

}  // namespace
