// Feed documents come from the network: any text must parse into bounded
// lists without faults, and the text helpers must take any bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "messaging/rss_thread.h"

namespace {

// Parses on the calling thread: Run does the worker's cycle at once, so a
// whole input is read before the next one arrives.
class InlineFeed : public RSSThread {
 public:
  void Run() override { ThreadStartFunction(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LuRefCountPtr<InlineFeed> feed(new InlineFeed);
  std::string text(reinterpret_cast<const char*>(data), size);
  Lustring source(text.c_str());
  feed->SetKeep(size % 2 == 1);
  feed->SetText(source);
  Luvector<RSSThread::Item> items;
  feed->TakeItems(items);
  if (items.size > RSSThread::kMaxItems) abort();
  if (feed->GetTitles().size > 2 * RSSThread::kMaxTitles) abort();

  Lustring raw(text.c_str());
  RSSThread::TrimWhiteSpace(raw);
  unsigned before = raw.length();
  RSSThread::StripEntities(raw);
  if (raw.length() > before) abort();
  return 0;
}
